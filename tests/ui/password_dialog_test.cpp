/*
 * Opens the password dialog through QtPrompter and checks what comes back to the caller. The
 * prompt is modal, so a NextDialog is set up before each call to fill in and close it. Whether
 * remembering is possible depends on the environment of the process, which the first test changes
 * as it goes.
 */
#include "ui/password_dialog.h"
#include "ui/qt_prompter.h"

#include "message_box_spy.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>
#include <cstdlib>

class PasswordDialogTest : public QObject {
    Q_OBJECT
  private slots:
    // Without a session bus there is no keyring to remember in, so the choice is not offered.
    void rememberIsOfferedOnlyWithAKeyring() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
        // The box is ticked here too, so the false must come from the lack of a keyring.
        QVERIFY(!Ask("abc", true).remember);
        // Nothing listens at this address; naming a bus is enough for the choice to be offered.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        const Answer ticked = Ask("s3cret pass", true);
        QVERIFY(ticked.ok);
        QCOMPARE(ticked.password, std::string("s3cret pass"));
        QVERIFY(ticked.remember);
        QVERIFY(!Ask("abc", false).remember);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void cancelGivesNoPassword() {
        NextDialog cancel([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>()->setText("typed");
            dialog->reject();
        });
        QtPrompter prompter(nullptr);
        // Both start with values that a cancelled prompt must clear, so leaving them untouched
        // would fail.
        std::string password = "old";
        bool remember = true;
        QVERIFY(!prompter.AskPasswordWithKeyring("t", "p", password, remember));
        QVERIFY(password.empty());
        QVERIFY(!remember);
    }

  private:
    struct Answer {
        bool ok = false, remember = false;
        std::string password;
    };

    Answer Ask(const QString& typed, bool tick) {
        NextDialog fill([&](QDialog* dialog) {
            QVERIFY(qobject_cast<CPasswordDialog*>(dialog));
            auto* edit = dialog->findChild<QLineEdit*>();
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            edit->setText(typed);
            dialog->findChild<QCheckBox*>()->setChecked(tick);
            dialog->accept();
        });
        QtPrompter prompter(nullptr);
        Answer answer;
        answer.ok = prompter.AskPasswordWithKeyring("ﾊﾟｽﾜｰﾄﾞの入力", "prompt", answer.password,
                                                    answer.remember);
        return answer;
    }
};

QTEST_MAIN(PasswordDialogTest)
#include "password_dialog_test.moc"
