/*
 * Gives TerminalPrompter text with control characters through string streams and checks that it
 * prints them as visible \x escapes.
 */
#include "cli/terminal_io.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// A hostile server's name must not reach the terminal as a control sequence.
TEST(TerminalPrompter, NamesInQuestionsAndMessagesAreEscaped) {
    // Input is empty, so the question finds no answer and must come back as AnswerCancel.
    std::istringstream in;
    std::ostringstream out;
    TerminalPrompter prompter(in, out, {});
    prompter.Message("host上の /www に\n同じ名前 a\x1b[2J.htm があり矛盾しています",
                     Prompter::Information, Prompter::Ok);
    TransferQuestion question;
    question.kind = 3;
    question.hostName = "evil\x1b]0;title\x07.htm";
    bool yesToAll = false;
    EXPECT_EQ(prompter.ConfirmTransfer(question, yesToAll), Prompter::AnswerCancel);
    const std::string printed = out.str();
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    // The line break passes unchanged; only the escape byte turns into text.
    EXPECT_NE(printed.find("host上の /www に\n同じ名前 a\\x1b[2J.htm"), std::string::npos);
    EXPECT_NE(printed.find("evil\\x1b]0;title\\x07.htm"), std::string::npos) << printed;
}

} // namespace
