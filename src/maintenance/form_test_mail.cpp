// The test mail (window 214): one plain-text mail sent with the mail settings as the settings
// window shows them, saved or not.
#include "maintenance/form_settings.h"
#include "maintenance/form_settings_window.h"
#include "maintenance/settings_values.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/mail_account.h"
#include "foundation/ui/entry_guard.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/unsent_mail.h"
#include "foundation/ui/windows.h"
#include "mail/mail.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace Settings {

namespace {

using Languages::Language;

// The window has a fixed size; the margin is kept on each side, and the rows, the body and the
// Send button are placed from these three values.
constexpr int Width = 500;
constexpr int Height = 450;
constexpr int Margin = 30;

// The mail settings as the settings window shows them.
struct MailSettings {
    QString sender;
    QString server;
    QString port;
    QString user;
    QString password; // as typed: blanks may belong to it
    bool useSSL = false;

    // Only the five texts are checked for gaps; the SSL box is not passed to the check.
    QStringList Missing() const
    {
        return MissingMailSettings({sender, server, port, user, password});
    }
};

// Read from the settings window's controls at each call, so entries not yet saved count; all but
// the password are trimmed.
MailSettings ShownMailSettings(const SettingsWindow& w)
{
    return {w.defaultEmail->text().trimmed(), w.smtpServer->text().trimmed(),
            w.smtpPort->text().trimmed(),     w.smtpUser->text().trimmed(),
            w.smtpPassword->text(),           w.useSSL->isChecked()};
}

// A window of its own, parented to the settings window that opens it; it is deleted when closed,
// and its destructor takes it out of the shared registration made in the constructor.
class TestMailWindow final : public Lib::TabByLayout<QWidget> {
public:
    TestMailWindow(QWidget* owner, const QString& sender);
    ~TestMailWindow() override { Windows::UnregisterShared(this); }

protected:
    // What was typed and not sent is only given up when the user says so.
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps the window open with its entries.
        if (!unsent_.MayClose(this))
            event->ignore();
        else
            event->accept();
    }

private:
    QLineEdit* AddRow(int row, const char* name, const QString& label);
    void Send();

    QLineEdit* recipient_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QTextEdit* body_ = nullptr;
    QPushButton* send_ = nullptr;
    // Taken once the fields are prefilled and again after a mail goes out, so the prefilled or
    // sent texts do not count as unsent.
    Lib::UnsentMail unsent_;
};

TestMailWindow::TestMailWindow(QWidget* owner, const QString& sender)
    : TabByLayout(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("TestMailWindow"));
    // Closing deletes the window, which runs the destructor and its unregistration.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Language("Settings", "SendTestMail"));
    setFont(Lib::FontNormal());
    setFixedSize(Width, Height);
    Lib::CentreOnScreen(this, Width, Height);
    // Not counted and never on top: it belongs to the settings window.
    Windows::RegisterShared(Windows::MailToClient, this);

    recipient_ = AddRow(0, "RecipientField", Language("Shared", "To"));
    sender_ = AddRow(1, "SenderField", Language("Shared", "From"));
    sender_->setText(sender);
    subject_ = AddRow(2, "SubjectField", Language("Shared", "Subject"));
    subject_->setText(Language("Settings", "SubjectText"));

    // The body starts below the three rows and ends 10 above the button: top 30 + 3 × 40 = 150,
    // button top 450 − 30 − 25 = 395, so the body is 440 wide and 395 − 10 − 150 = 235 high.
    const int bodyTop = Margin + 3 * 40;
    const int buttonTop = Height - Margin - 25;
    body_ = new Lib::GuardedTextEdit(this);
    body_->setObjectName(QStringLiteral("BodyEditor"));
    body_->setFont(Lib::FontBold());
    // Rich text is refused because the body is sent as plain text.
    body_->setAcceptRichText(false);
    body_->setLineWrapMode(QTextEdit::WidgetWidth);
    body_->setGeometry(Margin, bodyTop, Width - 2 * Margin, buttonTop - 10 - bodyTop);
    body_->setPlainText(Language("Settings", "TestMessage") + QLatin1Char('\n'));

    send_ = new QPushButton(Language("Shared", "Send"), this);
    send_->setObjectName(QStringLiteral("SendButton"));
    send_->setToolTip(Language("Settings", "SendTestMail"));
    send_->setGeometry(Width - Margin - 90, buttonTop, 90, 25);
    connect(send_, &QPushButton::clicked, this, [this] { Send(); });
    Lib::PressOnEnter(this, send_);
    Lib::CloseOnEscape(this);
    recipient_->setFocus();
    // Taken after the prefilled sender, subject and body are set, so closing an untouched window
    // asks nothing.
    unsent_.Take(this);
}

QLineEdit* TestMailWindow::AddRow(int row, const char* name, const QString& label)
{
    // Row 0 is at y 30, row 1 at 70, row 2 at 110; the label takes x 30 to 130 and the field
    // starts at x 140 with width 500 − 60 − 110 = 330.
    const int y = Margin + 40 * row;
    auto* text = new QLabel(label, this);
    text->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setGeometry(Margin, y, 100, 25);
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(name));
    field->setFont(Lib::FontBold());
    field->setGeometry(Margin + 110, y, Width - 2 * Margin - 110, 25);
    return field;
}

void TestMailWindow::Send()
{
    // The mail settings are read when Send is pressed, not when the window opened, so edits in the
    // settings window since then are used; with the settings window closed nothing is sent.
    const SettingsWindow* settings = OpenWindow();
    if (!settings)
        return;
    const MailSettings mail = ShownMailSettings(*settings);
    const QString subject = subject_->text().trimmed();
    const QString body = body_->toPlainText().trimmed();
    const QString recipient = recipient_->text().trimmed();
    // The sender tested here is the settings' address, not the From field.
    if (subject.isEmpty() || body.isEmpty() || recipient.isEmpty() || mail.sender.isEmpty()) {
        Platform::ShowMessage(Language("Shared", "Information"), Language("Shared", "Requireds"),
                              Platform::Icon::Information);
        return;
    }

    // The Sender field only shows the address used: the mail goes out from the settings'.
    const Mail::Message message{mail.sender.toStdString(),
                                subject.toStdString(),
                                {recipient.toStdString()},
                                body.toStdString()};
    // The leading number of the port text, kept within 0 to 65536: "587" gives 587, and any larger
    // number gives 65536.
    const int port = static_cast<int>(std::clamp<int64_t>(LeadingNumber(mail.port), 0, 65536));
    const Mail::Server server{mail.server.toStdString(), port,
                              mail.useSSL ? Mail::Security::Tls : Mail::Security::Plain,
                              mail.user.toStdString(), mail.password.toStdString()};
    send_->setText(Language("Shared", "Sending"));
    // The long step lives only inside the lambda, so it has ended before the button's caption is
    // put back.
    const bool sent = [&] {
        const Lib::LongStep step({send_});
        return Mail::Send(message, server).Sent();
    }();
    send_->setText(Language("Shared", "Send"));

    if (sent) {
        // After a successful send the texts are taken again, so the window then closes without a
        // question.
        unsent_.Take(this);
        Platform::ShowMessage(Language("Shared", "Information"), Language("Shared", "MailSuccess"),
                              Platform::Icon::Information);
    } else
        Platform::ShowMessage(Language("Shared", "Warning"), Language("Shared", "MailFailure"),
                              Platform::Icon::Warning);
}

} // namespace

// Refuses before any window is made when a mail setting shown is empty, naming the missing ones;
// otherwise the window is parented to the settings window and its From field shows the settings'
// sender.
void OpenTestMailWindow()
{
    SettingsWindow* settings = OpenWindow();
    if (!settings)
        return;
    const MailSettings mail = ShownMailSettings(*settings);
    const QStringList missing = mail.Missing();
    if (!missing.isEmpty()) {
        Platform::ShowMessage(Language("Shared", "Information"), IncompleteMailText(missing),
                              Platform::Icon::Information);
        return;
    }
    auto* window = new TestMailWindow(settings, mail.sender);
    window->show();
    // The recipient field is found by the object name AddRow gave it.
    window->findChild<QLineEdit*>(QStringLiteral("RecipientField"))->setFocus();
}

} // namespace Settings
