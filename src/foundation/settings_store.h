#pragma once

// The settings keys with their types and defaults, and the store that writes Settings::Current()
// back to the Settings table.

#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Settings {

// One key of the Settings table: exactly one of text and integer names its field.
struct SettingKey {
    const char* key;
    QString SettingsRecordData::*text;
    int64_t SettingsRecordData::*integer;
    const char* textDefault; // when the table has no row (or a blank value) for a text key
    int64_t integerDefault;  // when the table has no row for an integer key
    // The values a key can hold: an integer key's whole numbers from lowest to highest, a text
    // key's choices (any text when it has none).
    int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t highest = std::numeric_limits<int64_t>::max();
    QStringList choices = {};
    // An integer key typed as a number: a stored text that is none is kept as stored
    // (SettingsRecordData::Unreadable) rather than read as the default alone.
    bool keptUnreadable = false;
};

// Every key in the order the loader reads them.
const std::vector<SettingKey>& LoadOrder();
// Every key in the order the store writes them.
const std::vector<SettingKey>& SaveOrder();

// The one reading of a stored value (trimmed of blanks; empty when the table has no row): the
// key's field takes the value, or the key's default when the value is blank or cannot be read
// (an integer key's text that is not a whole number or not one of its values, a text key's
// text that is not exactly one of its choices). So a row that a hand or another program wrote
// wrongly neither stops the start nor reaches the settings window, whose save then stores the
// default. A number typed in the window (keptUnreadable) that does not read is kept as stored
// besides: what uses it refuses, and the window shows it for the person to mend.
void ReadStoredValue(const SettingKey& key, const QString& stored, SettingsRecordData& settings);
// The record with each value that a load would not give back (an integer outside its key's
// values, a text that is not one of its choices) replaced by its key's default: what the
// settings window shows, and so what its save stores. Free texts and the numbers kept as stored
// stay as they are.
SettingsRecordData WithReadableValues(const SettingsRecordData& record);

using BoundStatement = DBLib::Statement;

// The unit of work that stores the record: delete every row but those that are no setting (the
// invoices left without their PDF, foundation/unwritten_invoices.h, the mark of the invoices seen
// for the shares, foundation/billed_shares.h, and the largest invoice number issued,
// foundation/issued_numbers.h), then one insert per key in
// the save order, key and value bound as parameters; storedPassword is the SMTPPassword row's
// value (the protected form). A number kept as stored is written as it was stored.
std::vector<BoundStatement> BuildSettingsSQL(const SettingsRecordData& record,
                                             const QString& storedPassword);

// Runs BuildSettingsSQL in one transaction on an open connection. False after the rollback box
// when a statement failed; the table then keeps its earlier rows. A mail password that cannot
// be protected (the secret store has said why) is not written: its row keeps the value stored
// before, and every other setting is stored. So does an empty one while the stored value cannot
// be read.
bool StoreSettings(int64_t connection, const SettingsRecordData& record);

// Stores one key's value on an open connection: every row whose key matches without regard to
// case (as the loader matches keys) gives way to one row. False after the rollback box when a
// statement failed; the table then keeps its earlier rows.
bool StoreSetting(int64_t connection, const QString& key, const QString& value);

// The mail password as the table holds it (nothing without a key), and back. The loader also
// reads the older Base64 form (the UTF-8 bytes up to the first zero byte).
std::optional<QString> ProtectMailPassword(const QString& password);
QString UnprotectMailPassword(const QString& stored);

} // namespace Settings
