#pragma once

#include <string>

// The message boxes of setup and uninstal: the wizard shows them, an unattended run prints
// them and answers every question with its safe answer.
class SetupQuestions {
  public:
    enum class Icon { Information, Warning, Error, Question };
    virtual ~SetupQuestions() = default;
    virtual void Show(const std::string& text, const std::string& caption, Icon icon) = 0;
    // True for Yes (or OK).
    virtual bool Ask(const std::string& text, const std::string& caption) = 0;
};
