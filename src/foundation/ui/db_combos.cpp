/*
 * Fills QComboBoxes from queries, with each row's ID as item data and a text column as item text.
 * A record's lookup that the loaded list lacks can be added as a tagged "stored lookup" item,
 * labelled with its language and keeping its bare description in a second role. KeptSelection
 * records the current item before a combo is reloaded, and Restore selects it again, adding the
 * stored item back if needed. Every selection change made here is quiet, with signals blocked.
 */
#include "foundation/ui/db_combos.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lookups_of_type.h"
#include "foundation/name_order.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <vector>

namespace DBLib {

namespace {

QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Marks the items that stand for a record's stored lookup of another language.
constexpr int StoredLookupRole = Qt::UserRole + 1;
// Such an item's description without the language it is shown with.
constexpr int DescriptionRole = Qt::UserRole + 2;

bool IsStoredLookup(const QComboBox* combo, int index)
{
    return combo->itemData(index, StoredLookupRole).toBool();
}

int AddStoredItem(QComboBox* combo, int64_t id, const QString& text, const QString& description)
{
    combo->addItem(text, static_cast<int>(id));
    const int index = combo->count() - 1;
    combo->setItemData(index, true, StoredLookupRole);
    combo->setItemData(index, description, DescriptionRole);
    return index;
}

// Returns the first item whose item data equals the value, or -1.
int IndexOf(const QComboBox* combo, int64_t data)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == data)
            return i;
    return -1;
}

// Blocks signals so handlers for a changed selection do not run for changes made by this code.
void SelectQuietly(QComboBox* combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

// Appends one item per row: the ID as item data, the first other column as text.
bool AppendRows(Query& query, QComboBox* combo)
{
    // The shown text is the select list's first column beside the ID, whatever its name.
    QString textColumn;
    // For "select ID, Description ..." the text column is Description. The ID is matched without
    // regard to case.
    for (const QString& name : query.ColumnNames())
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) {
            textColumn = name;
            break;
        }
    while (query.Next())
        combo->addItem(query.Text(textColumn), static_cast<int>(query.Integer("ID")));
    // Rows read before a failure stay in the combo, and false is returned after the message.
    if (query.Failed()) {
        query.ShowFailure(Text("DBLib", "ErrorComboboxLoad"));
        return false;
    }
    return true;
}

} // namespace

bool LoadComboBoxFromExpression(int64_t connection, QComboBox* combo, const QString& sql,
                                const Params& params)
{
    Query query(connection, sql, params);
    return AppendRows(query, combo);
}

bool LoadLookupCombo(int64_t connection, QComboBox* combo, const QString& type)
{
    Lookups::OfTypeQuery query(connection, type);
    return AppendRows(query, combo);
}

bool LoadClientCombo(int64_t connection, QComboBox* combo, const QString& sql, const Params& params)
{
    Query query(connection, sql, params);
    std::vector<IDTextEntry> entries;
    // Names are decoded and written as "Last, First", then sorted on that single text before any
    // item is added. A failed query therefore leaves the combo untouched.
    while (query.Next()) {
        entries.push_back({query.Integer("ID"), Crypto::Decode(query.Text("LastName")) +
                                                    QStringLiteral(", ") +
                                                    Crypto::Decode(query.Text("FirstName"))});
    }
    if (query.Failed()) {
        query.ShowFailure(Text("DBLib", "ErrorComboboxLoad"));
        return false;
    }
    Lib::SortByNames(entries.begin(), entries.end(), [](const IDTextEntry& entry) {
        return std::array<QStringView, 1>{entry.Text};
    });
    for (const IDTextEntry& entry : entries)
        combo->addItem(entry.Text, static_cast<int>(entry.ID));
    return true;
}

bool ShowStoredLookup(int64_t connection, QComboBox* combo, int64_t lookupId)
{
    // Returns false without a query for an ID of zero or less, or when the combo already holds the
    // ID.
    if (lookupId <= 0 || IndexOf(combo, lookupId) >= 0)
        return false;
    Query query(connection,
                QStringLiteral("select L.Description, T.Language from Lookups L join "
                               "LookupTypes T on (L.LookupTypeID = T.ID) where L.ID = ?"),
                {Value::Integer(lookupId)});
    if (!query.Next())
        return false;
    const QString description = query.Text("Description");
    // The item reads "Description (Language)". The bare description is kept for
    // SelectedLookupText.
    const QString text =
        description + QStringLiteral(" (") + query.Text("Language") + QLatin1Char(')');
    SelectQuietly(combo, AddStoredItem(combo, lookupId, text, description));
    return true;
}

void DropStoredLookups(QComboBox* combo)
{
    // Goes backwards so that removing an item does not shift the indexes still to be visited. The
    // selection is cleared quietly first, so that no other item becomes current with signals.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (!IsStoredLookup(combo, i))
            continue;
        if (combo->currentIndex() == i)
            SelectQuietly(combo, -1);
        combo->removeItem(i);
    }
}

void TakeOutItem(QComboBox* combo, int64_t data)
{
    // Removes every item carrying that data, duplicates included.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemData(i).toLongLong() != data)
            continue;
        if (combo->currentIndex() == i)
            SelectQuietly(combo, -1);
        combo->removeItem(i);
    }
}

QString SelectedLookupText(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return QString();
    // A stored item yields its description without the language suffix, so it compares with a
    // plain lookup's text.
    return IsStoredLookup(combo, index) ? combo->itemData(index, DescriptionRole).toString()
                                        : combo->itemText(index);
}

KeptSelection::KeptSelection(QComboBox* combo) : combo_(combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return;
    data_ = combo->itemData(index).toLongLong();
    text_ = combo->itemText(index);
    stored_ = IsStoredLookup(combo, index);
    description_ = combo->itemData(index, DescriptionRole).toString();
}

void KeptSelection::Restore() const
{
    // Nothing to restore when the selection was not a stored item and its data is 0.
    if (!stored_ && data_ == 0)
        return;
    int index = IndexOf(combo_, data_);
    // Re-adds the stored item that a reload removed, with its original text and description.
    if (index < 0 && stored_)
        index = AddStoredItem(combo_, data_, text_, description_);
    if (index >= 0)
        SelectQuietly(combo_, index);
}

bool LookupStoredAs(int64_t connection, int64_t lookupId, const QString& text)
{
    // The probe combo starts empty, so the ID check never matches and the query always runs. The
    // result is true only when the lookup exists and its description equals the text.
    QComboBox probe;
    return ShowStoredLookup(connection, &probe, lookupId) && SelectedLookupText(&probe) == text;
}

} // namespace DBLib
