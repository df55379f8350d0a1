#pragma once

#include <QProcess>
#include <QString>

namespace TestSupport {

// The local HTTP server of tests/support/http_server.py, serving a folder on 127.0.0.1.
class HttpServer {
public:
    explicit HttpServer(const QString& root);
    ~HttpServer();
    bool IsRunning() const { return port_ > 0; }
    int Port() const { return port_; }
    QString Address() const;  // http://127.0.0.1:<port>

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace TestSupport
