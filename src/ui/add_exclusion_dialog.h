#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "除外の追加": a name to exclude that exists on the host but not locally, temporarily or
// permanently.
class CAddExclusionDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CAddExclusionDialog(QWidget* parent = nullptr);

    QString Name() const;
    bool Permanent() const;

    void accept() override;

  private:
    QLineEdit* m_name;
    QRadioButton* m_permanent;
};
