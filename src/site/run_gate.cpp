/*
 * Passes a run's output and questions on to whatever is attached, and stands in when nothing is.
 * Without an output the lines are dropped; without a prompter each question gets a refusing or
 * neutral answer, so a run does not hang on it. The mutex covers only the two pointers, not the
 * calls made through them, so an attached object must outlive calls already under way.
 */
#include "site/run_gate.h"

void RunGate::Open(SessionOutput* output, Prompter* prompter) {
    std::lock_guard lock(m_mutex);
    m_output = output;
    m_prompter = prompter;
}

void RunGate::Close() {
    Open(nullptr, nullptr);
}

SessionOutput* RunGate::Output() const {
    // Released on return: held during a question, it would make Close wait for the answer.
    std::lock_guard lock(m_mutex);
    return m_output;
}

Prompter* RunGate::Asker() const {
    std::lock_guard lock(m_mutex);
    return m_prompter;
}

int RunGate::LineCount() const {
    // Fetched once and kept, as a second Output() could return null if Close came in between.
    SessionOutput* output = Output();
    return output ? output->LineCount() : 0;
}

void RunGate::RemoveFirstLine() {
    if (SessionOutput* output = Output())
        output->RemoveFirstLine();
}

void RunGate::AppendLine(const std::string& line) {
    if (SessionOutput* output = Output())
        output->AppendLine(line);
}

void RunGate::SetProgress(int percent) {
    if (SessionOutput* output = Output())
        output->SetProgress(percent);
}

void RunGate::SetRateText(const std::string& text) {
    if (SessionOutput* output = Output())
        output->SetRateText(text);
}

void RunGate::SetCaption(const std::string& caption) {
    if (SessionOutput* output = Output())
        output->SetCaption(caption);
}

Prompter::Answer RunGate::Message(const std::string& text, Icon icon, Buttons buttons) {
    if (Prompter* prompter = Asker())
        return prompter->Message(text, icon, buttons);
    // Nobody can answer: a plain notice counts as read, a yes-or-no question as no, and any other
    // as cancelled.
    switch (buttons) {
    case Ok:
        return AnswerOk;
    case YesNo:
        return AnswerNo;
    default:
        return AnswerCancel;
    }
}

bool RunGate::AskPassword(const std::string& title, const std::string& prompt,
                          std::string& password) {
    Prompter* prompter = Asker();
    // Without a prompter this is false and `password` keeps its value.
    return prompter && prompter->AskPassword(title, prompt, password);
}

bool RunGate::AskPasswordWithKeyring(const std::string& title, const std::string& prompt,
                                     std::string& password, bool& remember) {
    // Set first, so the caller has a defined value even when nobody is asked.
    remember = false;
    Prompter* prompter = Asker();
    return prompter && prompter->AskPasswordWithKeyring(title, prompt, password, remember);
}

Prompter::Answer RunGate::ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) {
    // Cleared so that an earlier yes to all cannot carry over to a question nobody answered.
    yesToAll = false;
    Prompter* prompter = Asker();
    return prompter ? prompter->ConfirmTransfer(question, yesToAll) : AnswerCancel;
}

void RunGate::ShowIgnoredErrors(const std::vector<std::string>& lines) {
    if (Prompter* prompter = Asker())
        prompter->ShowIgnoredErrors(lines);
}

bool RunGate::TrustPeer(const PeerIdentity& peer) {
    Prompter* prompter = Asker();
    // With nobody to ask, the peer is not trusted.
    return prompter && prompter->TrustPeer(peer);
}
