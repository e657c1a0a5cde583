#pragma once

#include <string>
#include <sys/types.h>

// A relay on 127.0.0.1 in front of a test server, as a host slow to take more logons: the first
// `atOnce` connections go through at once (the check that the relay is up counts as one), each
// later one waits, unanswered, until a file matching the glob `pattern` exists. Killed with the
// test.
class GateRelay {
  public:
    GateRelay(int targetPort, int atOnce, const std::string& pattern);
    ~GateRelay();
    GateRelay(const GateRelay&) = delete;
    GateRelay& operator=(const GateRelay&) = delete;

    bool Started() const { return m_pid > 0; }
    int Port() const { return m_port; }

  private:
    int m_port;
    pid_t m_pid;
};
