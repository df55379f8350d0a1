#pragma once

// A client or therapist as the person picker lists them and hands them to the window that
// asked for one, and as the session's and templates' person lists hold them.

#include "foundation/lib_db.h"
#include "foundation/name_order.h"
#include "foundation/settings.h"

#include <QString>

#include <algorithm>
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
// gives the first and the last name.
template <typename Item, typename Names>
void SortPersonsByName(std::vector<Item>& items, Names names)
{
    const bool firstNameFirst = Settings::Current().NameSortOrder == 0;
    std::vector<std::pair<std::pair<QString, QString>, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto [first, last] = names(items[i]);
        keys.push_back({firstNameFirst ? std::pair{Lib::NameKey(first), Lib::NameKey(last)}
                                       : std::pair{Lib::NameKey(last), Lib::NameKey(first)},
                        i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        if (const int c = QString::compare(a.first.first, b.first.first); c != 0)
            return c < 0;
        return QString::compare(a.first.second, b.first.second) < 0;
    });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(items[key.second]));
    items = std::move(sorted);
}
