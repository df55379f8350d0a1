#include "foundation/mail_account.h"

#include "foundation/languages.h"

namespace Settings {

MailAccount MailAccountOf(const SettingsRecordData& settings)
{
    return {settings.DefaultEmail, settings.SMTPServer,
            settings.SMTPPort == 0 ? QString() : QString::number(settings.SMTPPort),
            settings.SMTPUser, settings.SMTPPassword};
}

QStringList MissingMailSettings(const MailAccount& account)
{
    const std::pair<const QString*, const char*> values[] = {
        {&account.sender, "DefaultSender"},   {&account.server, "SMTP_Server"},
        {&account.port, "SMTP_Port"},         {&account.user, "SMTP_User"},
        {&account.password, "SMTP_Password"},
    };
    QStringList missing;
    for (const auto& [value, label] : values)
        if (value->isEmpty())
            missing << Languages::Language("Settings", label);
    return missing;
}

QString IncompleteMailText(const QStringList& missing)
{
    return Languages::Language("Shared", "MailConfig") + QStringLiteral("\r\n\r\n") +
           Languages::Language("Shared", "MailConfigMissing")
               .arg(missing.join(QStringLiteral(", ")));
}

} // namespace Settings
