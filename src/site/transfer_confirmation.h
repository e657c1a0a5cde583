#pragma once

#include "ftp/prompter.h"

#include <array>
#include <cstdint>
#include <string>

class CFileEntry;

inline constexpr char kConfirmGroup[] = "SyncProp/Confirm";

// The stored switches (1 = ask) in kind order, then the end-of-transfer report.
struct ConfirmSwitch {
    const char* name;
    std::int32_t fallback;
};
inline constexpr std::array<ConfirmSwitch, 9> kConfirmSwitches{{{"CopytoFile", 0},
                                                                {"CopytoDir", 0},
                                                                {"CopyfromFile", 1},
                                                                {"CopyfromDir", 1},
                                                                {"DeleteLocalFile", 1},
                                                                {"DeleteLocalDir", 1},
                                                                {"DeleteHostFile", 0},
                                                                {"DeleteHostDir", 0},
                                                                {"AfterTrans", 0}}};

// The run's question before each copy or deletion. It asks only when the person wants to be
// asked about that kind of operation (SyncProp/Confirm) and has not answered "すべてはい(&A)"
// for it earlier in the run.
class CTransferConfirmation {
  public:
    enum Kind {
        CopyFileToHost = 1,
        CopyDirToHost,
        CopyFileToLocal,
        CopyDirToLocal,
        DeleteLocalFile,
        DeleteLocalDir,
        DeleteHostFile,
        DeleteHostDir
    };

    // At the start of each run: keeps the time difference (host times are shown corrected by
    // it), forgets every yes-to-all answer and reads the switches from the settings store.
    void BeginRun(std::int32_t timeDifference);
    // A missing entry shows "(なし)" in each of its side's fields.
    void SetInfo(int kind, const std::string& localPath, const CFileEntry* local,
                 const std::string& hostPath, const CFileEntry* host);
    // AnswerYes, AnswerNo or AnswerCancel (abort). With nobody to ask (no prompter) a question
    // that has to be asked is an abort: nothing is copied or deleted without consent.
    Prompter::Answer Ask(Prompter* prompter);

    // Whether the end of a run is reported (AfterTrans).
    bool ReportAfterTransfer() const { return m_switches[8] != 0; }
    const TransferQuestion& Question() const { return m_question; }

  private:
    std::int32_t m_timeDifference = 0;
    // CopytoFile .. DeleteHostDir, then AfterTrans.
    std::array<std::int32_t, 9> m_switches{0, 0, 1, 1, 1, 1, 0, 0, 0};
    std::array<bool, 8> m_yesToAll{};
    TransferQuestion m_question;
};
