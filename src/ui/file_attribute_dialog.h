#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// "ファイル属性の変更": the nine read/write/execute boxes and the permission number that
// ChangeMode sends, a decimal number whose three digits are the octal digits (owner, group,
// others).
class CFileAttributeDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CFileAttributeDialog(QWidget* parent = nullptr);

    // Sets the number and the boxes from it.
    void SetNumber(int number);
    int Number() const { return m_number; }

    void accept() override;

  private:
    void ShowNumberOfBoxes();

    QLineEdit* m_numberField;
    QCheckBox* m_boxes[9]; // owner read, write, execute; group ...; others ...
    int m_number = 755;
};
