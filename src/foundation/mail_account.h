#pragma once

// What a mail needs of the settings: the sender, the server with its port, the user and the
// password, each given. The mail to a client takes them from the run's settings, the test mail
// from the settings window as it shows them; both refuse a mail without them in the same words.

#include "foundation/settings_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Settings {

// The account's values as texts, as entered (no port is the empty text; a stored port that did
// not read is its stored text).
struct MailAccount {
    QString sender;
    QString server;
    QString port;
    QString user;
    QString password;
};

MailAccount MailAccountOf(const SettingsRecordData& settings);

// The mail server's port typed in the field: a whole number from 1 to 65535, blanks around it
// allowed. An empty text is 0, no port, as a practice that sends no mail has. Nothing for any
// other text.
std::optional<int64_t> ParsePort(const QString& text);

// The labels of the values the account lacks, as the settings' Email tab shows them, in the
// tab's order; none when it is complete.
QStringList MissingMailSettings(const MailAccount& account);

// The refusal of a mail while values are missing, naming them.
QString IncompleteMailText(const QStringList& missing);

// Why no mail to a client can go out with the stored account, in words that name the setting:
// the values it lacks, or a port that is no port (a stored text that did not read as one is
// never taken for port 0 or for the number it begins with); nothing when a mail may go.
std::optional<QString> MailRefusal(const MailAccount& account);

} // namespace Settings
