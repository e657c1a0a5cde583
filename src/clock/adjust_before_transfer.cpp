/*
 * Decides before a transfer whether the clock is due for adjustment, and lets a failed adjustment
 * stop the transfer only if the person agrees.
 */
#include "clock/adjust_before_transfer.h"

#include "clock/clock_adjust.h"
#include "clock/ntp_adjust_settings.h"
#include "ftp/prompter.h"
#include "platform/system_clock.h"

bool AdjustBeforeTransfer(Prompter& prompter, SystemClock& clock, SettingsStore& store,
                          const std::function<void(const std::string&)>& log, std::uint16_t port) {
    CNtpAdjustSettings settings;
    settings.Read(store);
    // With Span 3600 and a last adjustment at 1000, a clock reading 4599 skips the adjustment and
    // 4600 runs it.
    if (!settings.m_bEnable || clock.NowSeconds() - settings.m_tLastAdjustTime < settings.m_nSpan)
        return true;
    double offset = 0;
    if (Adjust(prompter, clock, store, offset, port)) {
        log(AdjustResultText(offset));
        return true;
    }
    return prompter.Message("転送を続けますか？", Prompter::Question, Prompter::YesNo) ==
           Prompter::AnswerYes;
}
