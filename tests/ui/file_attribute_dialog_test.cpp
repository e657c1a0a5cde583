/*
 * Tests a dialog that shows file permissions both as nine check boxes and as a number in a text
 * field. SetNumber fills both, clicking a box updates the field, but typing in the field leaves
 * the boxes alone. OK takes the value from the field, and a bad value gives a message and keeps
 * the dialog open.
 */
#include "ui/file_attribute_dialog.h"

#include "message_box_spy.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Box states in order: owner read, write, execute, group ..., others ...
QString Boxes(const CFileAttributeDialog& dialog) {
    // findChildren follows the order of the widget tree, so these marks, and the index used for
    // clicking below, depend on the order of the boxes in the dialog.
    QString marks;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        marks += box->isChecked() ? 'x' : '-';
    }
    return marks;
}

} // namespace

class FileAttributeDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void boxesFollowTheNumber_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("boxes");
        // The number is a decimal int whose digits are read as octal ones: 7 sets all three boxes
        // of a group, 5 sets read and execute, hence "xxx" "x-x" "x-x".
        QTest::newRow("755") << 755 << "xxxx-xx-x";
        QTest::newRow("644") << 644 << "xx-x--x--";
        QTest::newRow("0") << 0 << "---------";
        QTest::newRow("777") << 777 << "xxxxxxxxx";
    }
    void boxesFollowTheNumber() {
        QFETCH(int, number);
        CFileAttributeDialog dialog;
        dialog.SetNumber(number);
        QTEST(Boxes(dialog), "boxes");
    }

    void clickingGroupWriteOn644Shows664() {
        CFileAttributeDialog dialog;
        dialog.SetNumber(644);
        dialog.show();
        QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        // Boxes 0 to 2 belong to the owner, so 4 is the group's write box. It adds 2 to the middle
        // digit: 644 becomes 664.
        QTest::mouseClick(boxes[4], Qt::LeftButton);
        QCOMPARE(dialog.findChild<QLineEdit*>()->text(), QString("664"));
        // exec() blocks until the dialog closes, so the click is queued first and runs inside the
        // dialog's own event loop.
        QTimer::singleShot(0, FindButton(&dialog, "OK"), &QAbstractButton::click);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.Number(), 664);
    }

    void typingDoesNotMoveTheBoxesAndOkReadsTheField() {
        CFileAttributeDialog dialog;
        dialog.SetNumber(755);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>();
        field->clear();
        QTest::keyClicks(field, "600");
        // The boxes still show 755 while the field says 600, and Number() below has to follow the
        // field.
        QCOMPARE(Boxes(dialog), QString("xxxx-xx-x"));
        QTimer::singleShot(0, FindButton(&dialog, "OK"), &QAbstractButton::click);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.Number(), 600);
    }

    void outOfRangeOrEmptyIsRefusedAndTheDialogStays_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("778") << "778"
                             << "0 から 777 までの整数を入力してください。";
        QTest::newRow("empty") << ""
                               << "整数を入力してください。";
    }
    void outOfRangeOrEmptyIsRefusedAndTheDialogStays() {
        QFETCH(QString, typed);
        CFileAttributeDialog dialog;
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>();
        field->clear();
        QTest::keyClicks(field, typed);
        // Created before the click so that it is in place when the message appears.
        MessageBoxSpy spy;
        FindButton(&dialog, "OK")->click();
        QTRY_COMPARE(spy.texts.size(), 1);
        QTEST(spy.texts[0], "message");
        QCOMPARE(spy.icons[0], QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // The dialog has not been accepted, and Number() still gives 755, the value it has when
        // SetNumber was never called.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Number(), 755);
    }

    void fieldTakesDigitsOnly() {
        CFileAttributeDialog dialog;
        auto* field = dialog.findChild<QLineEdit*>();
        field->clear();
        // The letter, the minus sign and the point are dropped as they are typed, and the digits
        // 6, 4 and 4 remain.
        QTest::keyClicks(field, "6a-4.4");
        QCOMPARE(field->text(), QString("644"));
    }
};

QTEST_MAIN(FileAttributeDialogTest)
#include "file_attribute_dialog_test.moc"
