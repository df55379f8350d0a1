#pragma once

#include "support/script_server.h"

#include <QString>

namespace TestSupport {

// The local HTTP server of tests/support/http_server.py, serving a folder on 127.0.0.1.
class HttpServer : public ScriptServer {
public:
    explicit HttpServer(const QString& root)
        : ScriptServer(QStringLiteral("http_server.py"), {root})
    {
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }
};

} // namespace TestSupport
