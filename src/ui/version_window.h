#pragma once

#include <QDialog>

// "ﾊﾞｰｼﾞｮﾝ情報(Veltrane)": the program's picture, version and legal notice, and the libraries
// it runs on.
class CVersionDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CVersionDlg(QWidget* parent = nullptr);
};
