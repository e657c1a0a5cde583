/*
 * Puts setup's messages and questions either into modal message boxes or onto the standard
 * streams. In both forms a call returns only when the message is dealt with, so the installation
 * steps can use the answer at once.
 */
#include "setup/qt_setup_questions.h"

#include <QMessageBox>
#include <cstdio>

namespace {

QMessageBox::Icon BoxIcon(SetupQuestions::Icon icon) {
    switch (icon) {
    case SetupQuestions::Icon::Information:
        return QMessageBox::Information;
    case SetupQuestions::Icon::Warning:
        return QMessageBox::Warning;
    case SetupQuestions::Icon::Error:
        return QMessageBox::Critical;
    case SetupQuestions::Icon::Question:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumeration; a new Icon needs its own case above.
    return QMessageBox::NoIcon;
}

} // namespace

void QtSetupQuestions::Show(const std::string& text, const std::string& caption, Icon icon) {
    QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtSetupQuestions::Ask(const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, m_owner);
    // Closing the box without choosing Yes counts as No.
    return box.exec() == QMessageBox::Yes;
}

void PrintedSetupQuestions::Show(const std::string& text, const std::string& caption, Icon icon) {
    FILE* out = icon == Icon::Error || icon == Icon::Warning ? stderr : stdout;
    std::fprintf(out, "%s: %s\n", caption.c_str(), text.c_str());
}

bool PrintedSetupQuestions::Ask(const std::string& text, const std::string& caption) {
    // Standard input is not read; the answer is printed with the question so that the output shows
    // what was decided.
    std::printf("%s: %s -> いいえ\n", caption.c_str(), text.c_str());
    return false;
}
