/*
 * Checks that the katakana dialog lists each line with half-width katakana and converts the files
 * behind the selected rows. The files are read back from disk afterwards, so the test covers the
 * written bytes as well as the message.
 */
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "tools/katakana_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class KatakanaDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void listsLinesAndConvertsTheChosenFilesOnce() {
        TempDir site, settings;
        WriteFile(site / "a.htm", "ｶﾀｶﾅ\nplain\nﾊﾟﾝ\n");
        WriteFile(site / "b.txt", "ﾃｷｽﾄ\r\n");
        SettingsStore store(settings / "settings.conf");
        CFindKatakanaDlg dialog(site.Path(), std::nullopt, store);
        dialog.show();
        QTreeWidget* list = dialog.ResultList();
        QTRY_VERIFY(!dialog.Searching() && list->topLevelItemCount() == 3);
        QCOMPARE(list->topLevelItem(1)->text(1), QString("3"));
        QCOMPARE(list->topLevelItem(1)->text(2), QString("ﾊﾟﾝ"));
        // Both selected rows belong to a.htm, so the message must count one file, not two.
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(1)->setSelected(true);
        QString told;
        // Queued before the conversion because the message box blocks inside ConvertSelected; its
        // own event loop runs this lambda, which reads the text and closes the box.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    told = box->text();
                    box->buttons().first()->click();
                }
        });
        dialog.ConvertSelected();
        QCOMPARE(told, QString("1個のﾌｧｲﾙを全角変換しました。"));
        QCOMPARE(ReadFile(site / "a.htm"), std::string("カタカナ\nplain\nパン\n"));
        // b.txt was not selected, so its text and its CRLF must stay as they were.
        QCOMPARE(ReadFile(site / "b.txt"), std::string("ﾃｷｽﾄ\r\n"));
        QCOMPARE(list->topLevelItemCount(), 3);
    }
};

QTEST_MAIN(KatakanaDialogTest)
#include "katakana_dialog_test.moc"
