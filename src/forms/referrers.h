#pragma once

// The rows that keep a record from being deleted, and how a box names the first one found:
// "a session of 2026-12-08", "the client Anna Berg".

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Referrers {

// What a referring row is, or belongs to: a link row (a session's client, a template's
// therapist, an invoice's line) is named by the session, template or invoice it belongs to.
enum class Kind {
    Session,
    Template,
    Client,
    Provider,
    Therapist,
    Phrase,
    Invoice,
    PreparedInvoice
};

// A column of a table that holds the ID of the record referred to.
struct Reference {
    const char* table;
    const char* column;
    Kind kind;
};

// Whether a row refers to the record, and the first one found as a box names it.
struct Referral {
    bool referred = false;
    QString by;
};

// On an open connection (a write's, under its lock): the first row, in the order of the
// references, that refers to the record. Nothing when a query failed (after the helper's box):
// the record then counts as referred to.
std::optional<Referral> FirstOf(int64_t connection, const std::vector<Reference>& references,
                                int64_t id);
// The same as a yes or no.
std::optional<bool> AnyOf(int64_t connection, const std::vector<Reference>& references, int64_t id);

} // namespace Referrers
