// Questions from a transfer's worker while one of the user-interface thread is on show (the
// forced-end question, say): they come one at a time, and those a forced end leaves waiting are
// answered unshown.
#include "ui/qt_prompter.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <thread>

namespace {

QList<QMessageBox*> BoxesOnShow() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

// While the user-interface thread asks "first", a worker asks "second". Each box on show is
// answered (Yes to "first", No to "second") once the worker has had time to ask.
struct TwoAskers {
    TwoAskers() {
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
        poll.start(5);
    }
    ~TwoAskers() {
        if (worker.joinable())
            worker.join();
    }
    void Poll() {
        const QList<QMessageBox*> boxes = BoxesOnShow();
        most = std::max(most, int(boxes.size()));
        if (!worker.joinable()) {
            if (!boxes.isEmpty()) {
                worker = std::thread([this] {
                    workerAnswer = prompter.Message("second", Prompter::Question, Prompter::YesNo);
                });
                sinceAsked.start();
            }
            return;
        }
        if (sinceAsked.elapsed() < 200)
            return;
        for (QMessageBox* box : boxes) {
            shown << box->text();
            box->button(box->text() == "first" ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    }

    QtPrompter prompter{nullptr};
    QTimer poll;
    std::thread worker;
    QElapsedTimer sinceAsked;
    Prompter::Answer workerAnswer = Prompter::AnswerOk;
    int most = 0;
    QStringList shown;
};

} // namespace

class QtPrompterTest : public QObject {
    Q_OBJECT
  private slots:
    void aWorkersQuestionWaitsForTheOneOnShow() {
        TwoAskers askers;
        QCOMPARE(askers.prompter.Message("first", Prompter::Information, Prompter::YesNo),
                 Prompter::AnswerYes);
        QTRY_COMPARE(askers.shown.size(), 2);
        askers.worker.join();
        QCOMPARE(askers.most, 1);
        QCOMPARE(askers.shown, QStringList({"first", "second"}));
        QCOMPARE(askers.workerAnswer, Prompter::AnswerNo);
    }

    void questionsLeftWaitingByAForcedEndAreNotShown() {
        TwoAskers askers;
        askers.prompter.Message("first", Prompter::Information, Prompter::YesNo);
        askers.prompter.DropWaiting();
        askers.worker.join();
        QCOMPARE(askers.workerAnswer, Prompter::AnswerCancel);
        QTest::qWait(50);
        QCOMPARE(askers.shown, QStringList({"first"}));
    }
};

QTEST_MAIN(QtPrompterTest)
#include "qt_prompter_test.moc"
