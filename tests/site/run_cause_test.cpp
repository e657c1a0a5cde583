// A failed run keeps the failure that ended it, so that the command line can say why.
#include "site/sync_run_fixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CauseRun {
    const char* name;
    std::vector<std::string> faults;
    bool wrongPassword;
    SyncRunEnd end;
    FtpCause cause;
    const char* textBeginning;
    int connections = 1;
};

void PrintTo(const CauseRun& run, std::ostream* out) {
    *out << run.name;
}

FtpTestServer::Options OptionsOf(const CauseRun& run) {
    FtpTestServer::Options options;
    for (const std::string& fault : run.faults)
        options.Fault(fault);
    return options;
}

class RunCauseTest : public SyncRunTest, public ::testing::WithParamInterface<CauseRun> {
  protected:
    RunCauseTest() : SyncRunTest(OptionsOf(GetParam())) {}
};

// The master holds a file to upload; the host a file the mirror deletes.
TEST_P(RunCauseTest, TheRunKeepsWhatEndedIt) {
    WriteFile(Local("new.bin"), std::string(20000, 'n'));
    WriteFile(Host("old.txt"), "old");
    if (GetParam().wrongPassword)
        m_site.Connection().password = m_server.WrongPassword();
    m_connections = GetParam().connections;
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_EQ(m_site.RunEnd(), GetParam().end);
    const FtpResult cause = m_site.RunCause();
    EXPECT_EQ(static_cast<int>(cause.cause), static_cast<int>(GetParam().cause)) << cause.text;
    EXPECT_EQ(cause.text.rfind(GetParam().textBeginning, 0), 0u) << cause.text;

    // The next run starts without the last one's cause.
    m_site.Connection().password = m_server.Password();
    WriteFile(Local("old.txt"), "old");
    if (GetParam().faults.empty()) {
        EXPECT_NE(RunOnce(), 0);
        EXPECT_TRUE(m_site.RunCause());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RunCauseTest,
    ::testing::Values(
        CauseRun{
            "WrongPassword", {}, true, SyncRunEnd::LogonFailed, FtpCause::LogonRefused, "530 "},
        CauseRun{"DroppedUpload",
                 {"cut:STOR:1000:0"},
                 false,
                 SyncRunEnd::Failed,
                 FtpCause::ConnectionLost,
                 ""},
        // The file fails on the transfer pool's connection and is finished on the walk's.
        CauseRun{"DroppedUploadOnTwoConnections",
                 {"cut:STOR:1000:0"},
                 false,
                 SyncRunEnd::Failed,
                 FtpCause::ConnectionLost,
                 "",
                 2},
        CauseRun{"RefusedDelete",
                 {"reply:DELE:550"},
                 false,
                 SyncRunEnd::Failed,
                 FtpCause::Refused,
                 "550 Fault injected."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
