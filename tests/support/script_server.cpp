#include "support/script_server.h"

#include <QFileInfo>

namespace TestSupport {

ScriptServer::ScriptServer(const QString& script, const QStringList& arguments)
{
    // Debian's own interpreter carries the packaged modules (aiosmtpd) even when another
    // python3 comes first on the path.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python,
                   QStringList{QStringLiteral(TANDREVO_SOURCE_DIR "/tests/support/") + script} +
                       arguments);
    if (!process_.waitForStarted(30000))
        return;
    // The first line is the port; a loaded machine may take a while to start the interpreter.
    while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
    }
    if (process_.canReadLine())
        port_ = QString::fromLatin1(process_.readLine()).trimmed().toInt();
}

ScriptServer::~ScriptServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

} // namespace TestSupport
