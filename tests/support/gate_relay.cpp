/*
 * Runs the relay script under python3 as a child process and ends that child with the object.
 */
#include "support/gate_relay.h"

#include "support/loopback_port.h"
#include "support/server_process.h"

#include <csignal>
#include <sys/wait.h>

// The members are initialized in declaration order, so m_port is set before the command line names
// it.
GateRelay::GateRelay(int targetPort, int atOnce, const std::string& pattern)
    : m_port(FreeLoopbackPort()),
      m_pid(StartServerProcess(
          {"/usr/bin/python3", std::string(VELTRANE_SOURCE_DIR) + "/tests/support/gate_relay.py",
           std::to_string(m_port), std::to_string(targetPort), std::to_string(atOnce), pattern},
          m_port, false)) {}

GateRelay::~GateRelay() {
    if (m_pid <= 0)
        return;
    // SIGKILL cannot be ignored, so the waitpid below returns and leaves no zombie.
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}
