/*
 * Decides whether a copy or deletion of the run may go ahead, asking the person only when that is
 * needed. BeginRun loads the switches and the time difference, SetInfo fills the one stored
 * question, and Ask answers for whatever question is stored. SetInfo therefore has to come before
 * each Ask, and BeginRun before both.
 */
#include "site/transfer_confirmation.h"

#include "ftp/file_entry.h"
#include "platform/settings_store.h"

#include <ctime>

namespace {

const std::string kNone = "(なし)";

std::string LocalTimeText(const char* format, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // strftime returns 0 when the text does not fit, which gives an empty string instead of unset
    // bytes.
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

} // namespace

void CTransferConfirmation::BeginRun(std::int32_t timeDifference) {
    m_timeDifference = timeDifference;
    m_yesToAll.fill(false);
    SettingsStore store;
    for (std::size_t i = 0; i < kConfirmSwitches.size(); ++i)
        m_switches[i] =
            store.ReadInt(kConfirmGroup, kConfirmSwitches[i].name, kConfirmSwitches[i].fallback);
}

void CTransferConfirmation::SetInfo(int kind, const std::string& localPath, const CFileEntry* local,
                                    const std::string& hostPath, const CFileEntry* host) {
    m_question.kind = kind;
    m_question.localPath = localPath;
    m_question.hostPath = hostPath;
    m_question.localName = local ? local->m_strName : kNone;
    m_question.localTime = local ? LocalTimeText("%Y/%m/%d %H:%M:%S", local->m_tLastWrite) : kNone;
    m_question.hostName = host ? host->m_strName : kNone;
    m_question.hostTimeListed =
        host ? LocalTimeText("補正前 %Y/%m/%d %H:%M:%S", host->m_tLastWrite) : kNone;
    // With a difference of 32400, a listed 21:00:00 shows here as 12:00:00.
    m_question.hostTimeCorrected =
        host
            ? LocalTimeText("%Y/%m/%d %H:%M:%S", std::time_t(host->m_tLastWrite) - m_timeDifference)
            : kNone;
}

Prompter::Answer CTransferConfirmation::Ask(Prompter* prompter) {
    const int kind = m_question.kind;
    // Kinds count from 1 and the arrays from 0: this check keeps `kind - 1` within 0..7, off the
    // AfterTrans switch at 8.
    if (kind < 1 || kind > 8)
        return Prompter::AnswerCancel;
    if (m_switches[kind - 1] == 0 || m_yesToAll[kind - 1])
        return Prompter::AnswerYes;
    if (!prompter)
        return Prompter::AnswerCancel;
    bool yesToAll = false;
    const Prompter::Answer answer = prompter->ConfirmTransfer(m_question, yesToAll);
    // Yes-to-all outranks the returned answer and holds for this kind until the next BeginRun.
    if (yesToAll) {
        m_yesToAll[kind - 1] = true;
        return Prompter::AnswerYes;
    }
    return answer == Prompter::AnswerYes || answer == Prompter::AnswerNo ? answer
                                                                         : Prompter::AnswerCancel;
}
