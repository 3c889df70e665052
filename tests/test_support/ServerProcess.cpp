/*
 * Wraps a sound server child process and the environment variable that points clients at it. The
 * constructor saves the variable's earlier value and asks the kernel to send SIGTERM to the child
 * if this process dies. The destructor stops the server and puts the variable back, or unsets it.
 */
#include "ServerProcess.h"

#include <csignal>
#include <sys/prctl.h>

namespace quintavo::test {

namespace {

constexpr int stopLimitMilliseconds = 15'000;

} // namespace

ServerProcess::ServerProcess(const char* clientVariable)
    : clientVariable(clientVariable), savedValue(qgetenv(clientVariable)),
      hadValue(qEnvironmentVariableIsSet(clientVariable)) {
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

ServerProcess::~ServerProcess() {
    stop();
    if (hadValue)
        qputenv(clientVariable, savedValue);
    else
        qunsetenv(clientVariable);
}

void ServerProcess::pointClientsAt(const QByteArray& value) {
    qputenv(clientVariable, value);
}

void ServerProcess::stop() {
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    // If the server ignores SIGTERM for 15 s, it is killed, so that `stop` always returns.
    if (!waitForFinished(stopLimitMilliseconds)) {
        kill();
        waitForFinished(stopLimitMilliseconds);
    }
}

} // namespace quintavo::test
