/*
 * Operates the dialog as a user would, through its child widgets, and checks when OK closes it and
 * what Name() and Permanent() then return.
 */
#include "ui/add_exclusion_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class AddExclusionDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyNameKeepsTheDialogOpenWithoutMessage() {
        CAddExclusionDialog dialog;
        dialog.show();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.isVisible());
        // The dialog is the only top-level window, so no message box was opened.
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
        QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit*>());
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once for
    // each row.
    void okGivesTheNameAndHowToExclude_data() {
        QTest::addColumn<bool>("choosePermanent");
        QTest::newRow("temporary by default") << false;
        QTest::newRow("permanent") << true;
    }
    void okGivesTheNameAndHowToExclude() {
        QFETCH(bool, choosePermanent);
        CAddExclusionDialog dialog;
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>(), "old.htm");
        if (choosePermanent) {
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
                // The text has to match in full, including the & that marks the shortcut key.
                if (radio->text() == "永久除外(&P)") {
                    // Clicks near the left edge, where the round indicator is. The default is the
                    // widget's centre, which may lie outside the clickable area when the button is
                    // wider than its label.
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
                }
            }
        }
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Name(), QString("old.htm"));
        QCOMPARE(dialog.Permanent(), choosePermanent);
    }
};

QTEST_MAIN(AddExclusionDialogTest)
#include "add_exclusion_dialog_test.moc"
