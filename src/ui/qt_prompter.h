#pragma once

#include "ftp/prompter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

// Asks the person with message boxes and dialogs over `window`. A call from the transfer's
// worker blocks that worker until the user-interface thread has shown the question and the
// person has answered; the user-interface thread itself never waits for the worker. Questions
// come one at a time: a worker's question waits while one asked on the user-interface thread
// is on show.
class QtPrompter : public QObject, public Prompter {
    Q_OBJECT
  public:
    explicit QtPrompter(QWidget* window, QObject* parent = nullptr);
    // Drops what still waits.
    ~QtPrompter() override;
    // The window the questions are shown over.
    void SetWindow(QWidget* window) { m_window = window; }

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override;
    bool AskPassword(const std::string& title, const std::string& prompt,
                     std::string& password) override;
    bool AskPasswordWithKeyring(const std::string& title, const std::string& prompt,
                                std::string& password, bool& remember) override;
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override;
    void ShowIgnoredErrors(const std::vector<std::string>& lines) override;
    // A warning (an alarm for a changed identity) whose safe answer, No, is the default.
    bool TrustPeer(const PeerIdentity& peer) override;

    // The worker's questions still waiting get, unshown, the answer of nobody there (cancel,
    // no, no password): for a run that has been ended by force meanwhile.
    void DropWaiting();

  private:
    struct Waiting {
        std::function<void()> ask;
        std::promise<void> answered;
    };
    template <typename Ask> void OnUserInterfaceThread(Ask ask);
    void Show(const std::function<void()>& ask);
    void ServeWaiting();

    QPointer<QWidget> m_window;
    int m_showing = 0; // questions on show, user-interface thread only
    std::mutex m_mutex;
    std::deque<std::shared_ptr<Waiting>> m_waiting;
};
