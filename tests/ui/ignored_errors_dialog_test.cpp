/*
 * Checks that the dialog lists the ignored errors one per line, in order and read-only, and that
 * the prompter used during a run opens this same dialog.
 */
#include "ui/ignored_errors_dialog.h"
#include "ui/qt_prompter.h"

#include "message_box_spy.h"

#include <QPlainTextEdit>
#include <QtTest>

class IgnoredErrorsDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void showsEveryLineInOrderReadOnly() {
        CIgnoredErrorsDialog dialog({"*COPYTO,/site/a.htm,BINARY", "*DEL,/www/b.htm"});
        auto* text = dialog.findChild<QPlainTextEdit*>();
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), QString("*COPYTO,/site/a.htm,BINARY\n*DEL,/www/b.htm\n"));
    }

    void theRunsPrompterShowsThisDialog() {
        QString shown;
        // Set up before ShowIgnoredErrors, which runs the dialog modally. Any dialog is rejected
        // so the call can return, but only the right type fills `shown`.
        NextDialog close([&](QDialog* dialog) {
            if (auto* errors = qobject_cast<CIgnoredErrorsDialog*>(dialog))
                shown = errors->Text();
            dialog->reject();
        });
        QtPrompter prompter(nullptr);
        prompter.ShowIgnoredErrors({"*MKDIR,/www/new"});
        QVERIFY(shown.startsWith("*MKDIR,/www/new"));
    }
};

QTEST_MAIN(IgnoredErrorsDialogTest)
#include "ignored_errors_dialog_test.moc"
