#pragma once

#include "ftp/prompter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// Asks the person with message boxes and dialogs over `window`. A call from the transfer's
// worker blocks that worker until the user-interface thread has shown the question and the
// person has answered; the user-interface thread itself never waits for the worker.
class QtPrompter : public QObject, public Prompter {
    Q_OBJECT
  public:
    explicit QtPrompter(QWidget* window, QObject* parent = nullptr);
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

  private:
    template <typename Ask> void OnUserInterfaceThread(Ask ask);

    QPointer<QWidget> m_window;
};
