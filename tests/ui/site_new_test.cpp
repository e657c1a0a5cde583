/*
 * Walks the site sheet as a person would, both as a wizard and as a tabbed edit sheet, and checks
 * messages, focus, field contents and the site record. Free helpers find the controls of the page
 * in view by type and position, type into them and move between pages. Pages load from the record
 * when entered and are checked and stored when left, so most tests set the record, enter a page,
 * act, leave and then compare. The probe for TLS support is replaced before each test by one that
 * records its calls and returns a chosen answer.
 */
#include "ui/site_new.h"

#include "ftp/ftp_server_array.h"
#include "message_box_spy.h"
#include "support/temp_dir.h"
#include "ui/site_new_host_page.h"
#include "ui/site_new_page.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWizard>
#include <QtTest>

namespace {
// The expected texts have to match the message boxes character for character, half-width katakana
// and line breaks included.
const char* const kHostMessage = "ｱﾄﾞﾚｽに間違いがあるか、完全ではありません。\n？や＊が含まれてい"
                                 "るなら、正しい文字に置換してください。";
const char* const kNoHostMessage = "ｱﾄﾞﾚｽを指定しないとFTPｻｲﾄに接続できません。";
const char* const kNotPlainMessage = "ｱﾄﾞﾚｽにはFTPｻｲﾄのﾎｽﾄ名かIPｱﾄﾞﾚｽだけを記入してください。\n"
                                     "ftp:// やﾎﾟｰﾄ番号、ﾕｰｻﾞ名、ﾃﾞｨﾚｸﾄﾘは付けられません。";
const char* const kNoUserMessage = "ﾕｰｻﾞ名（ﾕｰｻﾞｱｶｳﾝﾄとも呼びます）を入力しないとﾛｸﾞｲﾝできません。";
const char* const kNoLocalMessage = "ﾛｰｶﾙ側のﾃﾞｨﾚｸﾄﾘが指定されていません。\n直接記入するか参照ﾎﾞﾀﾝ"
                                    "で入力してください。";
const char* const kNoHostFolderQuestion = "ﾎｽﾄﾃﾞｨﾚｸﾄﾘを指定しない場合はﾛｸﾞｲﾝしたときのﾕｰｻﾞのﾎｰﾑ"
                                          "ﾃﾞｨﾚｸﾄﾘを基準としますがよいですか？";

// Works for both modes: a wizard's page ids serve as indexes into Pages(), while the edit sheet
// asks its tab widget.
QWidget* CurrentPage(CSiteNew& sheet) {
    if (auto* wizard = qobject_cast<QWizard*>(sheet.Window())) {
        return sheet.Pages()[wizard->currentId()];
    }
    return sheet.Window()->findChild<QTabWidget*>()->currentWidget();
}

// Lists the controls in child order, and the tests pick them by position, so adding or moving a
// control on a page shifts these indexes. Only the page in view is searched: call it again after a
// page change.
template <typename Widget> QList<Widget*> Controls(CSiteNew& sheet) {
    return CurrentPage(sheet)->findChildren<Widget*>();
}

// Replaces the whole content through key events. Clicking the keys of an empty string would send
// nothing and leave the old text, so that case deletes the selection instead.
void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
    } else {
        QTest::keyClicks(field, text);
    }
}

// The cast is unchecked, so this and WizardStep() are for sheets made in wizard mode only.
void Next(CSiteNew& sheet) {
    static_cast<QWizard*>(sheet.Window())->button(QWizard::NextButton)->click();
}

int WizardStep(CSiteNew& sheet) {
    return static_cast<QWizard*>(sheet.Window())->currentId();
}

// The sheet may refuse the change and stay on the page that failed its check; callers that depend
// on the move compare CurrentPage() afterwards.
void ShowTab(CSiteNew& sheet, int index) {
    sheet.Window()->findChild<QTabWidget*>()->setCurrentIndex(index);
}

// Opens the drop-down list and clicks the entry.
void Choose(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    // The list opens and closes through the event loop, so both changes are waited for. A real
    // click matters, because Qt reports an entry as activated only when a person chooses it, not
    // on setCurrentIndex().
    QTRY_VERIFY(view->isVisible());
    const QRect entry = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_VERIFY(!view->isVisible());
}

// One mark per checkable button in child order, x for checked and - for unchecked. Push buttons
// are left out, so the string holds just check boxes and radio buttons.
QString Checks(CSiteNew& sheet) {
    QString marks;
    for (QAbstractButton* button : Controls<QAbstractButton>(sheet)) {
        if (button->isCheckable()) {
            marks += button->isChecked() ? 'x' : '-';
        }
    }
    return marks;
}

// A wizard on its host page with the name filled in.
void ToHostPage(CSiteNew& sheet) {
    sheet.Window()->show();
    QTest::keyClicks(Controls<QComboBox>(sheet)[0], "My site");
    Next(sheet);
    QCOMPARE(WizardStep(sheet), 1);
}
} // namespace

class SiteNewTest : public QObject {
    Q_OBJECT
  private slots:
    // The probe is a static hook shared by all sheets, so it is installed afresh for each test.
    // The lambda reads m_tlsOffer at the time of the call, which lets a test change the answer
    // after its sheet exists.
    void init() {
        m_settings = std::make_unique<ScopedSettingsFile>();
        m_tlsOffer = TlsOffer::Offered;
        CSiteNewHost::SetTlsProbe([this](const std::string& address, std::uint16_t port) {
            m_probes.push_back(address + ":" + std::to_string(port));
            return m_tlsOffer;
        });
        m_probes.clear();
    }
    void cleanup() { m_settings.reset(); }

    // The first page refuses an empty name with a critical message, and the wizard must not move
    // on.
    void emptyNameKeepsTheFirstPage() {
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        sheet.Window()->show();
        MessageBoxSpy spy;
        Next(sheet);
        QCOMPARE(spy.texts, QStringList{"名称は必修です。空欄にはできません。"});
        QCOMPARE(spy.icons[0], QMessageBox::Critical);
        QCOMPARE(WizardStep(sheet), 0);
    }

    // Several rows have two faults at once, a bad address and an empty user name. One message is
    // expected, and it is about the address, so the address has to be checked first.
    void hostPageChecksInOrder_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focused"); // 0 address, 1 user name
        QTest::newRow("? before empty user") << "ftp?.example.jp"
                                             << "" << kHostMessage << 0;
        QTest::newRow("*") << "*.example.jp"
                           << "me" << kHostMessage << 0;
        QTest::newRow("empty address") << ""
                                       << "" << kNoHostMessage << 0;
        QTest::newRow("empty user") << "ftp.example.jp"
                                    << "" << kNoUserMessage << 1;
        // Each of these carries more than a host name: a scheme, a port, a user, a directory, a
        // space, or a bracket that is never closed.
        for (const char* host : {"ftp://ftp.example.jp", "ftp.example.jp:2121", "me@ftp.example.jp",
                                 "ftp.example.jp/www", "ftp example.jp", "[::1"}) {
            QTest::newRow(host) << host << "" << kNotPlainMessage << 0;
        }
    }

    void plainAddressesAreTaken_data() {
        QTest::addColumn<QString>("host");
        // Colons alone do not make an address wrong: ::1 is taken bare and [fe80::1] in brackets,
        // while the port in ftp.example.jp:2121 is refused by the other test.
        for (const char* host : {"ftp.example.jp", "192.168.0.10", "::1", "[fe80::1]", "例え.jp"}) {
            QTest::newRow(host) << QString::fromUtf8(host);
        }
    }
    void plainAddressesAreTaken() {
        QFETCH(QString, host);
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        ToHostPage(sheet);
        QList<QLineEdit*> fields = Controls<QLineEdit>(sheet);
        fields[0]->setText(" " + host);
        Type(fields[1], "me");
        MessageBoxSpy spy;
        Next(sheet);
        QCOMPARE(spy.texts, QStringList());
        QCOMPARE(sheet.Record().connection.host, "ftpes://" + host.toStdString());
    }
    void hostPageChecksInOrder() {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(int, focused);
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        ToHostPage(sheet);
        QList<QLineEdit*> fields = Controls<QLineEdit>(sheet);
        Type(fields[0], host);
        Type(fields[1], user);
        MessageBoxSpy spy;
        Next(sheet);
        QCOMPARE(spy.texts.size(), 1);
        QTEST(spy.texts[0], "message");
        QCOMPARE(WizardStep(sheet), 1);
        // The focus goes to the field the message is about, so the person can correct it at once.
        QCOMPARE(sheet.Window()->focusWidget(), fields[focused]);
    }

    // The password stays empty here, and the page still lets the wizard go on.
    void passwordIsMaskedAndNotChecked() {
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        ToHostPage(sheet);
        QList<QLineEdit*> fields = Controls<QLineEdit>(sheet);
        QCOMPARE(fields[2]->echoMode(), QLineEdit::Password);
        Type(fields[0], "ftp.example.jp");
        Type(fields[1], "me");
        Next(sheet);
        QCOMPARE(WizardStep(sheet), 2);
        QCOMPARE(sheet.Record().connection.host, std::string("ftpes://ftp.example.jp"));
        QCOMPARE(sheet.Record().connection.password, std::string());
    }

    // A new site goes explicit FTPS; a server that refuses AUTH TLS costs one question, and
    // plain FTP needs its Yes.
    void newSiteTakesTlsAndAsksOnceBeforePlainFtp() {
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        ToHostPage(sheet);
        QComboBox* transport = Controls<QComboBox>(sheet)[0];
        QCOMPARE(transport->currentIndex(), 1);
        QList<QLineEdit*> fields = Controls<QLineEdit>(sheet);
        Type(fields[0], "ftp.example.jp");
        Type(fields[1], "me");
        m_tlsOffer = TlsOffer::Refused;
        {
            // Answering No keeps the host page open with the transport unchanged. Each spy lives
            // in its own block, so it is gone before the next one is made.
            MessageBoxSpy spy({QMessageBox::No});
            Next(sheet);
            QCOMPARE(spy.texts.size(), 1);
            QCOMPARE(WizardStep(sheet), 1);
        }
        {
            MessageBoxSpy spy; // the same server again: no second question
            Next(sheet);
            QCOMPARE(spy.texts, QStringList());
            QCOMPARE(sheet.Record().connection.host, std::string("ftpes://ftp.example.jp"));
        }
        // Still one entry after two attempts: the answer for this server was remembered, so
        // neither the probe nor the question is repeated.
        QCOMPARE(m_probes, (std::vector<std::string>{"ftp.example.jp:21"}));

        static_cast<QWizard*>(sheet.Window())->back();
        // Another address makes the remembered answer useless, so the question comes up again. The
        // field pointers from before still work, as going back shows the same page.
        Type(fields[0], "other.example.jp");
        {
            MessageBoxSpy spy({QMessageBox::Yes});
            Next(sheet);
            QCOMPARE(spy.texts.size(), 1);
        }
        // Plain FTP is stored without a scheme, so the bare name is the sign that Yes took effect.
        QCOMPARE(sheet.Record().connection.host, std::string("other.example.jp"));
        QCOMPARE(sheet.Record().connection.port, 21);
    }

    void transportListSetsSchemeAndDefaultPort() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        ShowEditTab(sheet, 0);
        // Set after ShowEditTab(), which writes its own host into the record, and before tab 1 is
        // entered, which reads it.
        sheet.Record().connection.host = "ftpes://ftp.example.jp";
        ShowTab(sheet, 1);
        QComboBox* transport = Controls<QComboBox>(sheet)[0];
        QCOMPARE(transport->currentIndex(), 1);
        QCOMPARE(Controls<QLineEdit>(sheet)[0]->text(), QString("ftp.example.jp"));
        Choose(transport, 2);
        // Moving to another tab is what stores the choice in the record.
        ShowTab(sheet, 2);
        QCOMPARE(sheet.Record().connection.host, std::string("ftps://ftp.example.jp"));
        QCOMPARE(sheet.Record().connection.port, 990);
        QVERIFY(sheet.Changed());
        QVERIFY(m_probes.empty());
        ShowTab(sheet, 1);
        Choose(transport, 0);
        ShowTab(sheet, 2);
        QCOMPARE(sheet.Record().connection.host, std::string("ftp.example.jp"));
        QCOMPARE(sheet.Record().connection.port, 21);
        ShowTab(sheet, 1);
        Choose(transport, 3);
        QLabel* note = sheet.Pages()[1]->findChildren<QLabel*>().last();
        QVERIFY(note->text().contains("ssh-agent"));
        ShowTab(sheet, 2);
        QCOMPARE(sheet.Record().connection.host, std::string("sftp://ftp.example.jp"));
        QCOMPARE(sheet.Record().connection.port, 22);
    }

    // The host page with its transport list, for the documentation (VELTRANE_SCREENSHOT_DIR).
    void hostPageScreenshots() {
        const QString dir = qEnvironmentVariable("VELTRANE_SCREENSHOT_DIR");
        // Without the variable the test counts as skipped, so an ordinary run writes no pictures.
        if (dir.isEmpty()) {
            QSKIP("VELTRANE_SCREENSHOT_DIR is not set");
        }
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        ShowEditTab(sheet, 0);
        sheet.Record().connection.host = "sftp://www.example.jp";
        sheet.Record().connection.user = "user01";
        sheet.Window()->resize(640, 480);
        ShowTab(sheet, 1);
        // Gives the window time to lay out and paint before it is grabbed.
        QTest::qWait(200);
        QVERIFY(sheet.Window()->grab().save(dir + "/site-host-sftp.png"));
        Controls<QComboBox>(sheet)[0]->setCurrentIndex(1);
        QTest::qWait(100);
        QVERIFY(sheet.Window()->grab().save(dir + "/site-host-ftps.png"));
    }

    // The Internet page with the connections of a run, for the documentation.
    void internetPageScreenshot() {
        const QString dir = qEnvironmentVariable("VELTRANE_SCREENSHOT_DIR");
        if (dir.isEmpty()) {
            QSKIP("VELTRANE_SCREENSHOT_DIR is not set");
        }
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        // Set before the page is opened, so that it shows 4.
        sheet.SetConnections(4);
        sheet.Window()->resize(640, 480);
        ShowEditTab(sheet, 7);
        QTest::qWait(200);
        QVERIFY(sheet.Window()->grab().save(dir + "/site-internet.png"));
    }

    // Leaving the page checks the local folder first. An empty one is an error that keeps the page
    // open, while an empty host folder is only a question: No stays, Yes goes on and stores an
    // empty name.
    void directoriesPage() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        ShowEditTab(sheet, 2);
        QList<QLineEdit*> fields = Controls<QLineEdit>(sheet); // local, then the host list's
        Type(fields[0], "");
        Type(fields[1], "");
        {
            MessageBoxSpy spy;
            ShowTab(sheet, 3);
            QCOMPARE(spy.texts, QStringList{kNoLocalMessage});
            QCOMPARE(CurrentPage(sheet), sheet.Pages()[2]);
            QCOMPARE(sheet.Window()->focusWidget(), fields[0]);
        }
        Type(fields[0], m_dir.Path().c_str());
        {
            MessageBoxSpy spy({QMessageBox::No});
            ShowTab(sheet, 3);
            QCOMPARE(spy.texts, QStringList{kNoHostFolderQuestion});
            QCOMPARE(spy.icons[0], QMessageBox::Question);
            QCOMPARE(CurrentPage(sheet), sheet.Pages()[2]);
            // The line edit of an editable combo box hands its focus to the box, so the box is
            // expected here and not fields[1].
            QCOMPARE(sheet.Window()->focusWidget(), Controls<QComboBox>(sheet)[0]);
        }
        MessageBoxSpy spy({QMessageBox::Yes});
        ShowTab(sheet, 3);
        QCOMPARE(CurrentPage(sheet), sheet.Pages()[3]);
        QCOMPARE(sheet.Record().mirror.hostFolder, std::string());
        QCOMPARE(sheet.Record().mirror.localFolder, m_dir.Path());
    }

    // One choice on the name page has to reach the address, the host folder, the capacity page and
    // the time difference. The second preset is chosen, so a sheet that took the first entry would
    // be noticed.
    void presetChoiceFillsFourPages() {
        WritePresets();
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "FtpServ.txt");
        sheet.Window()->show();
        auto* name = Controls<QComboBox>(sheet)[0];
        QCOMPARE(name->count(), 2);
        Choose(name, 1);
        QCOMPARE(name->currentText(), QString("Second host"));
        QVERIFY(sheet.Changed());
        ShowTab(sheet, 1);
        QCOMPARE(Controls<QLineEdit>(sheet)[0]->text(), QString("ftp.second.jp"));
        // A preset has no user name and no local folder, and these pages cannot be left without
        // them.
        Type(Controls<QLineEdit>(sheet)[1], "me");
        ShowTab(sheet, 2);
        QCOMPARE(Controls<QComboBox>(sheet)[0]->currentText(), QString("public_html"));
        Type(Controls<QLineEdit>(sheet)[0], "/site");
        ShowTab(sheet, 4);
        QCOMPARE(Controls<QLineEdit>(sheet)[0]->text(), QString("4096"));
        // The preset's 10 is a number of megabytes, so the page shows 10 with that unit.
        QCOMPARE(Controls<QLineEdit>(sheet)[1]->text(), QString("10"));
        QCOMPARE(Controls<QComboBox>(sheet)[0]->currentText(), QString("ﾒｶﾞﾊﾞｲﾄ"));
        ShowTab(sheet, 8);
        QCOMPARE(Controls<QLineEdit>(sheet)[2]->text(), QString("-9.0"));
        QCOMPARE(sheet.Fields().registeredName, std::string("Second host"));
    }

    // Only choosing from the list applies a preset. The full name typed and confirmed with Return
    // must leave the host empty and the capacity 0.
    void typingAPresetNameAppliesNothing() {
        WritePresets();
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "FtpServ.txt");
        sheet.Window()->show();
        auto* name = Controls<QComboBox>(sheet)[0];
        QTest::keyClicks(name->lineEdit(), "Second host");
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        QCOMPARE(sheet.Record().connection.host, std::string());
        QCOMPARE(sheet.Fields().capacity, 0u);
    }

    // The lists offer entries; what the person types stays as typed.
    void typingTheStartOfAnEntryKeepsWhatWasTyped() {
        WritePresets();
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "FtpServ.txt");
        sheet.Window()->show();
        // "Sec" is the start of the preset "Second host"; a field that completed it in place would
        // register the longer name.
        QTest::keyClicks(Controls<QComboBox>(sheet)[0], "Sec");
        Next(sheet);
        QList<QLineEdit*> logon = Controls<QLineEdit>(sheet);
        Type(logon[0], "ftp.example.jp");
        Type(logon[1], "me");
        Next(sheet);
        QTest::keyClicks(Controls<QLineEdit>(sheet)[0], m_dir.Path().c_str());
        QTest::keyClicks(Controls<QComboBox>(sheet)[0], "home");
        Next(sheet);
        QCOMPARE(WizardStep(sheet), 3);
        QCOMPARE(sheet.Fields().registeredName, std::string("Sec"));
        QCOMPARE(sheet.Record().mirror.hostFolder, std::string("home"));
    }

    void purposePresets() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        sheet.Record().mirror.noDeleteFiles = 1;
        sheet.Record().mirror.referenceSide = 1;
        sheet.Record().mirror.timeDifference = "veltrtdf.htm";
        // Starts on an entry that is chosen nowhere below, so every Choose() is a real change.
        sheet.Fields().purposeIndex = 3;
        ShowEditTab(sheet, 3);
        auto* purpose = Controls<QComboBox>(sheet)[0];
        // The five prohibitions, the three sides, the two detections, the cache.
        const QString before = Checks(sheet);
        // Entry 2 leaves the settings alone: the marks and the time difference have to stay as the
        // record set them.
        Choose(purpose, 2);
        QCOMPARE(Checks(sheet), before);
        QCOMPARE(sheet.Record().mirror.timeDifference, std::string("veltrtdf.htm"));
        Choose(purpose, 4);
        // Read in the groups named above: all prohibitions but the first are on, the third side,
        // the second detection, and the cache.
        QCOMPARE(Checks(sheet), QString("-xxxx"
                                        "--x"
                                        "-x"
                                        "x"));
        QCOMPARE(sheet.Record().mirror.timeDifference, std::string());
        Choose(purpose, 0);
        QCOMPARE(Checks(sheet), QString("-x---"
                                        "x--"
                                        "x-"
                                        "x"));
        // This entry also sets the time difference, which another page shows; tab 8 must display
        // the new value below.
        QCOMPARE(sheet.Record().mirror.timeDifference, std::string("a.htm"));
        QCOMPARE(sheet.Fields().purposeIndex, 0);
        ShowTab(sheet, 8);
        QCOMPARE(Controls<QLineEdit>(sheet)[2]->text(), QString("a.htm"));
    }

    // The page shows the largest unit that divides the capacity evenly. 2048 is 2 x 1024 and
    // becomes 2 kilobytes, 1536 is no multiple of 1024 and stays in bytes, 3145728 is 3 x 1048576.
    // Zero is shown in megabytes.
    void capacityUnits_data() {
        QTest::addColumn<uint>("capacity");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unit");
        QTest::newRow("0") << 0u << "0"
                           << "ﾒｶﾞﾊﾞｲﾄ";
        QTest::newRow("2048") << 2048u << "2"
                              << "ｷﾛﾊﾞｲﾄ";
        QTest::newRow("1536") << 1536u << "1536"
                              << "ﾊﾞｲﾄ";
        QTest::newRow("3 MB") << 3145728u << "3"
                              << "ﾒｶﾞﾊﾞｲﾄ";
        // 4095 x 1048576 is the largest whole number of megabytes that fits 32 bits; 4096 would be
        // 2 to the power of 32.
        QTest::newRow("4095 MB") << 4293918720u << "4095"
                                 << "ﾒｶﾞﾊﾞｲﾄ";
    }
    void capacityUnits() {
        QFETCH(uint, capacity);
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        sheet.Fields().capacity = capacity;
        ShowEditTab(sheet, 4);
        QTEST(Controls<QLineEdit>(sheet)[1]->text(), "number");
        QTEST(Controls<QComboBox>(sheet)[0]->currentText(), "unit");
    }

    void capacityIsReadInTheUnitChosenWhenLeaving() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        sheet.Fields().capacity = 1536;
        ShowEditTab(sheet, 4);
        Type(Controls<QLineEdit>(sheet)[1], "3");
        // 1536 opens the page in bytes. Changing the unit must not convert the number typed, so 3
        // stays 3, and leaving the page makes it 3 x 1048576 = 3145728.
        Choose(Controls<QComboBox>(sheet)[0], 2);
        QCOMPARE(Controls<QLineEdit>(sheet)[1]->text(), QString("3"));
        ShowTab(sheet, 5);
        QCOMPARE(sheet.Fields().capacity, 3145728u);
    }

    void numberFieldsRefuseWhatIsNoNumberOrOutOfRange_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The number after the tab is the position of the field among the line edits of that tab.
        // Most rows go just one past a limit: 65537 against 65536, 4096 against 4095, 778 against
        // 777, 0 against 1.
        QTest::newRow("cluster 65537") << 4 << 0 << "65537"
                                       << "0 から 65536 までの整数を入力してください。";
        QTest::newRow("cluster text") << 4 << 0 << "abc"
                                      << "整数を入力してください。";
        // The limit belongs to the unit: the capacity is 0 here, so the page opens in megabytes.
        QTest::newRow("4096 MB") << 4 << 1 << "4096"
                                 << "0 から 4095 までの整数を入力してください。";
        QTest::newRow("permission 778") << 6 << 3 << "778"
                                        << "0 から 777 までの整数を入力してください。";
        QTest::newRow("port 0") << 8 << 0 << "0"
                                << "1 から 65535 までの整数を入力してください。";
    }
    void numberFieldsRefuseWhatIsNoNumberOrOutOfRange() {
        QFETCH(int, tab);
        QFETCH(int, field);
        QFETCH(QString, typed);
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        sheet.Record().mirror.localFolder = m_dir.Path();
        ShowEditTab(sheet, tab);
        QLineEdit* edit = Controls<QLineEdit>(sheet)[field];
        Type(edit, typed);
        MessageBoxSpy spy;
        // OK runs the same check as leaving a tab, and a failure must leave the window open with
        // the focus on the field.
        FindButton(sheet.Window(), "OK")->click();
        QCOMPARE(spy.texts.size(), 1);
        QTEST(spy.texts[0], "message");
        QVERIFY(sheet.Window()->isVisible());
        QCOMPARE(sheet.Window()->focusWidget(), edit);
    }

    // The time-outs, the retries, the pause, and the connections of a run.
    void connectionSpinsKeepTheirRanges() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        ShowEditTab(sheet, 7);
        QList<QSpinBox*> spins = Controls<QSpinBox>(sheet);
        const std::pair<int, int> ranges[] = {{1, 300}, {0, 100}, {1, 300},
                                              {1, 300}, {1, 300}, {1, 8}};
        // Compared first, because a failure ends the test here and the loop below cannot read past
        // the six ranges.
        QCOMPARE(spins.size(), 6);
        for (int i = 0; i < spins.size(); ++i) {
            QCOMPARE(spins[i]->minimum(), ranges[i].first);
            QCOMPARE(spins[i]->maximum(), ranges[i].second);
        }
    }

    void caseRadiosFollowTheirCheckBox() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        ShowEditTab(sheet, 5);
        auto* convert = Controls<QCheckBox>(sheet)[0];
        QList<QRadioButton*> radios = Controls<QRadioButton>(sheet);
        // The two radio buttons mean nothing while conversion is off, so they start disabled.
        QVERIFY(!radios[0]->isEnabled() && !radios[1]->isEnabled());
        QVERIFY(!sheet.Changed());
        // Clicks near the left edge, where the box is; the middle of a stretched check box may lie
        // beyond its text and do nothing.
        QTest::mouseClick(convert, Qt::LeftButton, {}, QPoint(6, convert->height() / 2));
        QVERIFY(radios[0]->isEnabled() && radios[1]->isEnabled());
        QVERIFY(sheet.Changed());
    }

    // The wizard has two pages fewer than the edit sheet has tabs, so an index that is good for a
    // tab need not exist in the wizard.
    void wizardHasSevenPagesAndFinishesWithDone() {
        CSiteNew sheet(CSiteNew::Mode::Wizard, nullptr, m_dir / "none.txt");
        auto* wizard = static_cast<QWizard*>(sheet.Window());
        QCOMPARE(wizard->windowTitle(), QString("FTPｻｲﾄの新規登録ｳｨｻﾞｰﾄﾞ"));
        QCOMPARE(wizard->pageIds().size(), 7);
        QCOMPARE(wizard->buttonText(QWizard::FinishButton), QString("完了"));
        CSiteNew edit(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        QCOMPARE(edit.Window()->windowTitle(), QString("登録FTPｻｲﾄの内容編集"));
        QCOMPARE(edit.Window()->findChild<QTabWidget*>()->count(), 9);
    }

    void everyTabOfTheSheetIsInSight() {
        CSiteNew sheet(CSiteNew::Mode::Edit, nullptr, m_dir / "none.txt");
        sheet.Window()->show();
        QTabBar* tabs = sheet.Window()->findChild<QTabWidget*>()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            // A tab that had to be scrolled to would lie partly outside the bar; the message names
            // the tab that does not fit.
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
        }
    }

  private:
    // The columns are name, host, host folder, cluster size, capacity in megabytes and time
    // difference. The first host has a ? in it, which the host page refuses until it is replaced.
    void WritePresets() {
        WriteFile(m_dir / "FtpServ.txt",
                  std::string(CFtpServerArray::kHeaderTitle) + "," +
                      CFtpServerArray::kHeaderNotice +
                      ",3\r\n"
                      "First host,ftp?.first.jp,WWW,512,5,a.htm\r\n"
                      "Second host,ftp.second.jp,public_html,4096,10,-9.0\r\n");
    }

    // Opens the edit sheet on `tab` with valid pages before it.
    void ShowEditTab(CSiteNew& sheet, int tab) {
        sheet.Fields().registeredName = "site";
        sheet.Record().connection.host = "ftp.example.jp";
        sheet.Record().connection.user = "me";
        sheet.Record().mirror.localFolder = m_dir.Path();
        sheet.Record().mirror.hostFolder = "www";
        sheet.Window()->show();
        ShowTab(sheet, tab);
        QCOMPARE(CurrentPage(sheet), sheet.Pages()[tab]);
    }

    // One folder serves all tests of the class, unlike the settings file, which is new for each.
    // Nothing here writes none.txt, so a sheet opened with that name has no presets.
    TempDir m_dir;
    std::unique_ptr<ScopedSettingsFile> m_settings;
    TlsOffer m_tlsOffer = TlsOffer::Offered;
    // One "address:port" entry per call of the probe, in order.
    std::vector<std::string> m_probes;
};

QTEST_MAIN(SiteNewTest)
#include "site_new_test.moc"
