#pragma once

#include "ftp/prompter.h"
#include "ftp/session_output.h"

#include <atomic>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>

// The FTP command log of an unattended run: every line to `log` (with `errorsOnly`, only the
// "ERR" lines), and, when `progress` is a terminal, one progress line per file that log lines
// clear before they are written.
class TerminalOutput : public SessionOutput {
  public:
    TerminalOutput(std::ostream& log, std::ostream* progress, bool errorsOnly);

    // The terminal keeps no list, so the session never has to drop a line.
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override;
    void SetProgress(int percent) override;
    void SetRateText(const std::string& text) override;
    void SetCaption(const std::string& caption) override;

  private:
    void DrawProgress();
    void ClearProgress();

    std::mutex m_mutex;
    std::ostream& m_log;
    std::ostream* m_progress;
    bool m_errorsOnly;
    std::string m_caption, m_rate;
    int m_percent = 0;
    bool m_progressShown = false;
};

// Questions of an unattended run. With a person at `in` (interactive) they are asked there;
// `yesToAll` (--yes) answers every question yes without asking. Otherwise a question that needs
// a person is answered no (abort, for a transfer confirmation), explained on `out`, and
// `onUnanswered` is called so the run ends. A password comes from `environmentPassword` when
// one is given, else from the person.
class TerminalPrompter : public Prompter {
  public:
    struct Options {
        bool interactive = false;
        bool yesToAll = false;
        const char* environmentPassword = nullptr;
        // Reads a line without echo; the default reads from `in` (tests) and the command turns
        // echo off on a real terminal.
        std::function<bool(std::string&)> readSecret;
        std::function<void()> onUnanswered;
        // --trust-fingerprint: the one certificate fingerprint trusted without a question.
        std::string trustedFingerprint;
        // --accept-host-key: the one unknown SSH host key accepted without a question.
        std::string acceptedHostKey;
        // Called when a server is refused for an identity it could not prove.
        std::function<void()> onPeerRefused;
    };
    TerminalPrompter(std::istream& in, std::ostream& out, Options options);

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override;
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& password) override;
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override;
    // Prints the peer; trusts it only for the fingerprint given on the command line (never for
    // --yes), else refuses it.
    bool TrustPeer(const PeerIdentity& peer) override;

    // True once a question could not be answered.
    bool Unanswered() const { return m_unanswered; }

  private:
    // The first letter of the person's answer among `letters`, or 0 at the end of the input.
    char AskLetter(const std::string& question, const std::string& letters);
    void NoPerson(const std::string& text);

    std::istream& m_in;
    std::ostream& m_out;
    Options m_options;
    std::atomic<bool> m_unanswered{false};
};

// Reads one line from the terminal with echo turned off.
bool ReadSecretFromTerminal(std::string& secret);
