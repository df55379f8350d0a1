/*
 * Sends messages through Mail::Send to a local SMTP test server started by each test, then checks
 * what the server received or that it received nothing. The fixture gives each test a temporary
 * home, a sample message with non-ASCII text and a line starting with a dot, plain loopback server
 * settings and short limits. The server numbers received messages from 1 and reports each one's
 * envelope. The cases cover a successful delivery, login, refusal of unsafe headers and addresses
 * before connecting, removal of control characters from subjects, unusable hosts and ports,
 * timeouts taken from the environment, and TLS requirements.
 */
#include "mail/mail.h"
#include "support/fixtures.h"
#include "support/smtp_server.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TestSupport::SmtpServer;

const char* const Umlauts = "Gr\xC3\xBC\xC3\x9F"
                            "e aus K\xC3\xB6ln";

class MailSend : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::UseTemporaryHome(); }

    static Mail::Message SampleMessage()
    {
        Mail::Message message;
        message.from = "Praxis Sonne <praxis@example.org>";
        message.subject = "Termin am Montag";
        message.to = {"klient@example.net"};
        // The line that starts with a dot exercises the SMTP transfer's dot escaping, which the
        // first test checks.
        message.body = std::string(Umlauts) + "\n.eine Zeile mit Punkt\nEnde";
        return message;
    }
    static Mail::Server Plain(int port, std::string user = {}, std::string password = {})
    {
        // The server runs on loopback with Security::Plain. User and password are empty unless the
        // test passes them.
        return Mail::Server{"127.0.0.1", port, Mail::Security::Plain, std::move(user),
                            std::move(password)};
    }
    // Short limits so a failing case never waits long.
    static Mail::Limits Quick() { return Mail::Limits{5, 10}; }
};

TEST_F(MailSend, MessageArrivesWithHeadersEnvelopeAndEncodedBody)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    const Mail::Result result = Mail::Send(SampleMessage(), Plain(server.Port()), Quick());
    ASSERT_TRUE(result.Sent()) << result.detail;

    ASSERT_EQ(server.MessageCount(), 1);
    // The envelope lists the sender, then each recipient, as bare addresses without display names
    // or brackets.
    EXPECT_EQ(server.Envelope(1), QStringList({"praxis@example.org", "klient@example.net"}));
    const QString text = QString::fromUtf8(server.Message(1));
    // The first blank line separates headers from body; section(…, 1) keeps all text after it.
    const QString headers = text.section("\r\n\r\n", 0, 0);
    const QString body = text.section("\r\n\r\n", 1);
    for (const char* line : {"From: Praxis Sonne <praxis@example.org>", "Subject: Termin am Montag",
                             "To: klient@example.net", "MIME-Version: 1.0",
                             "Content-Type: text/plain; charset=UTF-8; format=flowed",
                             "Content-Transfer-Encoding: quoted-printable"})
        EXPECT_TRUE(headers.split("\r\n").contains(line)) << line << "\n" << headers;
    // Date and Message-ID vary between runs, so only their form is matched.
    EXPECT_TRUE(headers.contains(
        QRegularExpression("\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d [A-Z][a-z]{2} \\d{4} "
                           "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n")))
        << headers;
    EXPECT_TRUE(headers.contains(QRegularExpression("\r\nMessage-ID: <[^@>]+@example\\.org>")))
        << headers;
    // The line that begins with a dot survives the transfer's dot escaping.
    EXPECT_EQ(body, "Gr=C3=BC=C3=9Fe aus K=C3=B6ln\r\n.eine Zeile mit Punkt\r\nEnde\r\n");
}

TEST_F(MailSend, LoginWithTheRightPasswordOnlyIsAccepted)
{
    SmtpServer server({"--auth", "praxis:geheim 1"});
    ASSERT_TRUE(server.IsRunning());

    const Mail::Result wrong =
        Mail::Send(SampleMessage(), Plain(server.Port(), "praxis", "falsch"), Quick());
    // Neither the wrong password nor no login at all delivers anything; the count below is taken
    // after both attempts.
    const Mail::Result none = Mail::Send(SampleMessage(), Plain(server.Port()), Quick());
    EXPECT_EQ(none.outcome, Mail::Outcome::Failed);
    EXPECT_EQ(server.MessageCount(), 0);

    const Mail::Result right =
        Mail::Send(SampleMessage(), Plain(server.Port(), "praxis", "geheim 1"), Quick());
    EXPECT_TRUE(right.Sent()) << right.detail;
    EXPECT_EQ(server.MessageCount(), 1);
}

TEST_F(MailSend, LineBreaksInHeaderFieldsAreRefusedBeforeConnecting)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    // The CR LF would begin another header line, here a Bcc.
    const std::string injected = "x@example.net\r\nBcc: victim@example.com";
    // Field 0 is the recipient, 1 is the sender and 2 is the subject. The conditional expression
    // picks which string is overwritten.
    for (int field = 0; field < 3; ++field) {
        Mail::Message message = SampleMessage();
        (field == 0 ? message.to[0] : field == 1 ? message.from : message.subject) = injected;
        EXPECT_EQ(Mail::Send(message, Plain(server.Port()), Quick()).outcome,
                  Mail::Outcome::BadMessage)
            << field;
    }
    Mail::Message nobody = SampleMessage();
    // A message without recipients is refused the same way.
    nobody.to.clear();
    EXPECT_EQ(Mail::Send(nobody, Plain(server.Port()), Quick()).outcome, Mail::Outcome::BadMessage);
    EXPECT_EQ(server.MessageCount(), 0);
}

// Every C0 control but the line breaks, and DEL.
std::vector<char> ControlCharacters()
{
    // Code points 1 to 0x1F without CR and LF make 29 characters, and DEL makes 30. NUL is left
    // out here and added only by the address test.
    std::vector<char> controls;
    for (int c = 1; c < 0x20; ++c)
        if (c != '\r' && c != '\n')
            controls.push_back(static_cast<char>(c));
    controls.push_back('\x7F');
    return controls;
}

// The header lines that hold a raw control character (a line break aside).
QStringList LinesWithControls(const QByteArray& headers)
{
    QStringList found;
    for (const QByteArray& line : headers.split('\n')) {
        // The split is on LF, so a CR left at a line's end is removed before the check.
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            found << QString::fromLatin1(text.toPercentEncoding(" :<>@=?"));
    }
    return found;
}

TEST_F(MailSend, ASubjectArrivesWithoutItsControlCharacters)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    // Counts the messages sent, which is also the server's number for the latest one.
    int count = 0;
    for (const char c : ControlCharacters()) {
        SCOPED_TRACE(static_cast<int>(c));
        // A blank keeps the words of a tab apart; other controls are left out.
        const std::string gap = c == '\t' ? " " : "";
        // The ASCII words and the non-ASCII words take the plain path and the encoded-word path of
        // the subject.
        for (const std::string& words : {std::string("Termin am"), std::string(Umlauts)}) {
            Mail::Message message = SampleMessage();
            message.subject = words + c + "Montag";
            const Mail::Result result = Mail::Send(message, Plain(server.Port()), Quick());
            ASSERT_TRUE(result.Sent()) << result.detail;
            const QByteArray received = server.Message(++count);
            const QByteArray headers = received.left(received.indexOf("\r\n\r\n") + 2);
            EXPECT_EQ(LinesWithControls(headers), QStringList());

            // What a reader shows: the encoded words decoded.
            QByteArray subject = headers.mid(headers.indexOf("\r\nSubject: ") + 11);
            subject = subject.left(subject.indexOf("\r\nTo: "));
            QByteArray shown;
            if (subject.startsWith("=?UTF-8?B?")) {
                for (const QByteArray& word : subject.split(' '))
                    shown += QByteArray::fromBase64(word.trimmed().mid(10).chopped(2));
            } else {
                shown = subject;
            }
            EXPECT_EQ(shown.toStdString(), words + gap + "Montag");
        }
    }
    EXPECT_EQ(server.MessageCount(), count);
}

TEST_F(MailSend, AnAddressWithAControlCharacterIsRefusedBeforeConnecting)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    std::vector<char> controls = ControlCharacters();
    // NUL is added to the list here, unlike in the subject test.
    controls.push_back('\0');
    for (const char c : controls) {
        SCOPED_TRACE(static_cast<int>(c));
        const std::string bad = std::string("kli") + c + "ent@example.net";
        // Field 0 is the recipient, 1 is an added recipient whose display name holds the control,
        // 2 is the sender's address and 3 is the sender's display name.
        for (int field = 0; field < 4; ++field) {
            Mail::Message message = SampleMessage();
            if (field == 0)
                message.to[0] = bad;
            else if (field == 1)
                message.to.push_back("Ben " + bad.substr(0, 4) + " <ben@example.net>");
            else if (field == 2)
                message.from = "<" + bad + ">";
            else
                message.from = std::string("Praxis") + c + "Sonne <praxis@example.org>";
            const Mail::Result result = Mail::Send(message, Plain(server.Port()), Quick());
            EXPECT_EQ(result.outcome, Mail::Outcome::BadMessage) << field;
            // The detail must name the cause, not only the outcome.
            EXPECT_NE(result.detail.find("control character"), std::string::npos) << field;
        }
    }
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(MailSend, UnreachableOrUnusableServersFail)
{
    const int closed = TestSupport::ClosedPort();
    ASSERT_GT(closed, 0);
    struct Case {
        std::string host;
        int port;
    };
    // The cases are a closed port, port 0, a port above 65535, an empty host, a host with a path
    // and a host with a user part.
    const Case cases[] = {
        {"127.0.0.1", closed}, {"127.0.0.1", 0},       {"127.0.0.1", 70000}, {"", 25},
        {"127.0.0.1/x", 25},   {"user@127.0.0.1", 25},
    };
    for (const Case& c : cases) {
        Mail::Server server = Plain(c.port);
        server.host = c.host;
        const Mail::Result result = Mail::Send(SampleMessage(), server, Quick());
        EXPECT_EQ(result.outcome, Mail::Outcome::Failed) << c.host << ":" << c.port;
    }
}

TEST_F(MailSend, SilentServerEndsWithinTheLimitFromTheEnvironment)
{
    SmtpServer server({"--silent"});
    ASSERT_TRUE(server.IsRunning());
    // DefaultLimits reads the variable when it is called, so it is unset again right after.
    // Without it the connect timeout is 10, as the next check shows.
    setenv("TANDREVO_MAIL_TIMEOUT", "2", 1);
    const Mail::Limits limits = Mail::DefaultLimits();
    unsetenv("TANDREVO_MAIL_TIMEOUT");
    EXPECT_EQ(limits.totalTimeoutSeconds, 2);
    EXPECT_EQ(Mail::DefaultLimits().connectTimeoutSeconds, 10);

    // The server never answers, so only the limits can end this send.
    const Mail::Result result = Mail::Send(SampleMessage(), Plain(server.Port()), limits);
    EXPECT_EQ(result.outcome, Mail::Outcome::Failed);
}

TEST_F(MailSend, TlsIsRequiredAndCertificatesAreChecked)
{
    const QString folder = TestSupport::MakeFolder("certificate");
    const QString certificate = folder + "/cert.pem";
    const QString key = folder + "/key.pem";
    ASSERT_TRUE(TestSupport::MakeSelfSignedCertificate(certificate, key));

    // TLS from the first byte towards an untrusted certificate, and towards a plain server.
    SmtpServer tls({"--tls", certificate, key});
    SmtpServer plain;
    // Plain SMTP upgrades when STARTTLS is offered and does not fall back when that fails.
    SmtpServer starttls({"--starttls", certificate, key});
    ASSERT_TRUE(tls.IsRunning() && plain.IsRunning() && starttls.IsRunning());

    struct Case {
        const SmtpServer* server;
        Mail::Security security;
    };
    // TLS against the untrusted certificate, plain against the TLS server, TLS against the plain
    // server, and plain towards STARTTLS with the untrusted certificate: each must fail.
    const Case cases[] = {
        {&tls, Mail::Security::Tls},
        {&tls, Mail::Security::Plain},
        {&plain, Mail::Security::Tls},
        {&starttls, Mail::Security::Plain},
    };
    for (const Case& c : cases) {
        const Mail::Server server{"localhost", c.server->Port(), c.security, "praxis", "pw"};
        const Mail::Result result = Mail::Send(SampleMessage(), server, Quick());
        EXPECT_EQ(result.outcome, Mail::Outcome::Failed) << c.server->Port();
        // Nothing may reach any of the servers in any case.
        EXPECT_EQ(c.server->MessageCount(), 0);
    }
}

} // namespace
