#pragma once

#include <QByteArray>
#include <QProcess>

namespace quintavo::test {

// A sound server a test starts: a child process that ends with the test (and
// with the test process, should that crash), and the environment variable
// that points this process's clients at it, put back when the server goes.
class ServerProcess : public QProcess {
public:
    explicit ServerProcess(const char* clientVariable);
    ~ServerProcess() override;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Points this process's clients at the server.
    void pointClientsAt(const QByteArray& value);

    // Ends the server (as a crash or a user would) and waits for its exit.
    void stop();

private:
    const char* clientVariable;
    QByteArray savedValue;
    bool hadValue;
};

} // namespace quintavo::test
