/*
 * Checks the question put to the user before a transfer step: which answer each button gives, and
 * what the dialog displays. The first test runs the modal function and presses a button from a
 * handler installed beforehand; the second fills a dialog directly without showing it. Both start
 * from the same sample question.
 */
#include "ui/transfer_confirm_dialog.h"

#include "message_box_spy.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// A file that exists only on the host: the local name and time read "(なし)", while the host side is
// complete.
TransferQuestion HostOnly() {
    TransferQuestion question;
    question.kind = 7;
    question.localPath = "/site/www";
    question.localName = question.localTime = "(なし)";
    question.hostPath = "/www";
    question.hostName = "old.htm";
    question.hostTimeCorrected = "2024/05/01 09:00:00";
    question.hostTimeListed = "補正前 2024/05/01 18:00:00";
    return question;
}
} // namespace

class TransferConfirmDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void eachButtonGivesItsAnswer_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("yesToAll");
        QTest::newRow("yes") << "はい(&Y)" << int(Prompter::AnswerYes) << false;
        QTest::newRow("no") << "いいえ(&N)" << int(Prompter::AnswerNo) << false;
        QTest::newRow("abort") << "中止(&C)" << int(Prompter::AnswerCancel) << false;
        QTest::newRow("yes to all") << "すべてはい(&A)" << int(Prompter::AnswerYes) << true;
        // An empty button name stands for closing the window, which must count as cancel.
        QTest::newRow("closed") << "" << int(Prompter::AnswerCancel) << false;
    }
    void eachButtonGivesItsAnswer() {
        QFETCH(QString, button);
        // Installed before the call below, which does not return until the dialog is answered.
        NextDialog press([button](QDialog* dialog) {
            if (button.isEmpty()) {
                dialog->close();
                return;
            }
            FindButton(dialog, button)->click();
        });
        QFETCH(bool, yesToAll);
        // Starts as the opposite of the expected value, so the call has to write the flag in both
        // directions.
        bool given = !yesToAll;
        const Prompter::Answer answer = ShowTransferConfirmation(nullptr, HostOnly(), given);
        QVERIFY(press.Seen());
        QTEST(int(answer), "answer");
        QCOMPARE(given, yesToAll);
    }

    void showsBothSidesReadOnlyAndReplacesAnEarlierQuestion() {
        CTransferConfirmDialog dialog;
        TransferQuestion first = HostOnly();
        first.hostName = "index.htm";
        dialog.SetQuestion(first);
        TransferQuestion second = HostOnly();
        // Replaces every host text that differs between the questions, so anything left of the
        // first would show.
        second.hostName = second.hostTimeCorrected = second.hostTimeListed = "(なし)";
        dialog.SetQuestion(second);
        QStringList shown;
        for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
            QVERIFY(field->isReadOnly());
            shown << field->text();
        }
        // The order is that of the child widgets: three local fields, then four for the host.
        QCOMPARE(shown, QStringList({"/site/www", "(なし)", "(なし)", "/www", "(なし)", "(なし)",
                                     "(なし)"}));
    }
};

QTEST_MAIN(TransferConfirmDialogTest)
#include "transfer_confirm_dialog_test.moc"
