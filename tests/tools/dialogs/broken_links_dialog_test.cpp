/*
 * Drives the broken links dialog through a real search on a small site: it opens the dialog, reads
 * the result list, opens one target and searches again. The opener is replaced by a lambda that
 * records addresses, so nothing is launched. Settings travel through a SettingsStore on a
 * temporary file, which is filled before the dialog opens and read after it is gone.
 */
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "tools/broken_links_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

class BrokenLinksDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void searchesOnOpeningAndKeepsItsSettings() {
        TempDir site;
        WriteFile(site / "a.htm", "<a href=\"b.htm\">b</a>\n<a href=\"gone.htm\">x</a>\n"
                                  "<img src=\"sub/none.gif\">\n");
        WriteFile(site / "b.htm", "<a href=\"a.htm#top\">a</a>");
        WriteFile(site / "sub/c.htm", "<a href=\"/missing.htm\">m</a>");
        TempDir settingsDir;
        SettingsStore store(settingsDir / "settings.conf");
        store.WriteString("FindDisLink", "MatchWildcard", "*.htm");
        std::vector<QUrl> opened;
        {
            // The enclosing block destroys the dialog before the store is read, so values saved as
            // late as its closing are included.
            CFindDisLinkDlg dialog(site.Path(), std::nullopt, store);
            dialog.SetOpener([&](const QUrl& url) { return opened.push_back(url), true; });
            dialog.show();
            QTRY_VERIFY(dialog.ResultList()->topLevelItemCount() == 3 && !dialog.Searching());
            QTRY_VERIFY(dialog.SearchButton()->isEnabled());
            QVERIFY(!dialog.StopButton()->isEnabled());
            QTreeWidget* list = dialog.ResultList();
            // The page in the subfolder comes first, ahead of the two rows from a.htm in the root.
            QCOMPARE(list->topLevelItem(0)->text(0), QString::fromStdString(site / "sub/c.htm"));
            QCOMPARE(list->topLevelItem(0)->text(2), QString("/missing.htm"));
            QCOMPARE(list->topLevelItem(1)->text(1), QString("2"));
            QCOMPARE(list->topLevelItem(2)->text(2), QString("sub/none.gif"));
            QVERIFY(!dialog.InternetBox()->isChecked());
            dialog.InternetBox()->setChecked(true);

            list->topLevelItem(2)->setSelected(true);
            dialog.OpenSelectedTargets();
            QCOMPARE(opened.size(), 1u);
            // The link is resolved against the folder of its page, and the address is passed on
            // although the file does not exist.
            QCOMPARE(opened[0], QUrl::fromLocalFile(QString::fromStdString(site / "sub/none.gif")));

            // Searching again starts from an empty list.
            dialog.Search();
            QTRY_VERIFY(!dialog.Searching());
            QTRY_COMPARE(list->topLevelItemCount(), 3);
        }
        QCOMPARE(store.ReadInt("FindDisLink", "EnableInternet", 0), 1);
        // The test never sets this value. Reading 10 instead of the fallback 0 shows that the
        // dialog wrote its own default.
        QCOMPARE(store.ReadInt("FindDisLink", "ConnectTimeout", 0), 10);
    }
};

QTEST_MAIN(BrokenLinksDialogTest)
#include "broken_links_dialog_test.moc"
