#pragma once

// What the clients window decides without a window: the list's sort orders and the marks of
// their column titles, the birth-date and age rule, the columns stored scrambled and the
// references that keep a client from being deleted.

#include "forms/referrers.h"
#include "foundation/client_record.h"
#include "foundation/ui/record_form_engine.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Clients {

// The items of the sort choice.
enum SortOrder : int { FirstNameOrder = 0, LastNameOrder = 1, EmailOrder = 2 };

using Passes = std::vector<RecordForm::RecordList<ClientListRow>::Less>;

// The stable sorts of an order, the primary key last; texts in the order of names
// (foundation/name_order.h).
Passes SortPasses(int order);
// The standard order: last name, first name within it.
Passes StandardOrder();

// The marks of the list's last-name, first-name and e-mail column titles under an order:
// " *" on the primary key, " **" on the secondary one.
struct SortMarks {
    const char* lastName;
    const char* firstName;
    const char* email;
};
SortMarks MarksOf(int order);

enum class BirthDateCheck { Valid, Invalid, AgeOutOfRange };
constexpr int64_t YoungestAge = 2;
constexpr int64_t OldestAge = 105;
// A real date (YYYY-MM-DD) giving an age of 2 to 105 whole years on `today`.
BirthDateCheck CheckBirthDate(const QString& birthDate, const QString& today);
// The age on `today` as the form shows it: empty unless the birth date has 10 characters.
QString AgeText(const QString& birthDate, const QString& today);

// The rows that name a client: its templates, sessions, prepared and issued invoices.
const std::vector<Referrers::Reference>& References();
// On an open connection: whether a template, session, prepared invoice or issued invoice names
// the client; nothing when a query failed (after the helper's box): it then counts as referred
// to.
std::optional<bool> ReferredTo(int64_t connection, int64_t clientId);

} // namespace Clients
