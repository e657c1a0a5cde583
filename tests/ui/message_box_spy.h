#pragma once

// Test helpers for modal windows: they poll from the event loop that the modal window runs, so
// a test can open a box or dialog with exec() and still answer it.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers every message box that opens while it lives: records its text and icon, then presses
// the next queued answer (the box's default button once the queue is empty).
class MessageBoxSpy : public QObject {
  public:
    explicit MessageBoxSpy(QList<QMessageBox::StandardButton> answers = {})
        : m_answers(std::move(answers)) {
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxSpy::Poll);
        m_timer.start(5);
    }

    // Queues the answer to a box still to come.
    void Answer(QMessageBox::StandardButton answer) { m_answers << answer; }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

  private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible() || box->property("spyAnswered").toBool()) {
                continue;
            }
            box->setProperty("spyAnswered", true);
            texts << box->text();
            icons << box->icon();
            QAbstractButton* button = box->defaultButton();
            if (!m_answers.isEmpty()) {
                button = box->button(m_answers.takeFirst());
            }
            if (button == nullptr) {
                button = box->buttons().value(0);
            }
            button->click();
        }
    }

    QList<QMessageBox::StandardButton> m_answers;
    QTimer m_timer;
};

// Runs `act` once on the next modal dialog (not a message box) that becomes visible.
class NextDialog : public QObject {
  public:
    explicit NextDialog(std::function<void(QDialog*)> act) : m_act(std::move(act)) {
        connect(&m_timer, &QTimer::timeout, this, &NextDialog::Poll);
        m_timer.start(5);
    }
    bool Seen() const { return m_seen; }

  private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m_seen || dialog == nullptr || qobject_cast<QMessageBox*>(dialog) != nullptr ||
            !dialog->isVisible()) {
            return;
        }
        m_seen = true;
        m_timer.stop();
        m_act(dialog);
    }

    std::function<void(QDialog*)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};

// The push button of `window` whose text is `text`, or null.
inline QAbstractButton* FindButton(const QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}
