/*
 * Puts a run's questions to the person at the terminal, or settles them from the options when
 * nobody is there. Message, AskPassword and ConfirmTransfer first look for an answer already given
 * (--yes, or a password typed earlier), then at `interactive`, and ask only after both. A question
 * left open goes through NoPerson, which records it and calls the hook meant to end the run.
 * TrustPeer stands apart: it neither asks nor heeds --yes, and has its own refusal hook.
 */
#include "cli/terminal_io.h"

#include "platform/text_utils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <istream>
#include <ostream>
#include <termios.h>
#include <unistd.h>

namespace {

// Every line of a text from the run, with its control characters escaped: names in it come
// from the host and from folders.
std::string Printable(const std::string& text) {
    std::string out;
    // The text is cut at line breaks so that they survive the escaping. For "a\nb" (size 3) the
    // first pass ends at 1, the second at 3, and start becomes 4, which ends the loop. min turns
    // find's npos into the size, so the last piece needs no line break.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += EscapeControls(std::string_view(text).substr(start, end - start));
        if (end < text.size())
            out += '\n';
        start = end + 1;
    }
    return out;
}

// The table is indexed by kind - 1, so its order must follow the kind numbers: 3 gives "copy a
// file to the local side". A number outside 1 to 8 gets the neutral word instead of reading past
// the table.
const char* KindText(int kind) {
    static const char* const kTexts[] = {"copy a file to the host",
                                         "copy a directory to the host",
                                         "copy a file to the local side",
                                         "copy a directory to the local side",
                                         "delete a local file",
                                         "delete a local directory",
                                         "delete a host file",
                                         "delete a host directory"};
    return kind >= 1 && kind <= 8 ? kTexts[kind - 1] : "transfer";
}

std::string QuestionText(const TransferQuestion& q) {
    return std::string("転送確認: ") + KindText(q.kind) +
           "\n  ローカル: " + EscapeControls(q.localPath + "  " + q.localName) + "  " +
           q.localTime + "\n  ホスト:   " + EscapeControls(q.hostPath + "  " + q.hostName) + "  " +
           q.hostTimeCorrected + "  " + q.hostTimeListed;
}

} // namespace

TerminalPrompter::TerminalPrompter(std::istream& in, std::ostream& out, Options options)
    : m_in(in), m_out(out), m_options(std::move(options)) {
    // A reader supplied by the caller is kept. The fallback captures `this` and is stored in the
    // object itself, so it stays valid as long as the prompter lives.
    if (!m_options.readSecret)
        m_options.readSecret = [this](std::string& line) {
            return static_cast<bool>(std::getline(m_in, line));
        };
}

// `letters` must be lower case, because the answer is lowered before the search. A blank line or a
// letter outside the set repeats the question; only the end of the input leaves the loop without
// an answer.
char TerminalPrompter::AskLetter(const std::string& question, const std::string& letters) {
    for (;;) {
        m_out << question << std::flush;
        std::string line;
        if (!std::getline(m_in, line))
            return 0;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        // Only the first non-blank character counts, so "  Yes" is taken as 'y'. The cast keeps
        // bytes above 127 from reaching tolower as negative values, which it does not accept.
        const char letter = char(std::tolower(static_cast<unsigned char>(line[first])));
        if (letters.find(letter) != std::string::npos)
            return letter;
    }
}

void TerminalPrompter::NoPerson(const std::string& text) {
    m_out << text
          << "\nveltrane-sync: this question needs an answer and there is no terminal "
             "to ask it on; the run ends (--yes answers yes to every question).\n"
          << std::flush;
    // The flag is set before the hook runs, so whatever the hook sets off already finds the
    // question recorded.
    m_unanswered = true;
    if (m_options.onUnanswered)
        m_options.onUnanswered();
}

Prompter::Answer TerminalPrompter::Message(const std::string& message, Icon icon, Buttons buttons) {
    const std::string text = Printable(message);
    if (buttons == Ok) {
        // Quiet drops only plain information; warnings and other icons are still printed.
        if (!m_options.quiet || icon != Information)
            m_out << text << '\n' << std::flush;
        return AnswerOk;
    }
    // With YesNoCancel the person is offered just two letters, and 'n' then means AnswerCancel;
    // AnswerNo is returned for YesNo alone. Buttons without a yes are asked as o/c and give
    // AnswerOk or AnswerCancel.
    const bool hasYes = buttons == YesNo || buttons == YesNoCancel;
    const Answer yes = hasYes ? AnswerYes : AnswerOk;
    const Answer no = buttons == YesNo ? AnswerNo : AnswerCancel;
    // This comes before the test for a person, so --yes also works without a terminal.
    if (m_options.yesToAll) {
        m_out << text << "\n(--yes)\n" << std::flush;
        return yes;
    }
    if (!m_options.interactive) {
        NoPerson(text);
        return no;
    }
    const char* choices = hasYes ? " [y/n] " : " [o/c] ";
    const char letter = AskLetter(text + choices, hasYes ? "yn" : "oc");
    // The input ended although it counted as interactive, so the question is handled as if nobody
    // were there.
    if (letter == 0) {
        NoPerson(text);
        return no;
    }
    return letter == 'y' || letter == 'o' ? yes : no;
}

bool TerminalPrompter::AskPassword(const std::string& title, const std::string& prompt,
                                   std::string& password) {
    // --yes plays no part here, since it cannot supply a password.
    if (m_typedPassword) {
        password = *m_typedPassword;
        return true;
    }
    if (!m_options.interactive) {
        // Set before NoPerson, whose hook may end the run, so the cause is known by then.
        m_passwordUnanswered = true;
        NoPerson(title + ": " + prompt +
                 " (give it with --password-file, VELTRANE_PASSWORD, ~/.netrc or the keyring)");
        return false;
    }
    m_out << prompt << ": " << std::flush;
    const bool ok = m_options.readSecret(password);
    // With echo off the person's Enter does not move the cursor, so the line is ended here. A
    // failed read stores nothing, and the next call asks again.
    m_out << '\n' << std::flush;
    if (ok)
        m_typedPassword = password;
    return ok;
}

bool TerminalPrompter::TrustPeer(const PeerIdentity& peer) {
    m_out << Printable(PeerDescription(peer)) << '\n';
    const bool certificate = peer.kind == PeerIdentity::Certificate;
    const std::string& given =
        certificate ? m_options.trustedFingerprint : m_options.acceptedHostKey;
    const char* option = certificate ? "--trust-fingerprint" : "--accept-host-key";
    // The test for an empty option keeps a peer with an empty fingerprint from matching an option
    // that was not given. The comparison is exact, character by character.
    if (!given.empty() && peer.fingerprint == given) {
        m_out << "(" << option << ")\n" << std::flush;
        return true;
    }
    m_out << "veltrane-sync: the server is refused; after checking the fingerprint with the "
             "host's owner, run again with "
          << option << ' ' << peer.fingerprint << '\n'
          << std::flush;
    if (m_options.onPeerRefused)
        m_options.onPeerRefused();
    return false;
}

Prompter::Answer TerminalPrompter::ConfirmTransfer(const TransferQuestion& question,
                                                   bool& yesToAll) {
    // Cleared first because only the answer 'a' may set it; under --yes it stays false and each
    // call is answered on its own.
    yesToAll = false;
    if (m_options.yesToAll)
        return AnswerYes;
    const std::string text = QuestionText(question);
    if (!m_options.interactive) {
        NoPerson(text);
        return AnswerCancel;
    }
    switch (AskLetter(text + "\n[y]はい [n]いいえ [a]すべてはい [c]中止: ", "ynac")) {
    case 'y':
        return AnswerYes;
    case 'n':
        return AnswerNo;
    case 'a':
        yesToAll = true;
        return AnswerYes;
    case 0:
        NoPerson(text);
        return AnswerCancel;
    default:
        return AnswerCancel;
    }
}

void TerminalPrompter::ShowIgnoredErrors(const std::vector<std::string>& lines) {
    // Set even when `lines` is empty: the call itself counts as a report of failures.
    m_reportedFailures = true;
    m_out << "veltrane-sync: these operations failed:\n";
    for (const std::string& line : lines)
        m_out << "  " << EscapeControls(line) << '\n';
    m_out << std::flush;
}

bool ReadSecretFromTerminal(std::string& secret) {
    termios saved{};
    // tcgetattr fails when standard input is not a terminal; the line is then read without
    // touching any settings.
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        // Only the copy loses ECHO, so `saved` can restore the exact earlier state. TCSAFLUSH also
        // discards input typed before the switch.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char buffer[1024];
    const bool ok = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (tty)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    secret = ok ? std::string(buffer) : std::string();
    // fgets keeps the line end, so "abc\r\n" must be cut to "abc". An empty line gives true with
    // an empty secret, while the end of the input gives false.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    return ok;
}
