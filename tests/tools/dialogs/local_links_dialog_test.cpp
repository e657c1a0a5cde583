/*
 * Checks that the dialog shows a relative form for each local link and rewrites those that have
 * one. The page holds one link inside the site and one on a Windows drive, so a single conversion
 * covers both the success and the refusal.
 */
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "tools/local_links_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class LocalLinksDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void showsRelativeFormsAndConvertsTheChosenRows() {
        TempDir dir, settings;
        const std::string root = dir / "site";
        WriteFile(root + "/sub/p.htm", "<a href=\"file://" + root +
                                           "/index.htm\">t</a>\n"
                                           "<img src=\"file:///C:/pc/a.gif\">\n");
        SettingsStore store(settings / "settings.conf");
        CFindLocalLinkDlg dialog(root, std::nullopt, store);
        dialog.show();
        QTreeWidget* list = dialog.ResultList();
        QTRY_VERIFY(!dialog.Searching() && list->topLevelItemCount() == 2);
        // From sub/p.htm the site's index.htm is one folder up. That file is never created, so the
        // relative form follows from the paths alone.
        QCOMPARE(list->topLevelItem(0)->text(3), QString("../index.htm"));
        QVERIFY(list->topLevelItem(1)->text(3).startsWith("(変換不可"));
        list->selectAll();
        QStringList told;
        // Two boxes appear one after the other, so the timer repeats instead of firing once. The
        // visibility check keeps a box that is already closed from being recorded again.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    told << box->text();
                    box->buttons().first()->click();
                }
        });
        answer.start(10);
        dialog.ConvertSelected();
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0].contains("ドライブが異なる"));
        QCOMPARE(told[1], QString("1個のﾌｧｲﾙを相対ﾊﾟｽ変換しました。"));
        QCOMPARE(
            ReadFile(root + "/sub/p.htm"),
            std::string("<a href=\"../index.htm\">t</a>\n<img src=\"file:///C:/pc/a.gif\">\n"));
    }
};

QTEST_MAIN(LocalLinksDialogTest)
#include "local_links_dialog_test.moc"
