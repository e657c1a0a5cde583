/*
 * Drives the exclusion page of the site sheet through its widgets and checks the result in the
 * tree, in the site record and on disk. Before each test a folder is filled with files and an
 * exclusion file, and the sheet is opened on that page in edit mode. A test then selects an item,
 * presses a button or types in a field, and compares item states or the rewritten exclusion file
 * with its expectation. The tests share the sheet, page, tree and root item through members, and
 * the root has to be fetched again once a changed rule has rebuilt the tree.
 */
#include "ui/site_new.h"

#include "message_box_spy.h"
#include "support/temp_dir.h"
#include "ui/exclusion_tree.h"
#include "ui/site_new_exclude_page.h"

#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {
const char* const kFile = "Veltrane.exclude.txt";

// Looks at direct children only and compares the text exactly, case included. Null means the name
// is not listed, which the release test relies on.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == name) {
            return parent->child(i);
        }
    }
    return nullptr;
}

// Keeps the display order, so comparing the result with a list also checks how the tree orders its
// entries.
QStringList Names(QTreeWidgetItem* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) {
        names << parent->child(i)->text(0);
    }
    return names;
}
} // namespace

// Qt Test calls init() and cleanup() around every data row as well as every plain test, so no row
// sees what another wrote to the exclusion file.
class SiteNewExcludeTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        m_settings = std::make_unique<ScopedSettingsFile>();
        m_dir = std::make_unique<TempDir>();
        for (const char* name : {"data.txt", "index.htm", "run.cgi", "x.bak", "sub/page.htm"}) {
            WriteFile(*m_dir / name, "x");
        }
        // A leading * marks a permanent exclusion, a bare name a temporary one. Data.txt differs
        // in case from data.txt on disk, so matching has to ignore case; gone.htm and lost.htm
        // have no file at all.
        WriteFile(*m_dir / kFile, "*Data.txt\r\ngone.htm\r\n*lost.htm\r\n");
        m_sheet = std::make_unique<CSiteNew>(CSiteNew::Mode::Edit, nullptr, *m_dir / "none.txt");
        m_sheet->Fields().registeredName = "site";
        SiteRecord& record = m_sheet->Record();
        record.connection.host = "ftp.example.jp";
        record.connection.user = "me";
        record.mirror.localFolder = m_dir->Path();
        record.mirror.hostFolder = "www";
        record.mirror.exclusionFileName = kFile;
        record.mirror.excludedNames = ".bak;.tmp";
        record.mirror.asciiTypes = ".cgi";
        record.mirror.permissionNumber = 644;
        m_sheet->Window()->show();
        // The page reads the record when its tab is entered, so everything above has to be set
        // before this switch.
        m_sheet->Window()->findChild<QTabWidget*>()->setCurrentIndex(6);
        m_page = m_sheet->FindPage<CSiteNewExclude>();
        m_tree = m_page->Tree();
        m_root = m_tree->topLevelItem(0);
    }
    void cleanup() {
        // The sheet goes first, while the folder and the settings file it was opened with still
        // exist. m_page, m_tree and m_root dangle from here until the next init().
        m_sheet.reset();
        m_dir.reset();
        m_settings.reset();
    }

    void buildingClassifiesEveryEntry() {
        QCOMPARE(m_root->text(0), QString::fromStdString(m_dir->Path()));
        QVERIFY(m_root->isExpanded());
        // Entries found on disk come first, with the folder leading; names known only from the
        // exclusion file follow in the order of its lines.
        QCOMPARE(Names(m_root), QStringList({"sub", kFile, "data.txt", "index.htm", "run.cgi",
                                             "x.bak", "gone.htm", "lost.htm"}));
        QList<int> states, images;
        for (int i = 0; i < m_root->childCount(); ++i) {
            states << CExclusionTree::ItemState(m_root->child(i));
            images << CExclusionTree::ItemImage(m_root->child(i));
        }
        // 0 is included, 1 the exclusion file itself, 2 excluded by the name and type list, 3
        // temporary, 4 permanent. So x.bak gets 2 from ".bak" and data.txt gets 4 from
        // "*Data.txt".
        QCOMPARE(states, QList<int>({0, 1, 4, 0, 0, 2, 3, 4}));
        // The image tells more than the state: index.htm and run.cgi are both in state 0 but show
        // 4 and 5, because .cgi is among the ASCII types. Excluded files that exist show 7; names
        // without a file show 8 when temporary and 9 when permanent.
        QCOMPARE(images, QList<int>({0, 7, 7, 4, 5, 7, 8, 9}));
        // Filling the tree must not count as an edit by the person.
        QVERIFY(!m_sheet->Changed());
    }

    // Each row gives the whole file after one command. The item's old line is dropped and the new
    // one appended, the others keeping their order: making data.txt temporary removes "*Data.txt"
    // from the top and adds "data.txt" last, in the spelling found on disk.
    void commandsRewriteTheFolderFile_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("state"); // -1: the item is gone
        QTest::newRow("temporary from included")
            << "index.htm"
            << "一時除外(&S)"
            << "*Data.txt\r\ngone.htm\r\n*lost.htm\r\nindex.htm\r\n"
            << 3;
        QTest::newRow("permanent from included")
            << "index.htm"
            << "永久除外(&N)"
            << "*Data.txt\r\ngone.htm\r\n*lost.htm\r\n*index.htm\r\n"
            << 4;
        QTest::newRow("temporary from permanent") << "data.txt"
                                                  << "一時除外(&S)"
                                                  << "gone.htm\r\n*lost.htm\r\ndata.txt\r\n"
                                                  << 3;
        QTest::newRow("permanent from temporary") << "gone.htm"
                                                  << "永久除外(&N)"
                                                  << "*Data.txt\r\n*lost.htm\r\n*gone.htm\r\n"
                                                  << 4;
        QTest::newRow("release permanent") << "data.txt"
                                           << "解除(&G)"
                                           << "gone.htm\r\n*lost.htm\r\n"
                                           << 0;
        // lost.htm is in the tree only because the file names it, so releasing it takes away the
        // item too, while a released data.txt stays in state 0.
        QTest::newRow("release a name only in the file") << "lost.htm"
                                                         << "解除(&G)"
                                                         << "*Data.txt\r\ngone.htm\r\n"
                                                         << -1;
    }
    void commandsRewriteTheFolderFile() {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(int, state);
        Select(Child(m_root, item));
        FindButton(m_page, button)->click();
        QTEST(QString::fromStdString(ReadFile(*m_dir / kFile)), "file");
        // Looked up again by name, since the command may have deleted the item.
        QTreeWidgetItem* after = Child(m_root, item);
        if (state < 0) {
            QVERIFY(after == nullptr);
        } else {
            QCOMPARE(int(CExclusionTree::ItemState(after)), state);
        }
        QVERIFY(m_sheet->Changed());
    }

    // The contents of an excluded folder are not listed. The same item pointer is used after the
    // click, so the command has to update the folder's item in place.
    void excludingAFolderDiscardsItsChildren() {
        QTreeWidgetItem* sub = Child(m_root, "sub");
        sub->setExpanded(true);
        QCOMPARE(Names(sub), QStringList{"page.htm"});
        Select(sub);
        FindButton(m_page, "永久除外(&N)")->click();
        QCOMPARE(sub->childCount(), 0);
        QVERIFY(!sub->isExpanded());
        QCOMPARE(CExclusionTree::ItemImage(sub), 3);
    }

    // The exclusion file and an entry excluded by type allow no command, as neither state comes
    // from a line in the exclusion file. Adding needs a folder, because the new name goes into
    // that folder's own file.
    void commandsAreEnabledByState_data() {
        QTest::addColumn<QString>("item"); // empty: the root
        QTest::addColumn<QString>("enabled");
        QTest::newRow("root") << ""
                              << "追加(&A)...";
        QTest::newRow("folder") << "sub"
                                << "一時除外(&S) 永久除外(&N) 追加(&A)...";
        QTest::newRow("file") << "index.htm"
                              << "一時除外(&S) 永久除外(&N)";
        QTest::newRow("exclusion file") << kFile << "";
        QTest::newRow("by type") << "x.bak"
                                 << "";
        QTest::newRow("temporary") << "gone.htm"
                                   << "解除(&G) 永久除外(&N)";
        QTest::newRow("permanent") << "data.txt"
                                   << "解除(&G) 一時除外(&S)";
    }
    void commandsAreEnabledByState() {
        QFETCH(QString, item);
        Select(item.isEmpty() ? m_root : Child(m_root, item));
        QStringList shown;
        for (const char* text : {"解除(&G)", "一時除外(&S)", "永久除外(&N)", "追加(&A)..."}) {
            if (FindButton(m_page, text)->isEnabled()) {
                shown << text;
            }
        }
        QFETCH(QString, enabled);
        // No caption contains a space, so a space can separate them; skipping empty parts turns ""
        // into an empty list. The sets below make the order of captions irrelevant.
        const QStringList expected = enabled.split(' ', Qt::SkipEmptyParts);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()),
                 QSet<QString>(expected.begin(), expected.end()));
    }

    void contextMenuOffersTheStatesEntries_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("root") << "" << QStringList{"追加(&A)...", "", "ｷｬﾝｾﾙ"};
        QTest::newRow("exclusion file")
            << kFile
            << QStringList{"転送しないﾌｧｲﾙを記録しているので必ず除外されます", "", "ｷｬﾝｾﾙ"};
        QTest::newRow("by type") << "x.bak"
                                 << QStringList{"拡張子により転送から除外されています", "",
                                                "ｷｬﾝｾﾙ"};
        QTest::newRow("temporary")
            << "gone.htm" << QStringList{"解除(&G)", "永久除外(&N)", "", "ｷｬﾝｾﾙ"};
    }
    void contextMenuOffersTheStatesEntries() {
        QFETCH(QString, item);
        Select(item.isEmpty() ? m_root : Child(m_root, item));
        QStringList entries;
        // The test runs no event loop of its own after sending the event, so this timer can fire
        // only while the menu is open inside sendEvent(). It repeats because the menu may not be
        // up at the first tick, and it closes the menu so that the call returns.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&entries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    entries << action->text();
                }
                menu->close();
            }
        });
        poll.start(5);
        // Both positions are null, so the entries can only depend on the item selected before.
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(m_tree->viewport(), &keyboard);
        // A separator reports an empty text, hence the "" before the cancel entry.
        QTEST(entries, "entries");
    }

    // The folder sub has no exclusion file at first, so adding a name must create one there and
    // leave the root's alone.
    void addWritesTheSelectedFolderFile() {
        QTreeWidgetItem* sub = Child(m_root, "sub");
        Select(sub);
        NextDialog answer([](QDialog* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(), "old.htm");
            // The dialog's caption has the mnemonic P where the page's button has N, so the two
            // texts are not interchangeable.
            FindButton(dialog, "永久除外(&P)")->click();
            FindButton(dialog, "OK")->click();
        });
        FindButton(m_page, "追加(&A)...")->click();
        QVERIFY(answer.Seen());
        QCOMPARE(ReadFile(*m_dir / (std::string("sub/") + kFile)), std::string("*old.htm\r\n"));
        // The new exclusion file is listed as well, and old.htm comes last because it exists only
        // as a line in it.
        QCOMPARE(Names(sub), QStringList({kFile, "page.htm", "old.htm"}));
        QCOMPARE(CExclusionTree::ItemImage(Child(sub, "old.htm")), 9);
    }

    // No empty item is written: the list would end there for the run and for the tree.
    void frontPageAddsItsNamesOnce_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString names = "_private;_vti_bin;_vti_cnf;_vti_log;_vti_pvt;_vti_txt";
        QTest::newRow("empty") << "" << names;
        // A blank field counts as having no item: the names follow the space directly, without a
        // semicolon.
        QTest::newRow("blank") << " "
                               << " " + names;
        QTest::newRow("ended by ;") << ".bak;"
                                    << ".bak;" + names;
        // _vti_cnf keeps its place and only the five missing names are appended.
        QTest::newRow("some present") << ".bak;_vti_cnf"
                                      << ".bak;_vti_cnf;_private;_vti_bin;"
                                         "_vti_log;_vti_pvt;_vti_txt";
    }
    void frontPageAddsItsNamesOnce() {
        WriteFile(*m_dir / "_vti_txt/a.htm", "x");
        QLineEdit* excluded = m_page->findChildren<QLineEdit*>()[0];
        QFETCH(QString, before);
        excluded->setText(before);
        FindButton(m_page, "&FrontPage対応")->click();
        // The second click finds all the names present and must leave the text as it is.
        FindButton(m_page, "&FrontPage対応")->click();
        QTEST(excluded->text(), "after");
        QVERIFY(m_sheet->Changed());
        // The changed list has rebuilt the tree, so the root from init() is no longer valid. The
        // new tree also shows _vti_txt, created after the first one was built.
        m_root = m_tree->topLevelItem(0);
        QCOMPARE(int(CExclusionTree::ItemState(Child(m_root, "_vti_txt"))), 2);
    }

    void changingTheRulesRebuildsTheTree() {
        QLineEdit* exclusionFile = m_page->findChildren<QLineEdit*>()[4];
        exclusionFile->selectAll();
        QTest::keyClicks(exclusionFile, "index.htm");
        m_root = m_tree->topLevelItem(0);
        QCOMPARE(int(CExclusionTree::ItemState(Child(m_root, "index.htm"))), 1);
        // With index.htm as the exclusion file the old list is no longer read, so data.txt loses
        // its permanent exclusion.
        QCOMPARE(int(CExclusionTree::ItemState(Child(m_root, "data.txt"))), 0);
    }

    // The exclusion file's name comes with the site document: one that leads out of its folder
    // ("../index.htm") names no exclusion file, and no command writes through it.
    void anExclusionFileNameWithAPathIsNoneAndNothingIsWritten() {
        QLineEdit* exclusionFile = m_page->findChildren<QLineEdit*>()[4];
        exclusionFile->selectAll();
        QTest::keyClicks(exclusionFile, "../index.htm");
        m_root = m_tree->topLevelItem(0);
        QTreeWidgetItem* sub = Child(m_root, "sub");
        sub->setExpanded(true);
        Select(Child(sub, "page.htm"));
        // Called on the tree directly, because the button is disabled and a click would prove
        // nothing. Seen from sub, the typed name would lead to the root's index.htm, whose content
        // must stay "x".
        m_tree->ExcludePermanently();
        QCOMPARE(ReadFile(*m_dir / "index.htm"), std::string("x"));
        QCOMPARE(int(CExclusionTree::ItemState(Child(m_root, "index.htm"))), 0);
        QVERIFY(!FindButton(m_page, "永久除外(&N)")->isEnabled());
    }

    void attributeButtonEditsThePermissionNumber() {
        int shown = -1;
        NextDialog answer([&shown](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>()->text().toInt();
            dialog->findChild<QLineEdit*>()->setText("600");
            FindButton(dialog, "OK")->click();
        });
        FindButton(m_page, "属性...")->click();
        QCOMPARE(shown, 644);
        QCOMPARE(m_page->findChildren<QLineEdit*>()[3]->text(), QString("600"));
        // The record has the new number at once, without leaving the page.
        QCOMPARE(m_sheet->Record().mirror.permissionNumber, 600);
    }

    void withoutALocalFolderNothingIsListedOrWritten() {
        // Leaving the tab and coming back makes the page read the cleared folder.
        m_sheet->Window()->findChild<QTabWidget*>()->setCurrentIndex(0);
        m_sheet->Record().mirror.localFolder.clear();
        m_sheet->Window()->findChild<QTabWidget*>()->setCurrentIndex(6);
        m_root = m_tree->topLevelItem(0);
        QCOMPARE(m_root->text(0), QString());
        QCOMPARE(m_root->childCount(), 0);
        QVERIFY(!FindButton(m_page, "追加(&A)...")->isEnabled());
    }

  private:
    // Uses a real mouse click so that the page reacts as it does to a person. The item has to be
    // visible: expand its parent first, or it has no rectangle to click.
    void Select(QTreeWidgetItem* item) {
        QVERIFY(item != nullptr);
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {},
                          m_tree->visualItemRect(item).center());
        QCOMPARE(m_tree->currentItem(), item);
    }

    std::unique_ptr<ScopedSettingsFile> m_settings;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<CSiteNew> m_sheet;
    // These three point into the sheet's widgets and own nothing.
    CSiteNewExclude* m_page = nullptr;
    CExclusionTree* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
};

QTEST_MAIN(SiteNewExcludeTest)
#include "site_new_exclude_test.moc"
