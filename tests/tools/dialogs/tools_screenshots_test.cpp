// Pictures of the tools' dialogs for the documentation, taken when VELTRANE_SCREENSHOT_DIR names
// a folder (run under a real display server, e.g. Xvfb with QT_QPA_PLATFORM=xcb).
#include "platform/settings_store.h"
#include "support/temp_dir.h"
#include "tools/broken_links_dialog.h"
#include "tools/katakana_dialog.h"
#include "tools/local_links_dialog.h"
#include "tools/unused_files_dialog.h"

#include <QTreeWidget>
#include <QtTest>

namespace {

QString ScreenshotDir() {
    return qEnvironmentVariable("VELTRANE_SCREENSHOT_DIR");
}

void MakeSite(const std::string& root) {
    WriteFile(root + "/index.html", "<a href=\"about/index.html\">会社案内</a>\n"
                                    "<a href=\"products.html\">製品</a>\n"
                                    "<img src=\"img/logo.png\"><img src=\"img/banner.gif\">\n");
    WriteFile(root + "/about/index.html", "<a href=\"../index.html\">トップ</a>\n"
                                          "<a href=\"history.html\">沿革</a>\n"
                                          "<a href=\"map/\">地図</a>\n");
    // The folder has no index file, so the link to map/ in about/index.html counts as broken.
    WriteFile(root + "/about/map/access.html", "x");
    WriteFile(root + "/products.html", "<a href=\"products/新製品.html\">新製品</a>\n"
                                       "<img src=\"/img/photo.jpg\">\n"
                                       "<a href=\"Index.html\">戻る</a>\n");
    WriteFile(root + "/img/logo.png", std::string(2400, 'x'));
    WriteFile(root + "/img/old-logo.png", std::string(5300, 'x'));
    WriteFile(root + "/img/banner.gif", std::string(800, 'x'));
    WriteFile(root + "/img/test.gif", std::string(120, 'x'));
    WriteFile(root + "/draft.html", std::string(1900, 'x'));
    // One file: link lies under the root and can be made relative; the other names a Windows drive
    // and cannot.
    WriteFile(root + "/news.html", "<h1>ﾆｭｰｽ</h1>\n<p>新しいﾍﾟｰｼﾞを公開しました。</p>\n"
                                   "<a href=\"file://" +
                                       root +
                                       "/img/banner.gif\">ﾊﾞﾅｰ</a>\n"
                                       "<img src=\"file:///C:/Users/taro/Pictures/photo.jpg\">\n");
    WriteFile(root + "/about/staff.txt", "担当: ﾔﾏﾀﾞ ﾀﾛｳ\n");
}

// The dialog on a site of its own, once its search has ended, with the first row selected.
template <typename Dialog> void Shoot(const QString& name) {
    // Locals are destroyed in reverse order, so the dialog goes before the store it was given and
    // before both folders.
    TempDir dir, settings;
    const std::string root = dir / "www.example.jp";
    MakeSite(root);
    SettingsStore store(settings / "settings.conf");
    std::unique_ptr<Dialog> dialog;
    // Chosen at compile time: a dialog that takes a SettingsStore gets one, and CFindUnusedDlg is
    // built without it. A plain if would not compile, because both calls would have to be valid
    // for each Dialog.
    if constexpr (std::is_constructible_v<Dialog, std::string, std::nullopt_t, SettingsStore&>)
        dialog = std::make_unique<Dialog>(root, std::nullopt, store);
    else
        dialog = std::make_unique<Dialog>(root, std::nullopt);
    dialog->resize(760, 460);
    dialog->show();
    // On failure the QtTest macros return from the enclosing function, so Shoot must return void
    // and no picture is saved from an unfinished search.
    QTRY_VERIFY(!dialog->Searching() && dialog->ResultList()->topLevelItemCount() > 0);
    dialog->ResultList()->topLevelItem(0)->setSelected(true);
    // Lets the event loop run so that the selection is painted before the picture is taken.
    QTest::qWait(200);
    // save returns false when the file cannot be written, for example when the folder does not
    // exist, and the test then fails.
    QVERIFY(dialog->grab().save(ScreenshotDir() + "/" + name));
}

} // namespace

class ToolsScreenshots : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls init before each test function, and a QSKIP here skips that function, so an
    // ordinary test run opens none of these dialogs.
    void init() {
        if (ScreenshotDir().isEmpty())
            QSKIP("VELTRANE_SCREENSHOT_DIR is not set");
    }
    void brokenLinks() { Shoot<CFindDisLinkDlg>("tools-broken-links.png"); }
    void katakana() { Shoot<CFindKatakanaDlg>("tools-katakana.png"); }
    void localLinks() { Shoot<CFindLocalLinkDlg>("tools-local-links.png"); }
    void unusedFiles() { Shoot<CFindUnusedDlg>("tools-unused-files.png"); }
};

QTEST_MAIN(ToolsScreenshots)
#include "tools_screenshots_test.moc"
