#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

// A server script of tests/support/ run by python3 on 127.0.0.1; the script prints its port on
// its first line. Killed when the object goes.
class ScriptServer {
public:
    ScriptServer(const QString& script, const QStringList& arguments);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    bool IsRunning() const { return port_ > 0; }
    int Port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace TestSupport
