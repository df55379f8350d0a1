/*
 * Provides a dialog for writing one plain-text mail to a client and sending it through the SMTP
 * account in the current settings, along with the functions that look after it. The dialog
 * registers under the shared mail window kind with a fixed object name, and FindSendMail finds it
 * that way for MayCloseSendMail, CloseSendMail and OpenSendMail. A close asks the unsent-mail
 * tracker whether typed text may be dropped, unless the program closes the dialog unasked.
 * OpenSendMail first refuses when the account settings are incomplete, then replaces an open
 * dialog only if that dialog agrees to close.
 */
#include "forms/client_mail.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/mail_account.h"
#include "foundation/settings.h"
#include "foundation/ui/entry_guard.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/unsent_mail.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace Clients {

namespace {

using Languages::Shared;

class SendMailDialog final : public Lib::TabByLayout<QWidget> {
public:
    SendMailDialog(const QString& recipient, QWidget* owner)
        : TabByLayout(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    {
        setObjectName(QLatin1String(MailDialogName));
        // The dialog deletes itself once a close is accepted, so no pointer to it should be kept
        // past a close.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(Languages::Language("Clients", "SendMail"));
        setFont(Lib::FontNormal());
        setFixedSize(510, 510);
        // The size is fixed and the dialog is centred; every child is placed by absolute geometry
        // within the 510 by 510 area.
        Lib::CentreOnScreen(this, 510, 510);

        // Each label sits 3 px below its field's y, so that the text lines up.
        Label("ToLabel", "To", 43);
        Label("FromLabel", "From", 83);
        Label("SubjectLabel", "Subject", 123);
        to_ = Field("ToField", 40, recipient);
        from_ = Field("FromField", 80, Settings::Current().DefaultEmail);
        subject_ = Field("SubjectField", 120, {});
        message_ = new Lib::GuardedTextEdit(this);
        message_->setObjectName(QStringLiteral("MessageEditor"));
        // Plain text only, matching the plain body that SendSettingsMail sends.
        message_->setAcceptRichText(false);
        message_->setLineWrapMode(QTextEdit::WidgetWidth);
        message_->setFont(Lib::FontBold());
        message_->setGeometry(30, 185, 455, 280);
        send_ = new QPushButton(Shared("Send"), this);
        send_->setObjectName(QStringLiteral("SendButton"));
        send_->setToolTip(Languages::Language("Clients", "HintSend"));
        send_->setGeometry(375, 470, 110, 25);
        connect(send_, &QPushButton::clicked, this, [this] { SendClientMail(); });
        // Registered so that FindSendMail can locate it.
        Windows::RegisterShared(Windows::MailToClient, this);
        Lib::CloseOnEscape(this);
        // Taken once everything is filled in, so the prefilled recipient and sender count as
        // nothing that a close would lose.
        unsent_.Take(this);
    }

    // Closed by the program with its owner, after the owner asked.
    void CloseUnasked()
    {
        // Set before close() so that closeEvent accepts without asking.
        unasked_ = true;
        close();
    }

    // What was typed and not sent is only given up when the user says so.
    bool MayClose() { return unasked_ || unsent_.MayClose(this); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An ignored event makes close() return false, and OpenSendMail relies on that to keep the
        // dialog open.
        if (!MayClose()) {
            event->ignore();
            return;
        }
        unasked_ = true; // one question, however the close goes on
        event->accept();
    }

private:
    void Label(const char* name, const char* key, int y)
    {
        auto* label = new QLabel(Shared(key), this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(20, y, 80, 25);
    }

    QLineEdit* Field(const char* name, int y, const QString& text)
    {
        auto* field = new QLineEdit(text, this);
        field->setObjectName(QLatin1String(name));
        field->setFont(Lib::FontBold());
        field->setGeometry(125, y, 360, 25);
        return field;
    }

    void SendClientMail()
    {
        // The sender is always the settings' address; the field only shows it.
        const QString recipient = to_->text().trimmed();
        const QString subject = subject_->text().trimmed();
        const QString message = message_->toPlainText().trimmed();
        // All three entries are required after trimming, so whitespace alone counts as empty.
        if (recipient.isEmpty() || subject.isEmpty() || message.isEmpty()) {
            Platform::ShowMessage(Shared("Information"), Shared("Requireds"),
                                  Platform::Icon::Information);
            return;
        }
        send_->setText(Shared("Sending"));
        const Mail::Result result = [&] {
            // The long-step guard lives only for the send call inside this lambda, and it ends
            // before the button text is reset.
            const Lib::LongStep step({send_});
            return SendSettingsMail(recipient, subject, message);
        }();
        send_->setText(Shared("Send"));
        if (result.Sent()) {
            // Sent, the entries are no longer work that a close would lose.
            unsent_.Take(this);
            Platform::ShowMessage(Shared("Information"), Shared("MailSuccess"),
                                  Platform::Icon::Information);
        } else {
            Platform::ShowMessage(Shared("Warning"), Shared("MailFailure"),
                                  Platform::Icon::Warning);
        }
    }

    QLineEdit* to_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QTextEdit* message_ = nullptr;
    QPushButton* send_ = nullptr;
    Lib::UnsentMail unsent_;
    bool unasked_ = false;
};

} // namespace

bool MailSettingsComplete(const SettingsRecordData& settings)
{
    // The settings are complete exactly when the account built from them produces no refusal text.
    return !Settings::MailRefusal(Settings::MailAccountOf(settings));
}

Mail::Result SendSettingsMail(const QString& recipient, const QString& subject, const QString& body)
{
    const SettingsRecordData& s = Settings::Current();
    Mail::Message message;
    message.from = s.DefaultEmail.toStdString();
    message.subject = subject.toStdString();
    message.to = {recipient.toStdString()};
    message.body = body.toStdString();
    // A port outside 1 to 65535 is passed on as 0.
    const int port = s.SMTPPort > 0 && s.SMTPPort <= 65535 ? static_cast<int>(s.SMTPPort) : 0;
    // TLS is used only when UseSSL is exactly 1; every other value gives a plain connection.
    const Mail::Server server{s.SMTPServer.toStdString(), port,
                              s.UseSSL == 1 ? Mail::Security::Tls : Mail::Security::Plain,
                              s.SMTPUser.toStdString(), s.SMTPPassword.toStdString()};
    return Mail::Send(message, server);
}

QWidget* FindSendMail()
{
    // Returns the first registered mail-kind window that has the dialog's object name, or null.
    for (QWidget* window : Windows::FindShared(Windows::MailToClient))
        if (window->objectName() == QLatin1String(MailDialogName))
            return window;
    return nullptr;
}

bool MayCloseSendMail()
{
    // A found window that is not this dialog type counts as none, so closing is allowed.
    auto* open = dynamic_cast<SendMailDialog*>(FindSendMail());
    return !open || open->MayClose();
}

void CloseSendMail()
{
    if (auto* open = dynamic_cast<SendMailDialog*>(FindSendMail()))
        open->CloseUnasked();
}

void OpenSendMail(const QString& recipient, QWidget* owner)
{
    // The refusal is checked against the current settings before any dialog is touched.
    if (const std::optional<QString> refusal =
            Settings::MailRefusal(Settings::MailAccountOf(Settings::Current()))) {
        Platform::ShowMessage(Shared("Information"), *refusal, Platform::Icon::Information);
        return;
    }
    if (QWidget* open = FindSendMail()) {
        // A mail typed and not sent is replaced only when the user gives it up.
        if (!open->close()) {
            open->raise();
            open->activateWindow();
            return;
        }
        // With delete-on-close, close() only schedules the deletion, so the old dialog is
        // unregistered now and a later lookup cannot find it.
        Windows::UnregisterShared(open);
    }
    // The recipient is trimmed before it prefills the To field.
    auto* dialog = new SendMailDialog(recipient.trimmed(), owner);
    dialog->show();
}

} // namespace Clients
