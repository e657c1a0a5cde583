/*
 * Starts a server as a child process, polling its port until it accepts a connection, and counts
 * logged commands by verb. The caller must end and reap a returned pid; after -1 no child is left
 * to reap.
 */
#include "support/server_process.h"

#include "support/loopback_port.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// "stor a.txt" gives "STOR"; with no space, find returns npos and the whole command is the verb.
std::string Verb(const std::string& command) {
    std::string verb = command.substr(0, command.find(' '));
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return verb;
}

} // namespace

pid_t StartServerProcess(const std::vector<std::string>& argv, int port, bool ownGroup) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (ownGroup)
            setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execv(args[0], args.data());
        _exit(127);
    }
    // Up to 250 rounds of 20 ms. A server that exits early is reaped here, ending the wait at
    // once.
    for (int waited = 0; pid > 0 && waited < 5000; waited += 20) {
        if (LoopbackAccepts(port))
            return pid;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid > 0) {
        // A negative pid signals the whole group, so processes the server forked into it end too.
        kill(ownGroup ? -pid : pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

int CountVerb(const std::vector<std::string>& commands, const std::string& verb) {
    const std::string wanted = Verb(verb);
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [&](const std::string& c) { return Verb(c) == wanted; }));
}
