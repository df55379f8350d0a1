/*
 * Gathers the mail account's values from stored settings as texts, checks that each one is given
 * and that the port reads as one, and turns what it finds into refusal texts in the interface
 * language. MailRefusal reports missing values before it looks at the port.
 */
#include "foundation/mail_account.h"

#include "foundation/languages.h"

namespace Settings {

MailAccount MailAccountOf(const SettingsRecordData& settings)
{
    // The text of a stored port that did not read comes first; a numeric port of 0 leaves the text
    // empty, which then counts as missing.
    QString port = settings.UnreadableText("SMTPPort");
    if (port.isEmpty() && settings.SMTPPort != 0)
        port = QString::number(settings.SMTPPort);
    return {settings.DefaultEmail, settings.SMTPServer, port, settings.SMTPUser,
            settings.SMTPPassword};
}

std::optional<int64_t> ParsePort(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    int64_t port = 0;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
        // This is checked after each digit, so "70000" stops as soon as it reaches 70000 and the
        // number can never overflow, however many digits follow.
        if (port > 65535)
            return std::nullopt;
    }
    if (port < 1)
        return std::nullopt;
    return port;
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

std::optional<QString> MailRefusal(const MailAccount& account)
{
    const QStringList missing = MissingMailSettings(account);
    if (!missing.isEmpty())
        return IncompleteMailText(missing);
    // An empty port never gets here, because it was already reported as missing; a text like "25a"
    // is refused rather than read as 25.
    if (!ParsePort(account.port))
        return Languages::Language("Shared", "MailPortInvalid").arg(account.port.trimmed());
    return std::nullopt;
}

} // namespace Settings
