#pragma once

#include <QDialog>

#include <string>
#include <vector>

// "無視した転送エラー": the error lines a run collected while it went on past them.
class CIgnoredErrorsDialog : public QDialog {
    Q_OBJECT
  public:
    CIgnoredErrorsDialog(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QString Text() const;

  private:
    QString m_text;
};
