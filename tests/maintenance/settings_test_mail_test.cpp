// The test mail of the settings window against a real SMTP server on 127.0.0.1.
#include "foundation/ui/windows.h"
#include "maintenance/settings_window_fixture.h"

#include "support/smtp_server.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

using namespace TestSupport;

namespace {

// Drives the test mail window that the settings window opens, sending to a local SMTP server
// started by each test.
class TestMail : public SettingsWindowTest {
protected:
    WindowDriver mail{desktop};

    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Set after the base setup, for every test of this fixture, before any mail window is
        // opened.
        qputenv("TANDREVO_MAIL_TIMEOUT", "10");
    }
    // The settings window with the mail settings typed (not saved).
    void OpenWith(int port, const QString& user = "praxis", const QString& password = "geheim")
    {
        Open();
        driver.Type("DefaultEmailField", "Praxis Sonne <praxis@example.org>");
        // The blanks around the address and the x after the port are typed on purpose; the
        // successful sends below show that neither keeps the test mail from reaching the local
        // server.
        driver.Type("SMTPServerField", " 127.0.0.1 ");
        driver.Type("SMTPPortField", QString::number(port) + "x");
        driver.Type("SMTPUserField", user);
        driver.Type("SMTPPasswordField", password);
    }
    QWidget* OpenMail()
    {
        driver.Click("TestMailButton");
        // The shared list for client mail may already hold other windows; the test mail window is
        // taken as the last entry, and an empty list means the window was refused.
        const auto shared = Windows::FindShared(Windows::MailToClient);
        mail.Attach(shared.empty() ? nullptr : shared.back());
        return mail.Window();
    }
};

// The refusal names the fields that are empty, as the Email tab labels them.
TEST_F(TestMail, IncompleteSettingsOpenNothing)
{
    SmtpServer server;
    // Only the password is empty here, so the refusal names Password alone.
    OpenWith(server.Port(), "praxis", "");
    OpenMail();
    EXPECT_EQ(mail.Window(), nullptr);
    ASSERT_EQ(driver.Boxes("Information").size(), 1u);
    EXPECT_EQ(driver.Boxes().back().text,
              "Mail configuration incomplete in Settings - please correct.\r\n\r\nMissing on "
              "the Email tab of the Settings: Password");

    // A user of blanks counts as empty, and the missing fields are named in the order of the Email
    // tab: Server, User, Password.
    driver.Type("SMTPUserField", "  ");
    driver.Type("SMTPServerField", "");
    OpenMail();
    EXPECT_EQ(mail.Window(), nullptr);
    EXPECT_EQ(driver.Boxes().back().text,
              "Mail configuration incomplete in Settings - please correct.\r\n\r\nMissing on "
              "the Email tab of the Settings: Server, User, Password");

    // The window is closed first so that it is reopened with German texts after the switch.
    CloseUnasked();
    UseGerman();
    OpenWith(server.Port(), "", "");
    OpenMail();
    EXPECT_EQ(mail.Window(), nullptr);
    EXPECT_EQ(driver.Boxes().back().text,
              "Mail-Konfiguration unter Einstellungen nicht komplett - bitte korrigieren.\r\n\r\n"
              "Auf der Registerkarte Email der Einstellungen fehlt: Benutzername, Passwort");
}

TEST_F(TestMail, SendsWithTheShownSettingsFromTheSettingsSender)
{
    // The server accepts only this user with a password that has leading, inner and trailing
    // blanks, so the login succeeds only if none of them is trimmed.
    SmtpServer server({"--auth", "praxis: geheim 1 "});
    ASSERT_TRUE(server.IsRunning());
    // A password keeps its blanks.
    OpenWith(server.Port(), "praxis", " geheim 1 ");
    ASSERT_NE(OpenMail(), nullptr);
    // Only the settings window counts as open; the test mail window is neither counted nor open as
    // a client mail window.
    EXPECT_EQ(Windows::OpenCount(), 1); // not counted
    EXPECT_FALSE(Windows::IsOpen(Windows::MailToClient));
    EXPECT_EQ(mail.Window()->windowTitle(), "Send test mail");
    EXPECT_EQ(mail.Window()->size(), QSize(500, 450));
    EXPECT_EQ(mail.Text("SenderField"), "Praxis Sonne <praxis@example.org>");
    EXPECT_EQ(mail.Text("SubjectField"), "Test Message Subject");
    EXPECT_TRUE(mail.Text("BodyEditor").startsWith("This is a test message"));

    mail.Type("RecipientField", " klient@example.net ");
    // The envelope below still carries the default address from the settings, so the text in this
    // field is never sent.
    mail.Type("SenderField", "other@example.com"); // shown only, never used
    mail.Find<QTextEdit>("BodyEditor")->setPlainText("Gr\u00fc\u00dfe aus K\u00f6ln");
    mail.Click("SendButton");
    ASSERT_EQ(mail.Boxes("Information").size(), 1u) << mail.Boxes().back().text;
    EXPECT_EQ(mail.Boxes().back().text, "Mail was successfully sent.");
    EXPECT_EQ(mail.Text("SendButton"), "Send");
    EXPECT_TRUE(mail.Enabled("SendButton"));
    ASSERT_EQ(server.MessageCount(), 1);
    // The envelope sender comes from the settings, and the recipient arrives without the blanks
    // typed around it.
    EXPECT_EQ(server.Envelope(1), QStringList({"praxis@example.org", "klient@example.net"}));
    const QString text = QString::fromUtf8(server.Message(1));
    // The From header may be the message's first line or follow a CRLF, so both cases are
    // accepted.
    EXPECT_TRUE(text.contains("\r\nFrom: Praxis Sonne <praxis@example.org>\r\n") ||
                text.startsWith("From: Praxis Sonne <praxis@example.org>\r\n"))
        << text;
    EXPECT_TRUE(text.contains("Subject: Test Message Subject\r\n")) << text;
    // The umlauts and the sharp s arrive as quoted-printable UTF-8 in the body.
    EXPECT_TRUE(text.contains("Gr=C3=BC=C3=9Fe aus K=C3=B6ln")) << text;
    EXPECT_FALSE(text.contains("other@example.com"));

    // The window stays open for another try.
    mail.Click("SendButton");
    // A second click sends the same mail again, so the server now holds two.
    EXPECT_EQ(server.MessageCount(), 2);
}

// A zero character pasted into the body would go out as "=00": the body takes of a paste only
// what can be kept, and a paste of nothing (an empty clipboard) changes nothing.
TEST_F(TestMail, APasteIntoTheBodyKeepsNoZeroCharacterAndNothingChangesNothing)
{
    SmtpServer server({"--auth", "praxis:geheim"});
    ASSERT_TRUE(server.IsRunning());
    OpenWith(server.Port());
    ASSERT_NE(OpenMail(), nullptr);
    mail.Type("RecipientField", "klient@example.net");
    auto* body = mail.Find<QTextEdit>("BodyEditor");
    body->setFocus();
    // Pasting at the end appends to the default body rather than replacing it.
    body->moveCursor(QTextCursor::End);
    const auto paste = [body](QMimeData* pasted) {
        QGuiApplication::clipboard()->setMimeData(pasted);
        QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
    };
    auto* withZeros = new QMimeData;
    // Both zero characters must go, leaving the word joined and nothing at the end.
    withZeros->setText(QStringLiteral("zwei") + QChar(0) + QStringLiteral("te Zeile") + QChar(0));
    paste(withZeros);
    const QString kept = QStringLiteral("This is a test message\nzweite Zeile");
    EXPECT_EQ(body->toPlainText(), kept);
    // With all text selected, a paste that replaced the selection with nothing would empty the
    // body; the text must stay as it was.
    body->selectAll();
    paste(new QMimeData);
    EXPECT_EQ(body->toPlainText(), kept);

    mail.Click("SendButton");
    ASSERT_EQ(mail.Boxes("Information").size(), 1u) << mail.Boxes().back().text;
    EXPECT_EQ(mail.Boxes().back().text, "Mail was successfully sent.");
    ASSERT_EQ(server.MessageCount(), 1);
    const QByteArray sent = server.Message(1);
    // The body starts after the blank line that ends the headers; the 4 skips that CRLF CRLF.
    const QByteArray text = sent.mid(sent.indexOf("\r\n\r\n") + 4);
    // The line break of the body goes out as CRLF, with a final CRLF added.
    EXPECT_EQ(text, "This is a test message\r\nzweite Zeile\r\n");
    EXPECT_FALSE(text.contains("=00"));
    EXPECT_FALSE(text.contains('\0'));
}

TEST_F(TestMail, RefusedLoginTellsTheFailure)
{
    SmtpServer server({"--auth", "praxis:geheim"});
    ASSERT_TRUE(server.IsRunning());
    OpenWith(server.Port(), "praxis", "falsch");
    ASSERT_NE(OpenMail(), nullptr);
    mail.Type("RecipientField", "klient@example.net");
    mail.Click("SendButton");
    // A refused login shows a warning, not an information box, and no message reaches the server.
    ASSERT_EQ(mail.Boxes("Warning").size(), 1u);
    EXPECT_EQ(mail.Boxes().back().text, "Mail could not be sent.");
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(TestMail, MissingFieldsAndLineBreaksSendNothing)
{
    SmtpServer server;
    ASSERT_TRUE(server.IsRunning());
    OpenWith(server.Port());
    ASSERT_NE(OpenMail(), nullptr);
    struct Case {
        const char* recipient;
        const char* subject;
        const char* body;
        const char* box;
    };
    // Blanks alone count as an empty field, while a CRLF in the recipient or subject makes the
    // send fail without anything reaching the server.
    const Case cases[] = {
        {"", "Subject", "Body", "All fields must be filled in."},
        {"klient@example.net", "  ", "Body", "All fields must be filled in."},
        {"klient@example.net", "Subject", " ", "All fields must be filled in."},
        {"klient@example.net\r\nBcc: x@example.com", "Subject", "Body", "Mail could not be sent."},
        {"klient@example.net", "Hi\r\nBcc: x@example.com", "Body", "Mail could not be sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipient);
        mail.Find<QLineEdit>("RecipientField")->setText(c.recipient);
        mail.Find<QLineEdit>("SubjectField")->setText(c.subject);
        mail.Find<QTextEdit>("BodyEditor")->setPlainText(c.body);
        mail.Click("SendButton");
        EXPECT_EQ(mail.Boxes().back().text, c.box);
    }
    EXPECT_EQ(server.MessageCount(), 0);

    // A sender cleared in the settings window after the opening.
    driver.Type("DefaultEmailField", "");
    mail.Find<QLineEdit>("SubjectField")->setText("Subject");
    mail.Find<QLineEdit>("RecipientField")->setText("klient@example.net");
    mail.Click("SendButton");
    EXPECT_EQ(mail.Boxes().back().text, "All fields must be filled in.");
    EXPECT_EQ(server.MessageCount(), 0);
}

TEST_F(TestMail, UseSSLMeansTlsFromTheFirstByteWithTheCertificateChecked)
{
    SmtpServer plain;
    ASSERT_TRUE(plain.IsRunning());
    OpenWith(plain.Port());
    // The box is only ticked, not saved, yet the mail window uses it; TLS from the first byte
    // fails against a server that speaks plain SMTP.
    driver.Check("UseSSLCheck", true); // ticked, not saved
    ASSERT_NE(OpenMail(), nullptr);
    mail.Type("RecipientField", "klient@example.net");
    mail.Click("SendButton");
    EXPECT_EQ(mail.Boxes().back().text, "Mail could not be sent.");
    EXPECT_EQ(plain.MessageCount(), 0);

    // A server whose certificate nobody vouches for is refused.
    const QString certificate = HomeFolder() + "/cert.pem";
    const QString key = HomeFolder() + "/key.pem";
    // Only the port in the settings window changes while the mail window stays open, so the next
    // send goes to the TLS server and fails on its self-signed certificate.
    ASSERT_TRUE(MakeSelfSignedCertificate(certificate, key));
    SmtpServer tls({"--tls", certificate, key});
    ASSERT_TRUE(tls.IsRunning());
    driver.Type("SMTPPortField", QString::number(tls.Port()));
    mail.Click("SendButton");
    EXPECT_EQ(mail.Boxes().back().text, "Mail could not be sent.");
    EXPECT_EQ(tls.MessageCount(), 0);
}

TEST_F(TestMail, StandsBesideTheClientsMailWindowAndGoesWithTheSettingsWindow)
{
    SmtpServer server;
    OpenWith(server.Port());
    // A stand-alone widget is registered as a client mail window; it lives on the stack, so it is
    // unregistered before the test ends.
    QWidget clientsMail;
    Windows::RegisterShared(Windows::MailToClient, &clientsMail);
    QWidget* window = OpenMail();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Windows::FindShared(Windows::MailToClient),
              (std::vector<QWidget*>{&clientsMail, window}));
    driver.Shot(window, "testmail_en");
    // The mail settings typed for the test are not kept.
    driver.Answer(Platform::Answer::Discard);
    driver.Close();
    EXPECT_EQ(Windows::FindShared(Windows::MailToClient), std::vector<QWidget*>{&clientsMail});
    Windows::UnregisterShared(&clientsMail);
}

// Escape or the close box with a recipient typed asks as the mail to a client does, in the
// interface's language: No keeps the window and what was typed, Yes closes it. A mail not begun,
// or sent, closes without a word.
TEST_F(TestMail, ClosingAMailTypedAndNotSentAsksFirst)
{
    SmtpServer server({"--auth", "praxis:geheim"});
    ASSERT_TRUE(server.IsRunning());
    enum class Closing { Escape, CloseBox };
    struct Case {
        const char* name;
        const char* language;
        const char* recipient; // typed, "" for none
        bool sent;
        Closing closing;
        Platform::Answer answer;
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        {"untouched, Escape", "EN", "", false, Closing::Escape, Platform::Answer::No, false, true},
        {"typed, Escape, No", "EN", "klient@example.net", false, Closing::Escape,
         Platform::Answer::No, true, false},
        {"typed, close box, No", "EN", "klient@example.net", false, Closing::CloseBox,
         Platform::Answer::No, true, false},
        {"typed, Escape, Yes", "EN", "klient@example.net", false, Closing::Escape,
         Platform::Answer::Yes, true, true},
        {"sent, Escape", "EN", "klient@example.net", true, Closing::Escape, Platform::Answer::No,
         false, true},
        {"typed, Escape, Yes, German", "DE", "klient@example.net", false, Closing::Escape,
         Platform::Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a closed settings window, with no queued answers and no boxes left
        // from the case before.
        CloseUnasked();
        desktop->answers.clear();
        mail.ForgetBoxes();
        if (QLatin1String(c.language) == QLatin1String("DE"))
            UseGerman();
        OpenWith(server.Port());
        ASSERT_NE(OpenMail(), nullptr);
        // The QPointer turns null if the closed window is deleted, which the check below counts as
        // closed.
        const QPointer<QWidget> window = mail.Window();
        // The window must be active so that the keys typed reach its focus widget, which the check
        // at the end requires to be the recipient field.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (*c.recipient)
            WindowDriver::TypeKeys(QApplication::focusWidget(), QLatin1String(c.recipient));
        if (c.sent) {
            mail.Click("SendButton");
            ASSERT_EQ(mail.BoxTexts(), std::vector<QString>{Languages::Shared("MailSuccess")});
        }
        // The success box of a sent mail is forgotten here, so that only a question raised by the
        // closing is counted.
        mail.ForgetBoxes();
        // The answer is queued before the close so that the question, if any, gets it without
        // waiting.
        mail.Answer(c.answer);
        if (c.closing == Closing::Escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            window->close();
        // Runs the deferred deletes so that a window deleted on close is gone before the checks.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.asked) {
            ASSERT_EQ(mail.Boxes().size(), 1u);
            EXPECT_EQ(mail.Boxes()[0].text, Languages::Language("Clients", "DiscardMail"));
            EXPECT_EQ(mail.Boxes()[0].buttons, Platform::Buttons::YesNo);
            EXPECT_EQ(mail.Boxes()[0].preselected, Platform::Answer::No);
        } else {
            EXPECT_TRUE(mail.BoxTexts().empty());
        }
        // Closed means either deleted or hidden; No must keep the window open with the typed
        // recipient.
        EXPECT_EQ(window.isNull() || !window->isVisible(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(mail.Text("RecipientField"), QLatin1String(c.recipient));
        }
    }
    // Removes the answers queued for cases that were never asked.
    desktop->answers.clear();
}

TEST_F(TestMail, GermanWindow)
{
    // Switched before the window opens, so its title, button and subject appear in German.
    UseGerman();
    SmtpServer server;
    OpenWith(server.Port());
    ASSERT_NE(OpenMail(), nullptr);
    EXPECT_EQ(mail.Window()->windowTitle(), "Testmail senden");
    EXPECT_EQ(mail.Text("SendButton"), "Senden");
    EXPECT_EQ(mail.Text("SubjectField"), "Betreff f\u00fcr Testmail");
    driver.Shot(mail.Window(), "testmail_de");
}

} // namespace
