#pragma once

// Runs a built program of this project and collects what it wrote and its exit status.

#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

// A built program of this project started in the background, its output kept in files; killed
// when still running at the end. `environment` ("NAME=value" entries) replaces this process's
// own when given.
class ChildProgram {
  public:
    ChildProgram(const std::string& name, const std::vector<std::string>& args,
                 const std::vector<std::string>* environment = nullptr) {
        const std::string program = std::string(VELTRANE_PROGRAM_DIR) + "/" + name;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string out = m_dir / "stdout", err = m_dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<char*> envp;
        if (environment) {
            for (const std::string& entry : *environment)
                envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
        }
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(),
                        environment ? envp.data() : environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProgram() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    void Signal(int number) const { ::kill(m_pid, number); }
    // The exit status, or -1 when it has not ended within `limit` (or ended by a signal).
    int Wait(std::chrono::milliseconds limit) {
        if (m_pid <= 0)
            return -1;
        for (const auto end = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Out() const { return ReadFile(m_dir / "stdout"); }
    std::string Err() const { return ReadFile(m_dir / "stderr"); }
    // What it wrote so far, standard output first.
    std::string Output() const { return Out() + Err(); }

  private:
    TempDir m_dir;
    pid_t m_pid = -1;
    bool m_reaped = false;
};

struct ProgramResult {
    int exitCode = -1;
    std::string out, err;
};

inline ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                                const std::vector<std::string>* environment = nullptr) {
    ChildProgram child(name, args, environment);
    ProgramResult result;
    result.exitCode = child.Wait(std::chrono::minutes(10));
    result.out = child.Out();
    result.err = child.Err();
    return result;
}

inline ProgramResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment) {
    return RunProgram(name, args, &environment);
}
