/*
 * Checks when CTransferConfirmation puts a question to the user and what that question contains.
 * BeginRun reads the switches and takes the time difference, SetInfo describes the next operation,
 * and Ask either answers Yes by itself or passes the question to the prompter. The tests use a
 * prompter with preset answers and count the questions that reach it.
 */
#include "site/transfer_confirmation.h"

#include "ftp/file_entry.h"
#include "platform/settings_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives the preset answer and keeps a copy of every transfer question, so the size of the list
// tells whether an answer came from here or from the confirmation itself.
class ScriptedPrompter : public Prompter {
  public:
    Answer Message(const std::string&, Icon, Buttons) override { return AnswerOk; }
    bool AskPassword(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override {
        asked.push_back(question);
        yesToAll = nextYesToAll;
        return next;
    }
    std::vector<TransferQuestion> asked;
    Answer next = AnswerYes;
    bool nextYesToAll = false;
};

TEST(TransferConfirmation, SwitchedOffKindsAreYesWithoutAsking) {
    ScopedSettingsFile settings;
    ScriptedPrompter prompter;
    CTransferConfirmation confirmation;
    confirmation.BeginRun(0);
    // Defaults: host deletions and uploads are not asked, downloads and local deletions are.
    confirmation.SetInfo(CTransferConfirmation::DeleteHostFile, "/l", nullptr, "/h", nullptr);
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerYes);
    EXPECT_TRUE(prompter.asked.empty());
    confirmation.SetInfo(CTransferConfirmation::DeleteLocalFile, "/l", nullptr, "/h", nullptr);
    // A switched-off kind also ends in Yes, so only a No proves that the prompter's answer is
    // handed back.
    prompter.next = Prompter::AnswerNo;
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerNo);
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Nobody to ask: nothing is deleted without consent.
    EXPECT_EQ(confirmation.Ask(nullptr), Prompter::AnswerCancel);
}

TEST(TransferConfirmation, YesToAllHoldsForItsKindUntilTheNextRun) {
    ScopedSettingsFile settings;
    ScriptedPrompter prompter;
    CTransferConfirmation confirmation;
    confirmation.BeginRun(0);
    prompter.nextYesToAll = true;
    confirmation.SetInfo(CTransferConfirmation::CopyFileToLocal, "/l", nullptr, "/h", nullptr);
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerYes);
    prompter.nextYesToAll = false;
    // From here on the prompter would say No, so the Yes that follows can only be the remembered
    // one.
    prompter.next = Prompter::AnswerNo;
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerYes);
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Folders are a kind of their own: the Yes to all given for files does not cover them.
    confirmation.SetInfo(CTransferConfirmation::CopyDirToLocal, "/l", nullptr, "/h", nullptr);
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerNo);
    confirmation.BeginRun(0);
    confirmation.SetInfo(CTransferConfirmation::CopyFileToLocal, "/l", nullptr, "/h", nullptr);
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerNo);
    // One question for the first file, one for the folder, and one for the file after the new run
    // dropped the remembered answer.
    EXPECT_EQ(prompter.asked.size(), 3u);
}

TEST(TransferConfirmation, ReadsSwitchesAtEachRunAndFillsBothColumns) {
    ScopedSettingsFile settings;
    {
        // The switches have to be written before BeginRun, which is where they are read.
        SettingsStore store;
        store.WriteInt("SyncProp/Confirm", "DeleteHostFile", 1);
        store.WriteInt("SyncProp/Confirm", "AfterTrans", 1);
    }
    CTransferConfirmation confirmation;
    confirmation.BeginRun(3600);
    EXPECT_TRUE(confirmation.ReportAfterTransfer());
    CFileEntry host;
    host.m_strName = "a.htm";
    host.m_tLastWrite = std::time_t(1700000000);
    confirmation.SetInfo(CTransferConfirmation::DeleteHostFile, "/l", nullptr, "/h", &host);
    const TransferQuestion first = confirmation.Question();
    EXPECT_EQ(first.localName, "(なし)");
    EXPECT_EQ(first.localTime, "(なし)");
    EXPECT_EQ(first.hostName, "a.htm");
    // A result of 0 from rfind means the text starts with this prefix. The time lies in November
    // 2023 in every time zone, so the year begins with 20 wherever the test runs.
    EXPECT_EQ(first.hostTimeListed.rfind("補正前 20", 0), 0u) << first.hostTimeListed;
    // The 3600 seconds given to BeginRun must show up in the corrected time. Only a change is
    // checked, not its direction.
    EXPECT_NE(first.hostTimeCorrected, first.hostTimeListed.substr(std::string("補正前 ").size()));
    ScriptedPrompter prompter;
    // By default this kind is answered without asking; the stored switch now brings the question
    // up.
    EXPECT_EQ(confirmation.Ask(&prompter), Prompter::AnswerYes);
    EXPECT_EQ(prompter.asked.size(), 1u);
    // Without a host entry right after one with it, every host field is "(なし)" again.
    confirmation.SetInfo(CTransferConfirmation::DeleteLocalFile, "/l", &host, "/h", nullptr);
    EXPECT_EQ(confirmation.Question().hostName, "(なし)");
    EXPECT_EQ(confirmation.Question().hostTimeListed, "(なし)");
    EXPECT_EQ(confirmation.Question().hostTimeCorrected, "(なし)");
}

} // namespace
