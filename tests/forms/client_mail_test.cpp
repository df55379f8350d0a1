// The mail to a client: the dialog of the clients window's e-mail button, sending to a local
// SMTP server on 127.0.0.1.

#include "forms/client_mail.h"
#include "forms/form_clients.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/seed.h"
#include "support/smtp_server.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

#include <cstdlib>

namespace {

using namespace TestSupport;

QString Text(const char* key)
{
    return Languages::Language("Shared", key);
}

// "Grüße aus Köln" and its quoted-printable form.
const QString Umlauts = QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln");
const char* const UmlautsEncoded = "Gr=C3=BC=C3=9Fe aus K=C3=B6ln";

class ClientMail : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        settings.Language = QStringLiteral("EN");
        settings.DefaultEmail = QStringLiteral("Praxis Sonne <praxis@example.org>");
        settings.SMTPServer = QStringLiteral("127.0.0.1");
        settings.SMTPUser = QStringLiteral("praxis");
        settings.SMTPPassword = QStringLiteral("geheim 1");
        settings.UseSSL = 0;
        Seed::Client("Anna", "Berg").Email(QStringLiteral("  klient@example.net ")).Add();
        Clients::OpenForm_Clients();
        ASSERT_NE(clients.AttachWindow(Windows::Clients), nullptr);
        clients.Click("EditButton");
    }

    void TearDown() override
    {
        // A mail a test typed and left open goes with the window.
        desktop->answers.push_back(Platform::Answer::Yes);
        clients.Close();
        unsetenv("TANDREVO_MAIL_TIMEOUT");
        DatabaseTest::TearDown();
    }

    // The e-mail button; the dialog it opened (none: nullptr).
    QWidget* OpenDialog()
    {
        clients.Click("EmailButton");
        dialog.Attach(Clients::FindSendMail());
        return dialog.Window();
    }

    void Compose(const QString& subject, const QString& message)
    {
        dialog.Type("SubjectField", subject);
        dialog.Find<QTextEdit>("MessageEditor")->setPlainText(message);
    }

    // Send, then the box it ended with; the button must be back.
    Platform::ScriptedServices::ShownBox Send()
    {
        const size_t shown = dialog.Boxes().size();
        dialog.Click("SendButton");
        EXPECT_EQ(dialog.Boxes().size(), shown + 1);
        EXPECT_TRUE(dialog.Enabled("SendButton"));
        EXPECT_EQ(dialog.Text("SendButton"), Text("Send"));
        return dialog.Boxes().empty() ? Platform::ScriptedServices::ShownBox{}
                                      : dialog.Boxes().back();
    }

    WindowDriver clients{desktop};
    WindowDriver dialog{desktop};
};

TEST_F(ClientMail, AMailArrivesFromTheSettingsSender)
{
    SmtpServer server({"--auth", "praxis:geheim 1"});
    ASSERT_TRUE(server.IsRunning());
    settings.SMTPPort = server.Port();
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(dialog.Window()->windowTitle(), Languages::Language("Clients", "SendMail"));
    EXPECT_EQ(dialog.Text("ToField"), "klient@example.net");
    EXPECT_EQ(dialog.Text("FromField"), settings.DefaultEmail);
    EXPECT_EQ(dialog.Window()->size(), QSize(510, 510));
    dialog.Type("FromField", "someone@else.example");
    Compose("Termin", Umlauts + "\n.zweite Zeile");

    const auto box = Send();
    EXPECT_EQ(box.text, Text("MailSuccess"));
    EXPECT_EQ(box.icon, Platform::Icon::Information);
    ASSERT_EQ(server.MessageCount(), 1);
    EXPECT_EQ(server.Envelope(1), QStringList({"praxis@example.org", "klient@example.net"}));
    const QString message = QString::fromUtf8(server.Message(1));
    const QStringList headers = message.section("\r\n\r\n", 0, 0).split("\r\n");
    for (const char* line :
         {"From: Praxis Sonne <praxis@example.org>", "Subject: Termin", "To: klient@example.net",
          "MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8; format=flowed",
          "Content-Transfer-Encoding: quoted-printable"})
        EXPECT_TRUE(headers.contains(QLatin1String(line))) << line;
    EXPECT_EQ(message.section("\r\n\r\n", 1),
              QLatin1String(UmlautsEncoded) + "\r\n.zweite Zeile\r\n");

    // The entries stay: a second Send sends the same mail again.
    Send();
    EXPECT_EQ(server.MessageCount(), 2);
    EXPECT_EQ(dialog.Text("SubjectField"), "Termin");
}

// A zero character pasted into the message would go out as "=00": the message takes of a paste
// only what can be kept, and a paste of nothing (an empty clipboard) changes nothing.
TEST_F(ClientMail, APasteIntoTheMessageKeepsNoZeroCharacterAndNothingChangesNothing)
{
    SmtpServer server({"--auth", "praxis:geheim 1"});
    ASSERT_TRUE(server.IsRunning());
    settings.SMTPPort = server.Port();
    ASSERT_NE(OpenDialog(), nullptr);
    dialog.Type("SubjectField", "Termin");
    auto* message = dialog.Find<QTextEdit>("MessageEditor");
    message->setFocus();
    QTest::keyClicks(message, "Hallo ");
    const auto paste = [message](QMimeData* pasted) {
        QGuiApplication::clipboard()->setMimeData(pasted);
        QTest::keyClick(message, Qt::Key_V, Qt::ControlModifier);
    };
    auto* withZeros = new QMimeData;
    withZeros->setText(QStringLiteral("Gr") + QChar(0) + Umlauts.mid(2) + QChar(0));
    paste(withZeros);
    EXPECT_EQ(message->toPlainText(), "Hallo " + Umlauts);
    message->selectAll();
    paste(new QMimeData);
    EXPECT_EQ(message->toPlainText(), "Hallo " + Umlauts);

    EXPECT_EQ(Send().text, Text("MailSuccess"));
    ASSERT_EQ(server.MessageCount(), 1);
    const QByteArray sent = server.Message(1);
    const QByteArray text = sent.mid(sent.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(text, "Hallo " + QByteArray(UmlautsEncoded) + "\r\n");
    EXPECT_FALSE(text.contains("=00"));
    EXPECT_FALSE(text.contains('\0'));
}

TEST_F(ClientMail, FailuresAreToldAndTheButtonComesBack)
{
    SmtpServer guarded({"--auth", "praxis:other"});
    SmtpServer silent({"--silent"});
    ASSERT_TRUE(guarded.IsRunning() && silent.IsRunning());
    // A silent server is given up within the limit (shortened for the test).
    setenv("TANDREVO_MAIL_TIMEOUT", "2", 1);
    const int ports[] = {guarded.Port(), ClosedPort(), silent.Port()};
    for (int port : ports) {
        settings.SMTPPort = port;
        ASSERT_NE(OpenDialog(), nullptr);
        Compose("Termin", "Hallo");
        const auto box = Send();
        EXPECT_EQ(box.title, Text("Warning")) << port;
        EXPECT_EQ(box.text, Text("MailFailure")) << port;
        EXPECT_EQ(box.icon, Platform::Icon::Warning) << port;
    }
    EXPECT_EQ(guarded.MessageCount() + silent.MessageCount(), 0);
}

TEST_F(ClientMail, IncompleteSettingsAndEmptyEntriesSendNothing)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    settings.SMTPPort = server.Port();
    settings.SMTPPassword.clear();
    EXPECT_EQ(OpenDialog(), nullptr);
    ASSERT_EQ(clients.Boxes().size(), 1u);
    // The refusal names what is missing, as the settings' Email tab labels it.
    EXPECT_EQ(clients.Boxes()[0].text,
              Text("MailConfig") + "\r\n\r\nMissing on the Email tab of the Settings: Password");
    const QString user = settings.SMTPUser;
    settings.SMTPUser.clear();
    settings.SMTPPort = 0;
    EXPECT_EQ(OpenDialog(), nullptr);
    ASSERT_EQ(clients.Boxes().size(), 2u);
    EXPECT_EQ(clients.Boxes()[1].text,
              Text("MailConfig") +
                  "\r\n\r\nMissing on the Email tab of the Settings: Port, User, Password");
    settings.SMTPUser = user;
    settings.SMTPPort = server.Port();

    settings.SMTPPassword = QStringLiteral("pw");
    ASSERT_NE(OpenDialog(), nullptr);
    struct Entries {
        const char* to;
        const char* subject;
        const char* message;
    };
    for (const Entries& e : {Entries{"", "Termin", "Hallo"}, Entries{"a@b.example", " ", "Hallo"},
                             Entries{"a@b.example", "Termin", "   \n  "}}) {
        dialog.Type("ToField", QLatin1String(e.to));
        Compose(QLatin1String(e.subject), QLatin1String(e.message));
        EXPECT_EQ(Send().text, Text("Requireds")) << e.to << e.subject;
    }
    EXPECT_EQ(server.MessageCount(), 0);
}

// A port the settings' table holds as no port is not taken for none, nor for the number it
// begins with: the e-mail button refuses in a box that names it, and nothing connects.
TEST_F(ClientMail, AStoredPortThatIsNoPortIsRefusedByName)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    settings.SMTPPort = server.Port();
    for (const QString& stored :
         {QString::number(server.Port()) + "abc", QStringLiteral("70000")}) {
        SCOPED_TRACE(stored.toStdString());
        TestSupport::LoadSettingsWithRow(QStringLiteral("SMTPPort"), stored);
        EXPECT_EQ(settings.SMTPPassword, QStringLiteral("geheim 1"));
        clients.ForgetBoxes();
        EXPECT_EQ(OpenDialog(), nullptr);
        ASSERT_EQ(clients.Boxes().size(), 1u);
        EXPECT_EQ(clients.Boxes()[0].text,
                  "The port on the Email tab of the Settings is no port number: \"" + stored +
                      "\". A whole number from 1 to 65535 is needed, such as 587 - please "
                      "correct it there. No mail was sent.");
    }
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(ClientMail, TheDialogSharesItsNumberWithTheTestMail)
{
    QWidget testMail;
    Windows::RegisterShared(Windows::MailToClient, &testMail);
    const auto testMailOpen = [&] {
        const std::vector<QWidget*> shared = Windows::FindShared(Windows::MailToClient);
        return std::find(shared.begin(), shared.end(), &testMail) != shared.end();
    };
    settings.SMTPPort = 25;
    QWidget* first = OpenDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(testMailOpen());
    // Neither is counted nor found as the window of that number.
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_FALSE(Windows::IsOpen(Windows::MailToClient));

    // A second opening replaces the client's dialog only.
    QWidget* second = OpenDialog();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(second, first);
    EXPECT_TRUE(testMailOpen());
    EXPECT_EQ(QApplication::topLevelWidgets().count(second), 1);

    // The clients window takes its dialog along when it closes.
    QPointer<QWidget> open = second;
    clients.Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_EQ(Clients::FindSendMail(), nullptr);
    EXPECT_TRUE(testMailOpen());
    Windows::UnregisterShared(&testMail);
}

} // namespace

// Escape closes the dialog as its close box does. What was typed and not sent is asked about
// first, in the interface's language: No keeps the dialog with its entries, Yes closes it; the
// clients window asks about its mail before it closes, and a second e-mail button before it
// replaces the dialog. A sent mail, or one not begun, closes without a word.
TEST_F(ClientMail, EscapeClosesTheDialogAskingFirstAboutAMailTypedAndNotSent)
{
    settings.SMTPPort = ClosedPort();
    const QString question =
        QStringLiteral("This mail has not been sent. Close it and discard what was typed?");
    const auto escape = [this](const char* control) {
        QTest::keyClick(dialog.Find(QLatin1String(control)), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    ASSERT_NE(OpenDialog(), nullptr);
    QPointer<QWidget> window = dialog.Window();
    escape("SubjectField");
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(dialog.BoxTexts().empty());

    ASSERT_NE(OpenDialog(), nullptr);
    window = dialog.Window();
    dialog.Type("SubjectField", "Termin");
    TestSupport::WindowDriver::TypeKeys(dialog.Find("MessageEditor"), "Hallo");
    dialog.Answer(Platform::Answer::No);
    escape("MessageEditor");
    ASSERT_EQ(dialog.Boxes().size(), 1u);
    EXPECT_EQ(dialog.Boxes()[0].text, question);
    EXPECT_EQ(dialog.Boxes()[0].buttons, Platform::Buttons::YesNo);
    EXPECT_EQ(dialog.Boxes()[0].preselected, Platform::Answer::No);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dialog.Text("SubjectField"), "Termin");
    EXPECT_EQ(dialog.Find<QTextEdit>("MessageEditor")->toPlainText(), "Hallo");

    // The e-mail button again: No keeps this dialog, to the front.
    dialog.ForgetBoxes();
    dialog.Answer(Platform::Answer::No);
    clients.Click("EmailButton");
    EXPECT_EQ(dialog.BoxTexts(), std::vector<QString>{question});
    EXPECT_EQ(Clients::FindSendMail(), window.data());

    // The clients window: No keeps both open; Yes closes both.
    dialog.ForgetBoxes();
    dialog.Answer(Platform::Answer::No);
    EXPECT_FALSE(clients.Window()->close());
    EXPECT_EQ(dialog.BoxTexts(), std::vector<QString>{question});
    EXPECT_TRUE(Windows::IsOpen(Windows::Clients));
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    // In German, Yes closes the dialog.
    UseLanguage("DE", 1);
    dialog.ForgetBoxes();
    dialog.Answer(Platform::Answer::Yes);
    escape("ToField");
    EXPECT_EQ(dialog.BoxTexts(),
              std::vector<QString>{QStringLiteral(
                  "Diese Mail wurde nicht gesendet. Schlie\u00dfen und das Geschriebene "
                  "verwerfen?")});
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(Clients::FindSendMail(), nullptr);
}

TEST_F(ClientMail, ASentMailClosesWithoutAQuestion)
{
    SmtpServer server({"--auth", "praxis:geheim 1"});
    ASSERT_TRUE(server.IsRunning());
    settings.SMTPPort = server.Port();
    ASSERT_NE(OpenDialog(), nullptr);
    QPointer<QWidget> window = dialog.Window();
    Compose("Termin", "Hallo");
    EXPECT_EQ(Send().text, Text("MailSuccess"));
    dialog.ForgetBoxes();
    QTest::keyClick(dialog.Find("MessageEditor"), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.BoxTexts().empty());
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(server.MessageCount(), 1);
}
