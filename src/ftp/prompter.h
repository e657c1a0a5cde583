#pragma once

#include "ftp/peer_identity.h"

#include <string>
#include <vector>

// The texts a transfer confirmation shows: one side may be absent ("(なし)").
struct TransferQuestion {
    int kind = 0; // 1..8: copy file/dir to host, to local, delete local file/dir, host file/dir
    std::string localPath, localName, localTime;
    std::string hostPath, hostName, hostTimeCorrected, hostTimeListed;
};

// How the engine asks the person something. The GUI shows dialogs (blocking the calling worker
// until the user-interface thread has answered), the command line asks on its terminal, tests
// answer from a script. Every call may come from the worker thread.
class Prompter {
  public:
    enum Icon { Error, Warning, Question, Information };
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    // The platform's message-box answers, numbered as the engine compares them.
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };
    // Transfer confirmation answers: yes and no as above, abort is AnswerCancel; yes to all is
    // answered as yes by the dialog after it set its own mark.

    virtual ~Prompter() = default;

    virtual Answer Message(const std::string& text, Icon icon, Buttons buttons) = 0;

    // The password dialog: true with the typed text on OK, false on Cancel.
    virtual bool AskPassword(const std::string& title, const std::string& prompt,
                             std::string& password) = 0;
    // The same dialog offering "remember in the keyring": `remember` set when the person ticked
    // it. Where there is no such choice, the plain dialog.
    virtual bool AskPasswordWithKeyring(const std::string& title, const std::string& prompt,
                                        std::string& password, bool& remember) {
        remember = false;
        return AskPassword(title, prompt, password);
    }

    // The transfer confirmation dialog: AnswerYes, AnswerNo or AnswerCancel (abort), and
    // `yesToAll` set when the person chose "すべてはい(&A)".
    virtual Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) = 0;

    // A server that did not prove who it is (PeerQuestion tells what is known of it): true when
    // the person trusts it. A prompter that cannot show it to a person refuses it: a general
    // yes (--yes, a scripted answer) must never let an unknown peer in.
    virtual bool TrustPeer(const PeerIdentity&) { return false; }

    // The dialog of ignored transfer errors at the end of a run. Where there is no such
    // dialog, the lines follow its caption in a plain message.
    virtual void ShowIgnoredErrors(const std::vector<std::string>& lines) {
        std::string text = "無視した転送エラー";
        for (const std::string& line : lines)
            text += "\n" + line;
        Message(text, Information, Ok);
    }
};
