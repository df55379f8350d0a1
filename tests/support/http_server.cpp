#include "support/http_server.h"

namespace TestSupport {

HttpServer::HttpServer(const QString& root)
{
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(TANDREVO_SOURCE_DIR "/tests/support/http_server.py"), root});
    if (!process_.waitForStarted(30000))
        return;
    // The first line is the port; a loaded machine may take a while to start the interpreter.
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    if (process_.canReadLine())
        port_ = QString::fromLatin1(process_.readLine()).trimmed().toInt();
}

HttpServer::~HttpServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QString HttpServer::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

} // namespace TestSupport
