#pragma once

#include <QDialog>

class QLineEdit;

// "新規ディレクトリ作成": the name of the directory to create.
class CNewDirectoryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CNewDirectoryDialog(QWidget* parent = nullptr);

    QString Name() const;

  private:
    QLineEdit* m_name;
};
