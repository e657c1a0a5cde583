#pragma once

#include "ftp/prompter.h"

#include <atomic>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Questions of an unattended run. With a person at `in` (interactive) they are asked there;
// `yesToAll` (--yes) answers every question yes without asking. Otherwise a question that needs
// a person is answered no (abort, for a transfer confirmation), explained on `out`, and
// `onUnanswered` is called so the run ends. A password is asked once; the answer serves the
// later logons of the same site (a preview, then the run).
class TerminalPrompter : public Prompter {
  public:
    struct Options {
        bool interactive = false;
        bool yesToAll = false;
        // -q: plain reports ("転送を完了しました。") are not shown.
        bool quiet = false;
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
    void ShowIgnoredErrors(const std::vector<std::string>& lines) override;

    // True once a question could not be answered; PasswordUnanswered when it asked for the
    // password.
    bool Unanswered() const { return m_unanswered; }
    bool PasswordUnanswered() const { return m_passwordUnanswered; }
    // True once the run reported operations that failed.
    bool ReportedFailures() const { return m_reportedFailures; }

  private:
    // The first letter of the person's answer among `letters`, or 0 at the end of the input.
    char AskLetter(const std::string& question, const std::string& letters);
    void NoPerson(const std::string& text);

    std::istream& m_in;
    std::ostream& m_out;
    Options m_options;
    std::atomic<bool> m_unanswered{false}, m_passwordUnanswered{false};
    std::atomic<bool> m_reportedFailures{false};
    std::optional<std::string> m_typedPassword;
};

// Reads one line from the terminal with echo turned off.
bool ReadSecretFromTerminal(std::string& secret);
