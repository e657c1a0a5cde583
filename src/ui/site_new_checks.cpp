/*
 * Shows the site sheet's error and yes/no boxes and validates its number fields.
 */
#include "ui/site_new_checks.h"

#include <QLineEdit>
#include <QMessageBox>

namespace {
const char* const kTitle = "Veltrane";
}

void ShowInputError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, kTitle, text);
}

bool AskYesNo(QWidget* parent, const QString& text) {
    // Closing the box without choosing counts as No.
    return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool CheckNumberField(QLineEdit* field, qint64 lo, qint64 hi, qint64& value) {
    bool ok = false;
    // Blanks around the number are accepted, but an empty field fails the conversion and is
    // refused.
    const qint64 number = field->text().trimmed().toLongLong(&ok);
    QString problem;
    if (!ok) {
        problem = QStringLiteral("整数を入力してください。");
    } else if (number < lo || number > hi) {
        problem = QStringLiteral("%1 から %2 までの整数を入力してください。").arg(lo).arg(hi);
    }
    if (!problem.isEmpty()) {
        ShowInputError(field->window(), problem);
        field->setFocus();
        field->selectAll();
        return false;
    }
    // Written only on success; a refused entry leaves the caller's value untouched.
    value = number;
    return true;
}
