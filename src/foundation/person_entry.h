#pragma once

// A client or therapist as the person picker lists them and hands them to the window that
// asked for one, and as the session's and templates' person lists hold them.

#include "foundation/lib_db.h"
#include "foundation/name_order.h"
#include "foundation/settings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One person of the picker's list, and the value a chosen person is handed on as.
struct PersonEntry {
    int64_t ID = 0;
    QString FirstName;
    QString LastName;
    int64_t FeeCents = 0; // clients: their fee (Fee1Cents or the session's); 0 for therapists
};

enum class PersonKind { Client, Therapist };

// The select list of the persons of a list: ID, first and last name of the table (its alias
// given), and for clients with a fee the fee expression as FeeCents.
QString PersonSelectList(PersonKind kind, const QString& alias, const QString& fee = {});
// The rows of a query so selected, read to the end: names decoded and trimmed, FeeCents the fee
// when it was selected. The caller asks the query whether it failed.
std::vector<PersonEntry> ReadPersons(PersonKind kind, DBLib::Query& query);
// Whether the file holds the person under that ID by that name ("First Last", as a form shows
// it): a restored file may give the ID to another person.
bool StoredAs(int64_t connection, PersonKind kind, int64_t id, const QString& shownName);

// What the list did with the person handed to it.
enum class PersonTaken {
    Added,         // the picker's work is done: it closes
    AlreadyListed, // the picker says so and stays open
    NotTaking      // the list takes nobody now (its window is not editing): the picker says so
};

// The list that takes the persons chosen in the picker. The owner only names the list for its
// release (Upward::ReleasePersonTarget); it is never dereferenced.
struct PersonReceiver {
    const void* owner = nullptr;
    std::function<PersonTaken(const PersonEntry& person)> take;

    explicit operator bool() const { return owner != nullptr && take != nullptr; }
};

// Stable, by name after NameSortOrder, in the order of names (foundation/name_order.h); names(item)
// gives the first and the last name, as references to the item's own.
template <typename Item, typename Names>
void SortPersonsByName(std::vector<Item>& items, Names names)
{
    const bool firstNameFirst = Settings::Current().NameSortOrder == 0;
    Lib::SortByNames(items.begin(), items.end(), [&](const Item& item) {
        const auto [first, last] = names(item);
        return firstNameFirst ? std::array<QStringView, 2>{first, last}
                              : std::array<QStringView, 2>{last, first};
    });
}
