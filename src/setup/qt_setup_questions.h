#pragma once

#include "setup/setup_questions.h"

class QWidget;

// Message boxes owned by a window (or by none).
class QtSetupQuestions : public SetupQuestions {
  public:
    explicit QtSetupQuestions(QWidget* owner = nullptr) : m_owner(owner) {}
    void Show(const std::string& text, const std::string& caption, Icon icon) override;
    bool Ask(const std::string& text, const std::string& caption) override;

  private:
    QWidget* m_owner;
};

// An unattended run: messages are printed (errors and warnings on stderr), every question
// gets its safe answer, No.
class PrintedSetupQuestions : public SetupQuestions {
  public:
    void Show(const std::string& text, const std::string& caption, Icon icon) override;
    bool Ask(const std::string& text, const std::string& caption) override;
};
