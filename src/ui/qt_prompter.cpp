/*
 * Brings questions from other threads to the thread this object lives in and blocks the asking
 * thread until the answer is there. A question method wraps its dialog in a lambda for
 * OnUserInterfaceThread, which runs it directly when already on the object's thread, or else
 * queues it with a promise for ServeWaiting. Show counts the open dialogs, and that count holds
 * queued questions back. The mutex guards only the queue; the count changes only on the object's
 * thread and needs no lock.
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

// A blocked worker holds its own reference to its Waiting, so destroying the queue alone would not
// end its wait; the promises have to be fulfilled here.
QtPrompter::~QtPrompter() {
    DropWaiting();
}

// The caller's answer variables keep their nobody-there values until `ask` has run.
template <typename Ask> void QtPrompter::OnUserInterfaceThread(Ask ask) {
    if (QThread::currentThread() == thread()) {
        Show(ask);
        return;
    }
    // Shared with the queue, because the worker may wake and let go of it while set_value is still
    // finishing on the other thread. The lambda refers to variables on the worker's stack, which
    // the wait below keeps alive.
    auto waiting = std::make_shared<Waiting>();
    waiting->ask = ask;
    std::future<void> answered = waiting->answered.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(waiting);
    }
    QMetaObject::invokeMethod(this, &QtPrompter::ServeWaiting, Qt::QueuedConnection);
    answered.wait();
}

void QtPrompter::Show(const std::function<void()>& ask) {
    // A question asked from another one's event loop raises the count to 2; closing it gives 1 and
    // posts nothing. Only the outer one, reaching 0, wakes the queue.
    ++m_showing;
    ask();
    // What came meanwhile is shown once this call has returned to its caller.
    if (--m_showing == 0)
        QMetaObject::invokeMethod(this, &QtPrompter::ServeWaiting, Qt::QueuedConnection);
}

// Runs from the event loop, also from that of a question on show: it then leaves the next
// question waiting until that one is answered.
void QtPrompter::ServeWaiting() {
    // Show brings the count back to 0 before the next test, so one call can work through the whole
    // queue.
    while (m_showing == 0) {
        std::shared_ptr<Waiting> next;
        {
            // The lock must end before Show: a dialog open under it would block workers at
            // push_back, and DropWaiting called from its event loop would lock the same mutex
            // twice.
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                return;
            next = m_waiting.front();
            m_waiting.pop_front();
        }
        Show(next->ask);
        next->answered.set_value();
    }
}

void QtPrompter::DropWaiting() {
    std::deque<std::shared_ptr<Waiting>> dropped;
    {
        std::lock_guard lock(m_mutex);
        // A question already on show has left the queue, so it is not touched here and no promise
        // is fulfilled twice.
        dropped.swap(m_waiting);
    }
    for (const auto& waiting : dropped)
        waiting->answered.set_value();
}

Prompter::Answer QtPrompter::Message(const std::string& text, Icon icon, Buttons buttons) {
    Answer answer = AnswerCancel;
    OnUserInterfaceThread([&] {
        QMessageBox box(BoxIcon(icon), "Veltrane", QString::fromStdString(text),
                        BoxButtons(buttons), m_window);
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
        // Cancel empties the password here, whereas AskPassword leaves the caller's string alone;
        // remember can become true only with an accepted dialog.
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
    OnUserInterfaceThread([&] {
        CIgnoredErrorsDialog dialog(lines, m_window);
        dialog.exec();
    });
}
