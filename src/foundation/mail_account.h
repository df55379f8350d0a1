#pragma once

// What a mail needs of the settings: the sender, the server with its port, the user and the
// password, each given. The mail to a client takes them from the run's settings, the test mail
// from the settings window as it shows them; both refuse a mail without them in the same words.

#include "foundation/settings_record.h"

#include <QString>
#include <QStringList>

namespace Settings {

// The account's values as texts, as entered (no port is the empty text).
struct MailAccount {
    QString sender;
    QString server;
    QString port;
    QString user;
    QString password;
};

MailAccount MailAccountOf(const SettingsRecordData& settings);

// The labels of the values the account lacks, as the settings' Email tab shows them, in the
// tab's order; none when it is complete.
QStringList MissingMailSettings(const MailAccount& account);

// The refusal of a mail while values are missing, naming them.
QString IncompleteMailText(const QStringList& missing);

} // namespace Settings
