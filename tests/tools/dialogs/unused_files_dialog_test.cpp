/*
 * Covers the unused files dialog: its list, both ways of moving files, and the two ways of ending
 * a search early. The moving test works on a tiny site with known sizes, while the other two use
 * thousands of pages so that the search is still running when they interrupt it. A lambda replaces
 * the folder chooser, so no file dialog opens.
 */
#include "support/temp_dir.h"
#include "tools/unused_files_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

class UnusedFilesDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void listsUnusedFilesAndMovesThemAside() {
        TempDir site;
        WriteFile(site / "index.htm", "<img src=\"used.gif\">");
        WriteFile(site / "used.gif", "x");
        WriteFile(site / "a.gif", "aa");
        WriteFile(site / "b.gif", "bbbb");
        WriteFile(site / "sub/c.gif", "c");
        TempDir chosen;
        CFindUnusedDlg dialog(site.Path(), std::nullopt);
        dialog.SetFolderChooser([&] { return QString::fromStdString(chosen.Path()); });
        dialog.show();
        QTreeWidget* list = dialog.ResultList();
        // index.htm is listed as well, since no page links to it, while used.gif is not.
        QTRY_VERIFY(!dialog.Searching() && list->topLevelItemCount() == 4);
        // By folder, then the largest first.
        const QStringList expected = {"index.htm", "b.gif", "a.gif", "c.gif"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(list->topLevelItem(i)->text(0), expected[i]);
        QCOMPARE(list->topLevelItem(1)->text(1), QString("4 B"));

        list->topLevelItem(1)->setSelected(true);
        // Rows 1 and 3 are b.gif and c.gif. Each moves into a 未使用 folder beside its old place, not
        // into one shared by the site.
        list->topLevelItem(3)->setSelected(true);
        dialog.MoveToUnused();
        QCOMPARE(list->topLevelItemCount(), 2);
        QVERIFY(std::filesystem::exists(site / "未使用/b.gif"));
        QVERIFY(std::filesystem::exists(site / "sub/未使用/c.gif"));

        // The moved rows have left the list, so row 1 is now a.gif, after index.htm.
        list->topLevelItem(1)->setSelected(true);
        dialog.MoveToChosenFolder();
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(ReadFile(chosen / "a.gif"), std::string("aa"));
    }

    void closingWhileSearchingEndsTheWalk() {
        TempDir site;
        for (int i = 0; i < 3000; ++i)
            WriteFile(site / ("p" + std::to_string(i) + ".htm"), "<a href=\"x.gif\">x</a>");
        auto dialog = std::make_unique<CFindUnusedDlg>(site.Path(), std::nullopt);
        dialog->show();
        QTRY_VERIFY(dialog->Searching());
        dialog->close();
        // Checked without waiting: close must have ended the search by the time it returns.
        QVERIFY(!dialog->Searching());
        dialog.reset();
    }

    void stoppingAsksFirst() {
        TempDir site;
        for (int i = 0; i < 3000; ++i)
            WriteFile(site / ("p" + std::to_string(i) + ".htm"), "<a href=\"x.gif\">x</a>");
        CFindUnusedDlg dialog(site.Path(), std::nullopt);
        dialog.show();
        QTRY_VERIFY(dialog.Searching());
        QString asked;
        // StopSearch asks its question in a box that blocks, so the answer is queued beforehand
        // and given from the box's own event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    asked = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
        });
        dialog.StopSearch();
        QVERIFY(asked.startsWith("中止すると"));
        // After Yes the search must be over when StopSearch returns, as there is no wait here
        // either.
        QVERIFY(!dialog.Searching());
    }
};

QTEST_MAIN(UnusedFilesDialogTest)
#include "unused_files_dialog_test.moc"
