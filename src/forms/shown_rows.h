#pragma once

// The rows a record window shows, as they were read: per record, a digest of its stored row
// taken from the read that gave the values shown. A save or delete compares it with the row as
// the file holds it, inside its own transaction, and goes ahead only when they agree, so that
// nothing another instance of the program stored meanwhile is overwritten or deleted without a
// word. The digest covers every value of the row, so two saves within one second of the
// Modified_On stamp are told apart, and so are changes of columns no trigger stamps.

#include "foundation/lib_db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace RecordForm {

class ShownRows {
public:
    // The table and the columns of its own that the window reads, in that order.
    void Describe(const QString& table, const QStringList& columns);
    // Those columns in a query that selects them (by their names), found once per query.
    std::vector<DBLib::Query::Found> Columns(const DBLib::Query& query) const;

    void Keep(int64_t id, QByteArray digest) { shown_[id] = std::move(digest); }
    // The digest kept for the record; nothing when none is.
    std::optional<QByteArray> Of(int64_t id) const
    {
        const auto it = shown_.find(id);
        return it == shown_.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    void Forget(int64_t id) { shown_.erase(id); }
    void Clear() { shown_.clear(); }

    // The row's digest as the file holds it now: empty when there is no such row, nothing when
    // it could not be read (error tells why).
    std::optional<QByteArray> Stored(int64_t connection, int64_t id, QString* error) const;

    enum class Check {
        AsShown,
        Changed, // changed or gone since it was shown (or never shown)
        Unread   // the file could not be read (error tells why)
    };
    Check Compare(int64_t connection, int64_t id, QString* error) const;

private:
    QStringList columns_;
    QString sql_;
    std::unordered_map<int64_t, QByteArray> shown_;
};

} // namespace RecordForm
