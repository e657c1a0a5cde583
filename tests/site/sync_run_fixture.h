#pragma once

// A site mirroring a temporary local folder to the folder /www of a test server, run on its
// worker as the views run it, with every question answered from a script.
#include "site/sync_ftp_site.h"

#include "platform/settings_store.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

// Answers every question from a script and remembers what was asked.
class RunPrompter : public Prompter {
  public:
    Answer Message(const std::string& text, Icon, Buttons buttons) override {
        std::lock_guard lock(m_mutex);
        messages.push_back(text);
        return buttons == Ok ? AnswerOk : messageAnswer;
    }
    bool AskPassword(const std::string&, const std::string&, std::string&) override {
        return false;
    }
    // onConfirm is called with m_mutex held: a callback that blocks holds up other questions, and
    // one that asks through this prompter on the same thread would deadlock.
    Answer ConfirmTransfer(const TransferQuestion& question, bool& yesToAll) override {
        std::lock_guard lock(m_mutex);
        yesToAll = false;
        kinds.push_back(question.kind);
        if (onConfirm)
            onConfirm();
        return confirmAnswer;
    }
    std::vector<std::string> messages;
    std::vector<int> kinds;
    Answer messageAnswer = AnswerYes;
    Answer confirmAnswer = AnswerYes;
    std::function<void()> onConfirm;

  private:
    std::mutex m_mutex;
};

class LogLines : public SessionOutput {
  public:
    // Stays 0, and RemoveFirstLine does nothing, so lines keeps all that was appended.
    int LineCount() const override { return 0; }
    void RemoveFirstLine() override {}
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    void SetProgress(int) override {
        if (onProgress)
            onProgress();
    }
    void SetRateText(const std::string&) override {}
    void SetCaption(const std::string&) override {}
    std::vector<std::string> lines;
    std::function<void()> onProgress;
};

// A negative count makes the file newer: -120 moves its time two minutes ahead.
inline void Age(const std::string& path, int seconds) {
    const auto when = std::filesystem::last_write_time(path) - std::chrono::seconds(seconds);
    std::filesystem::last_write_time(path, when);
}

// The local files of `local` whose time, to the second, is not that of their copy in `host`:
// what the time adjustment after a copy missed.
inline std::vector<std::string> TimesApart(const std::string& local, const std::string& host) {
    namespace fs = std::filesystem;
    const auto seconds = [](const fs::path& path) {
        return std::chrono::floor<std::chrono::seconds>(
                   fs::last_write_time(path).time_since_epoch())
            .count();
    };
    std::vector<std::string> apart;
    for (const auto& entry : fs::recursive_directory_iterator(local)) {
        const fs::path copy = fs::path(host) / fs::relative(entry.path(), local);
        if (entry.is_regular_file() && fs::exists(copy) && seconds(entry.path()) != seconds(copy))
            apart.push_back(entry.path().string());
    }
    return apart;
}

class SyncRunTest : public ::testing::Test {
  public:
    explicit SyncRunTest(const FtpTestServer::Options& options = {}) : m_server(options) {}

    void SetUp() override {
        ASSERT_TRUE(m_server.Started()) << m_server.Error();
        // Files deleted locally then land in share/Trash under m_trash, where a test can find
        // them.
        setenv("XDG_DATA_HOME", (m_trash / "share").c_str(), 1);
        m_server.Configure(m_site);
        m_site.Mirror().localFolder = m_local.Path();
        m_site.Mirror().hostFolder = "/www";
        // Given directly: no probe upload, and no listing after uploads.
        m_site.Mirror().timeDifference = "+0.0";
        std::filesystem::create_directory(Host(""));
    }

    std::string Host(const std::string& relative) const {
        return m_server.Root() + "/www/" + relative;
    }
    std::string Local(const std::string& relative) const { return m_local / relative; }

    // Returns -100 if Start refused. Messages and commands are cleared first and so belong to this
    // run, while kinds and lines go on growing from run to run.
    std::int32_t RunOnce() {
        m_prompter.messages.clear();
        m_server.ClearCommands();
        SyncEnvironment environment{&m_prompter, &m_output, {}, m_delHostFirst, m_connections};
        if (!m_site.Start(environment))
            return -100;
        while (!m_site.WorkerEnded())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_site.ExitCode();
    }

  public:
    ScopedSettingsFile m_settings;
    FtpTestServer m_server;
    TempDir m_local, m_trash;
    RunPrompter m_prompter;
    LogLines m_output;
    bool m_delHostFirst = false;
    int m_connections = 1;
    // Declared last and so destroyed first: its destructor waits for the worker, which may still
    // use the prompter, the output and the server.
    CSyncFtpSite m_site;
};
