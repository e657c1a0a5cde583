#pragma once

#include "ftp/prompter.h"
#include "ftp/session_output.h"

#include <mutex>

// Passes a run's log lines, progress and questions on to the views while open. A forced end
// closes it: from then on nothing reaches the views, and questions get the answer that ends
// the run (no, abort, no password). Closing never waits for the worker.
class RunGate : public SessionOutput, public Prompter {
  public:
    void Open(SessionOutput* output, Prompter* prompter);
    void Close();

    int LineCount() const override;
    void RemoveFirstLine() override;
    void AppendLine(const std::string& line) override;
    void SetProgress(int percent) override;
    void SetRateText(const std::string& text) override;
    void SetCaption(const std::string& caption) override;

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override;
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& password) override;
    bool AskPasswordWithKeyring(const std::string& title, const std::string& prompt,
                                std::string& password, bool& remember) override;
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override;
    void ShowIgnoredErrors(const std::vector<std::string>& lines) override;
    bool TrustPeer(const PeerIdentity& peer) override;

  private:
    SessionOutput* Output() const;
    Prompter* Asker() const;

    mutable std::mutex m_mutex;
    SessionOutput* m_output = nullptr;
    Prompter* m_prompter = nullptr;
};
