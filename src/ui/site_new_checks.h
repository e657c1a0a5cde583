#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The message boxes of the site sheet and its dialogs: refused input shows the error icon,
// choices the question icon.
void ShowInputError(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text);

// Reads a whole number from `field`. Text that is not a number, or lies outside lo..hi, is
// refused with the toolkit's standard message and the focus goes to the field.
bool CheckNumberField(QLineEdit* field, qint64 lo, qint64 hi, qint64& value);
