#pragma once

// The mail to a client: a small dialog with recipient, sender, subject and message, sent
// through the server and account of the settings.

#include "foundation/settings_record.h"
#include "mail/mail.h"

#include <QString>

class QWidget;

namespace Clients {

// The dialog's object name; it shares its window number with the settings' test mail.
constexpr const char* MailDialogName = "SendMailWindow";

// Sender, server, port, user and password are all set, the port a port.
bool MailSettingsComplete(const SettingsRecordData& settings);
// One plain-text mail from DefaultEmail to the recipient through the settings' server: TLS from
// the first byte when UseSSL is 1, else plain SMTP taking STARTTLS when the server offers it.
Mail::Result SendSettingsMail(const QString& recipient, const QString& subject,
                              const QString& body);

// The e-mail button: with complete settings, opens the dialog owned by `owner`, in place of
// one that is open (which asks first when something typed in it was not sent); otherwise names
// what is missing or no port (foundation/mail_account.h). Escape and the close box close the
// dialog, asking the same.
void OpenSendMail(const QString& recipient, QWidget* owner);
// The open mail to a client, if any (not the settings' test mail of the same number).
QWidget* FindSendMail();
// Before the clients window closes: true when no mail is open or the user gives up what was
// typed into it and not sent (asked only then).
bool MayCloseSendMail();
// Closes the open mail without a further question.
void CloseSendMail();

} // namespace Clients
