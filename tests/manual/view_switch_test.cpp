// Switching between the automatic and the manual view in the program itself: the frame hands
// its manual commands to the view, the session's log follows the view, and a logged-on view
// keeps the document and the view in place.
#include "../app/site_fixture.h"
#include "../ui/message_box_spy.h"
#include "app/sync_frame.h"
#include "app/veltrane_app.h"
#include "app/veltrane_doc.h"
#include "manual/ftp_view2.h"
#include "platform/settings_store.h"
#include "ui/command_ids.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>

class ViewSwitchTest : public QObject {
    Q_OBJECT
  private slots:
    void switchingWithAndWithoutASession() {
        ScopedSettingsFile settings;
        SettingsStore store;
        store.WriteInt("SyncProp", "EnableLoging", 0);
        FtpTestServer server;
        TempDir dir;
        QVERIFY(WriteTestSite(dir / "a.vlt", server, Local(dir.Path())));
        QVERIFY(WriteTestSite(dir / "b.vlt", server, Local(dir.Path())));
        CVeltraneApp app(store);
        MessageBoxSpy boxes;
        CSyncFrame& frame = app.Frame();
        QVERIFY(app.OpenDocumentFile(dir / "a.vlt"));
        frame.show();
        const auto enabled = [&frame](int id) {
            frame.UpdateCommandStates();
            return frame.Action(id)->isEnabled();
        };
        // The manual view's commands belong to it alone.
        QVERIFY(!frame.RunCommand(CmdReload));
        QVERIFY(frame.RunCommand(CmdManualView));
        auto* view = qobject_cast<FtpView2*>(frame.centralWidget());
        QVERIFY(view);
        QVERIFY(app.Doc().Site().Output() != nullptr);
        QVERIFY(enabled(CmdConnect));
        QVERIFY(!enabled(CmdDisconnect));
        QVERIFY(enabled(CmdAutoView));

        QVERIFY(frame.RunCommand(CmdConnect));
        QElapsedTimer waited;
        waited.start();
        while ((view->Busy() || !view->LoggedOn()) && waited.elapsed() < 20000)
            QTest::qWait(5);
        QVERIFY(view->LoggedOn());
        for (int id : {CmdAutoView, CmdSiteNew, CmdSiteOpen, CmdSiteEdit, CmdConnect})
            QVERIFY2(!enabled(id), QByteArray::number(id));
        QVERIFY(enabled(CmdDisconnect));
        QVERIFY(!app.OpenDocumentFile(dir / "b.vlt")); // a dropped document waits too
        QCOMPARE(app.Doc().PathName(), dir / "a.vlt");

        QVERIFY(frame.RunCommand(CmdDisconnect));
        waited.restart();
        while (view->Busy() && waited.elapsed() < 20000)
            QTest::qWait(5);
        QVERIFY(frame.RunCommand(CmdAutoView));
        QCOMPARE(frame.CurrentView(), int(CmdAutoView));
        QCOMPARE(app.Doc().Site().Output(), nullptr);
        QVERIFY(!enabled(CmdConnect));
        QVERIFY(!frame.RunCommand(CmdReload));
        QVERIFY(frame.RunCommand(CmdManualView));
        QCOMPARE(frame.centralWidget(), view);
    }
};

QTEST_MAIN(ViewSwitchTest)
#include "view_switch_test.moc"
