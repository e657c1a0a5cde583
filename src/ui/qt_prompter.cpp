/*
 * Puts the questions of a running transfer to the person and hands back the answers. Each question
 * is a lambda that shows a modal dialog and stores the outcome in the caller's variables.
 * OnUserInterfaceThread runs that lambda on the thread this object lives in, wherever the call
 * came from. The helpers at the top translate between the Prompter's enums and those of the
 * message box.
 */
#include "ui/qt_prompter.h"

#include "ui/ignored_errors_dialog.h"
#include "ui/password_dialog.h"
#include "ui/transfer_confirm_dialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

namespace {

QMessageBox::Icon BoxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Error:
        return QMessageBox::Critical;
    case Prompter::Warning:
        return QMessageBox::Warning;
    case Prompter::Question:
        return QMessageBox::Question;
    case Prompter::Information:
        break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButtons BoxButtons(Prompter::Buttons buttons) {
    switch (buttons) {
    case Prompter::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Prompter::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// QMessageBox::exec gives the button as an int; Ok has no case of its own and is covered by the
// default.
Prompter::Answer AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Prompter::AnswerYes;
    case QMessageBox::No:
        return Prompter::AnswerNo;
    case QMessageBox::Cancel:
        return Prompter::AnswerCancel;
    default:
        return Prompter::AnswerOk;
    }
}

} // namespace

QtPrompter::QtPrompter(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {}

// Returns only when `ask` has finished, which is why the lambdas may capture the caller's locals
// by reference. A blocking queued call made from the object's own thread would wait for itself
// forever, so there `ask` is called directly.
template <typename Ask> void QtPrompter::OnUserInterfaceThread(Ask ask) {
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
}

Prompter::Answer QtPrompter::Message(const std::string& text, Icon icon, Buttons buttons) {
    Answer answer = AnswerCancel;
    OnUserInterfaceThread([&] {
        QMessageBox box(BoxIcon(icon), "Veltrane", QString::fromStdString(text),
                        BoxButtons(buttons), m_window);
        // Closing the box counts as its escape button: Cancel where there is one, No in a Yes/No
        // box, Ok where Ok stands alone.
        answer = AnswerOf(box.exec());
    });
    return answer;
}

bool QtPrompter::TrustPeer(const PeerIdentity& peer) {
    bool trusted = false;
    OnUserInterfaceThread([&] {
        QMessageBox box(peer.Changed() ? QMessageBox::Critical : QMessageBox::Warning, "Veltrane",
                        QString::fromStdString(PeerQuestion(peer)),
                        QMessageBox::Yes | QMessageBox::No, m_window);
        box.setDefaultButton(QMessageBox::No);
        // The fingerprint is to be compared with one the host's owner gave: let it be copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Escape and closing the box give No as well, so the peer is trusted on an explicit Yes
        // alone.
        trusted = box.exec() == QMessageBox::Yes;
    });
    return trusted;
}

bool QtPrompter::AskPassword(const std::string& title, const std::string& prompt,
                             std::string& password) {
    bool ok = false;
    OnUserInterfaceThread([&] {
        const QString typed =
            QInputDialog::getText(m_window, QString::fromStdString(title),
                                  QString::fromStdString(prompt), QLineEdit::Password, {}, &ok);
        // Cancelling leaves the caller's password as it was, unlike AskPasswordWithKeyring, which
        // empties it.
        if (ok)
            password = typed.toStdString();
    });
    return ok;
}

bool QtPrompter::AskPasswordWithKeyring(const std::string& title, const std::string& prompt,
                                        std::string& password, bool& remember) {
    bool ok = false;
    OnUserInterfaceThread([&] {
        CPasswordDialog dialog(QString::fromStdString(title), QString::fromStdString(prompt),
                               m_window);
        ok = dialog.exec() == QDialog::Accepted;
        // Both outputs are written whatever the outcome: cancelling empties the password and sets
        // `remember` to false, so neither keeps an earlier value.
        password = ok ? dialog.Password().toStdString() : std::string();
        remember = ok && dialog.Remember();
    });
    return ok;
}

Prompter::Answer QtPrompter::ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) {
    Answer answer = AnswerCancel;
    OnUserInterfaceThread([&] { answer = ShowTransferConfirmation(m_window, question, yesToAll); });
    return answer;
}

void QtPrompter::ShowIgnoredErrors(const std::vector<std::string>& lines) {
    // There is no answer to wait for, but the wait keeps `lines` valid while the dialog uses it.
    OnUserInterfaceThread([&] {
        CIgnoredErrorsDialog dialog(lines, m_window);
        dialog.exec();
    });
}
