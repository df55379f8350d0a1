#include "foundation/settings_store.h"
#include "foundation/billed_shares.h"
#include "foundation/issued_numbers.h"
#include "foundation/secret_store.h"
#include "foundation/unwritten_invoices.h"

#include <map>

namespace Settings {

namespace {

using R = SettingsRecordData;

#define TEXT_KEY(name, fallback)                                                                   \
    SettingKey                                                                                     \
    {                                                                                              \
#name, &R::name, nullptr, fallback, 0                                                      \
    }
#define INT_KEY(name, fallback)                                                                    \
    SettingKey                                                                                     \
    {                                                                                              \
#name, nullptr, &R::name, "", fallback                                                     \
    }
// An integer key that holds the values from lowest to highest.
#define RANGE_KEY(name, fallback, lowest, highest)                                                 \
    SettingKey                                                                                     \
    {                                                                                              \
#name, nullptr, &R::name, "", fallback, lowest, highest                                    \
    }
// A switch or a choice among a few entries: 0 to last.
#define CHOICE_KEY(name, fallback, last) RANGE_KEY(name, fallback, 0, last)
// A number the settings window shows as typed: one that does not read is kept as stored.
#define NUMBER_KEY(name, fallback)                                                                 \
    SettingKey                                                                                     \
    {                                                                                              \
#name, nullptr, &R::name, "", fallback, Lowest, Unbounded, {}, true                        \
    }

constexpr int64_t Lowest = std::numeric_limits<int64_t>::min();
constexpr int64_t Unbounded = std::numeric_limits<int64_t>::max();

// DefaultDuration holds minutes, as the settings window stores them (its list: 0 to 480 in
// steps of 10, a value between two entries shown as the lower one); a database without the row
// presets an hour. A key the window shows as a tick or a list holds only what the tick or list
// can show, but the page format holds any number, which prints on US Letter. The tax
// rate and the port, typed as numbers, are kept as stored when they do not read: invoicing and
// the mail refuse them, the window shows them and refuses them at the save, so that the person
// mends them. The language is "DE" or "EN" as written: any other text reads as the default.
const std::vector<SettingKey> LoadKeys = {
    TEXT_KEY(CompanyName, ""),
    TEXT_KEY(CompanyAddress, ""),
    TEXT_KEY(CompanyCity, ""),
    INT_KEY(CompanyCountryID, -1),
    TEXT_KEY(CompanyPostal, ""),
    TEXT_KEY(CompanyProvince, ""),
    TEXT_KEY(CompanyEmail, ""),
    TEXT_KEY(CompanyPhone, ""),
    TEXT_KEY(DefaultCity, ""),
    INT_KEY(DefaultCountryID, -1),
    TEXT_KEY(DefaultProvince, ""),
    RANGE_KEY(DefaultDuration, 60, 0, 480),
    RANGE_KEY(DefaultSessionType, -1, -1, Unbounded),
    CHOICE_KEY(NameSortOrder, 0, 1),
    TEXT_KEY(TaxID, ""),
    TEXT_KEY(TaxName, ""),
    NUMBER_KEY(TaxRate, 0),
    TEXT_KEY(InvoiceSlogan, ""),
    TEXT_KEY(TagLine1, ""),
    TEXT_KEY(TagLine2, ""),
    TEXT_KEY(TagLine3, ""),
    CHOICE_KEY(FormatPhoneNumbers, 0, 1),
    CHOICE_KEY(PropercaseStrings, 0, 1),
    CHOICE_KEY(UseClientNaming, 0, 1),
    CHOICE_KEY(StickyWindows, 0, 1),
    CHOICE_KEY(LogChanges, 0, 1),
    CHOICE_KEY(DisplayPhraseNames, 0, 1),
    CHOICE_KEY(SuggestFilenames, 0, 1),
    CHOICE_KEY(DecimalSeparator, 0, 1),
    CHOICE_KEY(BillProviders, 0, 1),
    TEXT_KEY(CustomField1, ""),
    TEXT_KEY(CustomField2, ""),
    TEXT_KEY(CustomField3, ""),
    TEXT_KEY(CustomField4, ""),
    TEXT_KEY(NotesTab1, ""),
    TEXT_KEY(NotesTab2, ""),
    TEXT_KEY(NotesTab3, ""),
    TEXT_KEY(NotesTab4, ""),
    TEXT_KEY(NotesTab5, ""),
    TEXT_KEY(DBOverridePath, ""),
    TEXT_KEY(LogPath, ""),
    TEXT_KEY(PDFOutputPath, ""),
    CHOICE_KEY(AutoOpenReports, 0, 1),
    CHOICE_KEY(PDFWarnings, 0, 1),
    CHOICE_KEY(PDFDeleteOnExit, 0, 1),
    CHOICE_KEY(PDFOrientation, 0, 1),
    INT_KEY(PDFFormat, 0),
    RANGE_KEY(TitleFontSize, 0, 0, Unbounded),
    RANGE_KEY(DataFontSize, 0, 0, Unbounded),
    RANGE_KEY(SmallFontSize, 0, 0, Unbounded),
    RANGE_KEY(GUIFontSize, 10, 0, Unbounded),
    TEXT_KEY(DefaultEmail, ""),
    TEXT_KEY(SMTPServer, ""),
    NUMBER_KEY(SMTPPort, 0),
    TEXT_KEY(SMTPUser, ""),
    TEXT_KEY(SMTPPassword, ""),
    CHOICE_KEY(UseSSL, 0, 1),
    SettingKey{"Language", &R::Language, nullptr, "EN", 0, 0, 0, {"EN", "DE"}},
};

#undef TEXT_KEY
#undef INT_KEY
#undef RANGE_KEY
#undef CHOICE_KEY
#undef NUMBER_KEY

const char* const SaveNames[] = {
    "CompanyName",
    "CompanyAddress",
    "CompanyCity",
    "CompanyPostal",
    "CompanyProvince",
    "CompanyCountryID",
    "CompanyEmail",
    "CompanyPhone",
    "TaxID",
    "TaxName",
    "TaxRate",
    "InvoiceSlogan",
    "TagLine1",
    "TagLine2",
    "TagLine3",
    "AutoOpenReports",
    "PDFWarnings",
    "PDFDeleteOnExit",
    "PDFOrientation",
    "PDFFormat",
    "TitleFontSize",
    "DataFontSize",
    "SmallFontSize",
    "DefaultDuration",
    "DefaultCity",
    "DefaultCountryID",
    "DefaultProvince",
    "DefaultSessionType",
    "NameSortOrder",
    "PropercaseStrings",
    "FormatPhoneNumbers",
    "UseClientNaming",
    "StickyWindows",
    "LogChanges",
    "BillProviders",
    "DisplayPhraseNames",
    "SuggestFilenames",
    "DecimalSeparator",
    "GUIFontSize",
    "DBOverridePath",
    "LogPath",
    "PDFOutputPath",
    "CustomField1",
    "CustomField2",
    "CustomField3",
    "CustomField4",
    "NotesTab1",
    "NotesTab2",
    "NotesTab3",
    "NotesTab4",
    "NotesTab5",
    "DefaultEmail",
    "SMTPServer",
    "SMTPPort",
    "SMTPUser",
    "SMTPPassword",
    "UseSSL",
    "Language",
};

std::vector<SettingKey> BuildSaveOrder()
{
    std::map<QString, SettingKey> byName;
    for (const SettingKey& key : LoadKeys)
        byName.emplace(QString::fromLatin1(key.key), key);
    std::vector<SettingKey> keys;
    for (const char* name : SaveNames)
        keys.push_back(byName.at(QString::fromLatin1(name)));
    return keys;
}

// A row's value as it is stored, its key matched as the loader matches it.
QString StoredValue(int64_t connection, const QString& key)
{
    DBLib::Query query(connection,
                       QStringLiteral("select ValueStr from Settings where lower(KeyStr) = "
                                      "lower(?) limit 1"),
                       {DBLib::Value::Text(key)});
    return query.Next() ? query.Text("ValueStr") : QString();
}

QString StoredPassword(int64_t connection)
{
    return StoredValue(connection, QStringLiteral("SMTPPassword"));
}

bool Readable(const QString& storedPassword)
{
    return SecretStore::Unprotect(storedPassword, SecretStore::OldForm::Base64Text).status ==
           SecretStore::Status::Ok;
}

} // namespace

const std::vector<SettingKey>& LoadOrder()
{
    return LoadKeys;
}

const std::vector<SettingKey>& SaveOrder()
{
    static const std::vector<SettingKey> keys = BuildSaveOrder();
    return keys;
}

void ReadStoredValue(const SettingKey& key, const QString& stored, SettingsRecordData& settings)
{
    const QString value = stored.trimmed();
    if (key.text) {
        QString read = value.isEmpty() ? QString::fromLatin1(key.textDefault) : value;
        if (!key.choices.isEmpty() && !key.choices.contains(read))
            read = QString::fromLatin1(key.textDefault);
        settings.*(key.text) = read;
        return;
    }
    bool number = value.isEmpty();
    const int64_t read = number ? key.integerDefault : value.toLongLong(&number);
    settings.*(key.integer) =
        number && read >= key.lowest && read <= key.highest ? read : key.integerDefault;
    if (key.keptUnreadable) {
        const QString name = QString::fromLatin1(key.key);
        if (number)
            settings.Unreadable.erase(name);
        else
            settings.Unreadable[name] = value;
    }
}

SettingsRecordData WithReadableValues(const SettingsRecordData& record)
{
    SettingsRecordData readable = record;
    for (const SettingKey& key : LoadKeys) {
        if (key.integer)
            ReadStoredValue(key, QString::number(record.*(key.integer)), readable);
        else if (!key.choices.isEmpty())
            ReadStoredValue(key, record.*(key.text), readable);
    }
    readable.Unreadable = record.Unreadable;
    return readable;
}

std::optional<QString> ProtectMailPassword(const QString& password)
{
    return SecretStore::Protect(password);
}

QString UnprotectMailPassword(const QString& stored)
{
    // A value that no longer decrypts (another key) gives no password: the user enters it anew.
    const SecretStore::Revealed revealed =
        SecretStore::Unprotect(stored, SecretStore::OldForm::Base64Text);
    return revealed.status == SecretStore::Status::Ok ? revealed.text : QString();
}

std::vector<BoundStatement> BuildSettingsSQL(const SettingsRecordData& record,
                                             const QString& storedPassword)
{
    std::vector<BoundStatement> statements;
    // The program's own records in the table are no settings: they stay.
    statements.push_back({QStringLiteral("delete from Settings where KeyStr not in (?, ?, ?)"),
                          {DBLib::Value::Text(QString::fromLatin1(UnwrittenInvoices::Key)),
                           DBLib::Value::Text(QString::fromLatin1(BilledShares::SeenKey)),
                           DBLib::Value::Text(QString::fromLatin1(IssuedNumbers::Key))}});
    for (const SettingKey& key : SaveOrder()) {
        QString value;
        const QString unreadable = record.UnreadableText(key.key);
        if (!unreadable.isEmpty())
            value = unreadable;
        else if (key.integer)
            value = QString::number(record.*(key.integer));
        else if (key.text == &R::SMTPPassword)
            value = storedPassword;
        else
            value = record.*(key.text);
        statements.push_back(
            {QStringLiteral("insert into Settings (ValueStr, KeyStr) "
                            "values (?, ?)"),
             {DBLib::Value::Text(value), DBLib::Value::Text(QString::fromLatin1(key.key))}});
    }
    return statements;
}

bool StoreSettings(int64_t connection, const SettingsRecordData& record)
{
    // Without a key the password could only be written readable: the one stored before stays,
    // and a damaged key file costs nothing else of the settings. The record's password is also
    // empty when the stored one could not be read at start-up (its key file damaged or
    // refused): that one stays too, to come back once the key file is mended.
    std::optional<QString> password = ProtectMailPassword(record.SMTPPassword);
    if (!password || (record.SMTPPassword.isEmpty() && !Readable(StoredPassword(connection))))
        password = StoredPassword(connection);
    return DBLib::ExecInTransaction(connection, BuildSettingsSQL(record, *password));
}

bool StoreSetting(int64_t connection, const QString& key, const QString& value)
{
    return DBLib::ExecInTransaction(
        connection, {{QStringLiteral("delete from Settings where lower(KeyStr) = lower(?)"),
                      {DBLib::Value::Text(key)}},
                     {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, ?)"),
                      {DBLib::Value::Text(key), DBLib::Value::Text(value)}}});
}

} // namespace Settings
