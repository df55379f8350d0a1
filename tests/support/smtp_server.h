#pragma once

#include "support/script_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The local SMTP server of tests/support/smtp_server.py on 127.0.0.1, recording every message
// it accepts into a fresh folder of the temporary home.
class SmtpServer : public ScriptServer {
public:
    // options: the script's options, such as {"--auth", "user:password"} or {"--silent"}.
    explicit SmtpServer(const QStringList& options = {});

    int MessageCount() const;
    QByteArray Message(int number) const;   // as received, from 1
    QStringList Envelope(int number) const; // the sender, then the recipients

private:
    SmtpServer(const QString& folder, const QStringList& options);
    QString folder_;
};

// A self-signed certificate and key for "localhost" in the folder (made with openssl);
// false when they could not be made.
bool MakeSelfSignedCertificate(const QString& certificate, const QString& key);

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort();

} // namespace TestSupport
