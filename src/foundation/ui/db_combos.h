#pragma once

// Combo boxes filled from the database.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>

class QComboBox;

namespace DBLib {

// Appends one item per row: text column 1, item data column 0. Not emptied first.
bool LoadComboBoxFromExpression(int64_t connection, QComboBox* combo, const QString& sql,
                                const Params& params = {});
// Appends the lookups of the type (its three-letter code, e.g. "COU") in the current language,
// in display order (Lookups::OfTypeQuery). Not emptied first.
bool LoadLookupCombo(int64_t connection, QComboBox* combo, const QString& type);
// Rows of ID, FirstName, LastName in their stored form: appends "Last, First" items sorted
// without regard to case.
bool LoadClientCombo(int64_t connection, QComboBox* combo, const QString& sql,
                     const Params& params = {});

// Lookups are kept per language, so after a language switch a record may refer to one the
// combo no longer lists. Such a stored lookup is added to the combo for that record (its text
// and language, e.g. "Mr (EN)") and selected, so the record shows it and a save keeps it.
// False when the combo lists it already or the lookup is not found.
bool ShowStoredLookup(int64_t connection, QComboBox* combo, int64_t lookupId);
// Takes away the items added for an earlier record (the selection is cleared when it was one).
void DropStoredLookups(QComboBox* combo);
// Takes every item of that data out of the combo (a choice deleted meanwhile), so it is no
// longer offered. A selection of it is cleared, not moved to another item.
void TakeOutItem(QComboBox* combo, int64_t data);
// The chosen item's text as stored (a stored lookup's without its language); empty when none
// is chosen.
QString SelectedLookupText(const QComboBox* combo);
// Whether the file holds the lookup under that ID with that text (as SelectedLookupText gives
// it): a restored file may give the ID to another lookup.
bool LookupStoredAs(int64_t connection, int64_t lookupId, const QString& text);

// The combo's selection before it is refilled, shown again afterwards: the same item when the
// new list has it, else the stored lookup that was on screen.
class KeptSelection {
public:
    explicit KeptSelection(QComboBox* combo);
    void Restore() const;

private:
    QComboBox* combo_;
    int64_t data_ = 0;
    QString text_;
    QString description_;
    bool stored_ = false;
};

} // namespace DBLib
