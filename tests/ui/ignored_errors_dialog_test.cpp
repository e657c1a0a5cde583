#include "ui/ignored_errors_dialog.h"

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
};

QTEST_MAIN(IgnoredErrorsDialogTest)
#include "ignored_errors_dialog_test.moc"
