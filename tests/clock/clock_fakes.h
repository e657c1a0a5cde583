#pragma once

#include "ftp/prompter.h"
#include "platform/system_clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

inline constexpr std::int64_t kSecond = 1000000;

// A PC clock that answers the scripted readings first, then `now`; setting it records the
// value and, when allowed, moves `now` there. It never touches the machine's clock.
class FakeClock final : public SystemClock {
  public:
    std::int64_t NowMicros() const override {
        if (reads.empty())
            return now;
        const std::int64_t value = reads.front();
        reads.pop_front();
        return value;
    }
    SetResult SetMicros(std::int64_t micros) override {
        sets.push_back(micros);
        if (result == SetOk)
            now = micros;
        return result;
    }

    mutable std::deque<std::int64_t> reads;
    std::int64_t now = 0;
    SetResult result = SetOk;
    std::vector<std::int64_t> sets;
};

// The clock of the worked example: T1 100.000 and T4 100.010, then 110.006 once set. `first`
// goes before them (the before-transfer rule reads the clock once on its own).
inline FakeClock ExampleClock(std::optional<std::int64_t> first = {}) {
    FakeClock clock;
    if (first)
        clock.reads.push_back(*first);
    clock.reads.push_back(100 * kSecond);
    clock.reads.push_back(100 * kSecond + 10000);
    clock.now = 100 * kSecond + 10000;
    return clock;
}

// Records every message; Yes/No questions get `yesNo`, everything else OK.
class ScriptedPrompter final : public Prompter {
  public:
    struct Shown {
        std::string text;
        Icon icon;
        Buttons buttons;
    };

    Answer Message(const std::string& text, Icon icon, Buttons buttons) override {
        shown.push_back({text, icon, buttons});
        return buttons == YesNo ? yesNo : AnswerOk;
    }
    bool AskPassword(const std::string&, const std::string&, std::string&) override {
        ADD_FAILURE() << "unexpected password question";
        return false;
    }
    Answer ConfirmTransfer(const TransferQuestion&, bool&) override {
        ADD_FAILURE() << "unexpected transfer confirmation";
        return AnswerCancel;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Shown& s : shown)
            texts.push_back(s.text);
        return texts;
    }

    Answer yesNo = AnswerYes;
    std::vector<Shown> shown;
};
