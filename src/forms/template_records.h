#pragma once

// Session templates without a window: the record, the ID lists of its person grids, the
// start-time texts, and the link rows written with a template.

#include "foundation/lib_db.h"
#include "foundation/person_entry.h"
#include "foundation/template_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace Templates {

// IDs in their order, each trimmed, joined by "-": "12-5-31"; "" for none.
QString GridIDList(const QStringList& ids);
// The persons' IDs so joined.
QString PersonIDList(const std::vector<PersonEntry>& people);

// A start as the list view shows it: hours without, minutes with a leading zero ("7:05").
QString StartText(int64_t minutes);

// Whether a start of hour:minute asks the user first: any start but 00:00 whose hour lies
// before usualFrom or after usualTo.
bool IsUnusualStart(int64_t hour, int64_t minute, int64_t usualFrom, int64_t usualTo);

enum class Persons { Clients, Therapists };

// The template's clients (in the order the database gives them) or therapists (by last and
// first name), names decoded, without fees. Nothing, after the report, when the database or
// the query fails.
std::optional<std::vector<PersonEntry>> LoadPersons(Persons persons, int64_t templateId);

// The IDs of the template's clients or therapists as stored (those LoadPersons lists), sorted,
// read on the connection; nothing when the query failed (error tells why).
std::optional<std::vector<int64_t>> StoredPersonIDs(int64_t connection, Persons persons,
                                                    int64_t templateId, QString* error);
// The IDs of a GridIDList text, sorted.
std::vector<int64_t> SortedIDs(const QString& idList);

// The template's link rows inside the caller's transaction: with replace the stored ones go
// first, then one row per ID. False after the helper's box.
bool WriteLinks(DBLib::UnitOfWork& work, int64_t templateId, const std::vector<int64_t>& clients,
                const std::vector<int64_t>& therapists, bool replace);
bool DeleteLinks(DBLib::UnitOfWork& work, int64_t templateId);

} // namespace Templates
