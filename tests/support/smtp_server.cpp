/*
 * Starts the Python SMTP script on a folder of its own, then reads back what the script recorded
 * there: each accepted message as a numbered .eml file and its envelope as a numbered .envelope
 * file. Two helpers sit beside it: one makes a certificate with openssl, the other finds a port
 * that nothing listens on.
 */
#include "support/smtp_server.h"

#include "support/file_bytes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QTcpServer>

namespace TestSupport {

namespace {

QString FreshFolder()
{
    // The counter gives each server in the process a folder name of its own (smtp-1, smtp-2 and so
    // on), so a second server never counts the first one's messages.
    static int count = 0;
    return MakeFolder(QStringLiteral("smtp-%1").arg(++count));
}

} // namespace

SmtpServer::SmtpServer(const QStringList& options) : SmtpServer(FreshFolder(), options) {}

SmtpServer::SmtpServer(const QString& folder, const QStringList& options)
    : ScriptServer(QStringLiteral("smtp_server.py"), QStringList{folder} + options), folder_(folder)
{
}

int SmtpServer::MessageCount() const
{
    return QDir(folder_).entryList({QStringLiteral("*.eml")}, QDir::Files).size();
}

QByteArray SmtpServer::Message(int number) const
{
    return ReadBytes(QStringLiteral("%1/%2.eml").arg(folder_).arg(number));
}

QStringList SmtpServer::Envelope(int number) const
{
    const QString text =
        QString::fromUtf8(ReadBytes(QStringLiteral("%1/%2.envelope").arg(folder_).arg(number)));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool MakeSelfSignedCertificate(const QString& certificate, const QString& key)
{
    return Run(QStringLiteral("openssl"),
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
                key, "-out", certificate}) == 0;
}

int ClosedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace TestSupport
