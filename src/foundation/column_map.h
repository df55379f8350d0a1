#pragma once

// One table's columns, declared once: each column's name, the record member it fills and the
// form it is stored in. Everything that reads or writes whole rows of the table takes its
// columns from here.
//
//     const Columns::Map<NoteRecord> NoteColumns("Notes",
//         {{"Title", &NoteRecord::Title},
//          {"Body", &NoteRecord::Body, Columns::Scrambled},
//          {"FeeCents", &NoteRecord::FeeCents, Columns::Cents},
//          {"ClientID", &NoteRecord::ClientID, Columns::NullWhenEmpty}},
//         {"Title", "Body"});   // the audited columns
//
//     DBLib::Query query(connection, "select " + NoteColumns.SelectList("N") +
//                                    " from Notes N where N.ClientID = ?", {...});
//     const auto row = NoteColumns.Reader(query);  // the names found once
//     while (query.Next())
//         notes.push_back(row.Record());
//     work.Exec(NoteColumns.InsertSql(), NoteColumns.InsertParams(note));
//     work.Exec(NoteColumns.UpdateSql(), NoteColumns.UpdateParams(note));
//
// A reader of part of the columns (a list that shows a few of them) names them: the select list
// and the reader of the same names, SelectList("N", {"Title"}) and Reader(query, {"Title"}); ID is
// always among them.
//
// "ID" is the key: always selected and read, never written. The record's bookkeeping members
// (Created_On, Created_By, Modified_On, Modified_By, Is_Active), where it has them, are read
// without being declared; the map writes only declared columns (Is_Active of a table whose
// windows change it). Who made and changed a row is written by its writer beside the map's
// columns (the record windows' kit, the session store), the times by the file. The audited names
// are the table's rows of AuditColumns, in their order and spelling (a name may be one the table
// has no column of: the window logs a value kept beside the record under it).

#include "foundation/crypto.h"
#include "foundation/lib_db.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Columns {

// How a column holds the member's value.
enum Stored {
    Plain,
    Scrambled,    // texts: Crypto::Encode of the text (names and other personal texts)
    Cents,        // integers: an amount in cents (windows show and read it as an amount)
    NullWhenEmpty // NULL for a text of only blanks or an integer of 0 (no reference)
};

template <class R> using Member = std::variant<QString R::*, int64_t R::*>;

template <class R> struct Column {
    const char* name = "";
    Member<R> member = {};
    Stored stored = Plain;

    bool IsText() const { return std::holds_alternative<QString R::*>(member); }
};

// The value to bind for a member in its stored form.
template <class R> DBLib::Value StoredValue(const R& record, const Column<R>& column)
{
    if (const auto* text = std::get_if<QString R::*>(&column.member)) {
        const QString& value = record.**text;
        if (column.stored == Scrambled)
            return DBLib::Value::Text(Crypto::Encode(value));
        if (column.stored == NullWhenEmpty)
            return DBLib::Value::TextOrNull(value);
        return DBLib::Value::Text(value);
    }
    const int64_t value = record.*std::get<int64_t R::*>(column.member);
    if (column.stored == NullWhenEmpty && value == 0)
        return DBLib::Value::Null();
    return DBLib::Value::Integer(value);
}

template <class R> class Map;

// The map's columns found in one query; Record() reads the current row.
template <class R> class RowReader {
public:
    RowReader(const Map<R>& map, const DBLib::Query& query, std::vector<size_t> which)
        : map_(map), query_(query), which_(std::move(which))
    {
        for (size_t i : which_)
            found_.push_back(query.Find(QLatin1String(map.ReadColumns()[i].name)));
    }

    // Fills the record's members of the columns read from the current row (other members keep
    // their values).
    void Fill(R& record) const
    {
        const std::vector<Column<R>>& columns = map_.ReadColumns();
        for (size_t i = 0; i < which_.size(); ++i) {
            const Column<R>& column = columns[which_[i]];
            if (const auto* text = std::get_if<QString R::*>(&column.member)) {
                record.** text = column.stored == Scrambled
                                     ? Crypto::DecodeUtf8(query_.Utf8(found_[i]))
                                     : query_.Text(found_[i]);
            } else {
                record.*std::get<int64_t R::*>(column.member) = query_.Integer(found_[i]);
            }
        }
    }

    R Record() const
    {
        R record{};
        Fill(record);
        return record;
    }

private:
    const Map<R>& map_;
    const DBLib::Query& query_;
    std::vector<size_t> which_; // indexes into the map's ReadColumns
    std::vector<DBLib::Query::Found> found_;
};

template <class R> class Map {
public:
    Map(const char* table, std::initializer_list<Column<R>> columns,
        std::initializer_list<const char*> audited = {})
        : table_(QLatin1String(table)), columns_(columns), audited_(audited)
    {
        read_.push_back({"ID", &R::ID});
        for (const Column<R>& column : columns_)
            read_.push_back(column);
        auto bookkeeping = [this](const char* name, auto member) {
            if (!Find(QLatin1String(name)))
                read_.push_back({name, member});
        };
        if constexpr (requires { &R::Is_Active; })
            bookkeeping("Is_Active", &R::Is_Active);
        if constexpr (requires { &R::Created_On; }) {
            bookkeeping("Created_On", &R::Created_On);
            bookkeeping("Created_By", &R::Created_By);
            bookkeeping("Modified_On", &R::Modified_On);
            bookkeeping("Modified_By", &R::Modified_By);
        }
    }

    const QString& Table() const { return table_; }
    // The declared columns (without ID and the undeclared bookkeeping), in their order.
    const std::vector<Column<R>>& Declared() const { return columns_; }
    // Every column a row read fills: ID, the declared ones, the bookkeeping.
    const std::vector<Column<R>>& ReadColumns() const { return read_; }

    // The declared column of that name (letter case ignored); nullptr when none.
    const Column<R>* Find(const QString& name) const
    {
        for (const Column<R>& column : read_)
            if (name.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
                return &column;
        return nullptr;
    }

    // "ID, Name, ..." or, with an alias, "P.ID, P.Name, ...": every column Reader fills.
    QString SelectList(const QString& alias = {}) const
    {
        const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        QStringList names;
        for (const Column<R>& column : read_)
            names << prefix + QLatin1String(column.name);
        return names.join(QStringLiteral(", "));
    }

    RowReader<R> Reader(const DBLib::Query& query) const
    {
        std::vector<size_t> all(read_.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        return RowReader<R>(*this, query, std::move(all));
    }

    // The same for only the named columns (ID among them whether named or not). A name the map
    // does not have is a programming error: it ends the program with a message.
    QString SelectList(const QString& alias, const QStringList& only) const
    {
        const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
        QStringList names;
        for (size_t i : Picked(only))
            names << prefix + QLatin1String(read_[i].name);
        return names.join(QStringLiteral(", "));
    }
    RowReader<R> Reader(const DBLib::Query& query, const QStringList& only) const
    {
        return RowReader<R>(*this, query, Picked(only));
    }

    // The declared columns, as insert and update write them.
    QStringList WrittenNames() const
    {
        QStringList names;
        for (const Column<R>& column : columns_)
            names << QLatin1String(column.name);
        return names;
    }
    DBLib::Params WrittenValues(const R& record) const
    {
        DBLib::Params values;
        values.reserve(columns_.size());
        for (const Column<R>& column : columns_)
            values.push_back(StoredValue(record, column));
        return values;
    }

    // "insert into T (A, B) values (?, ?)" with InsertParams.
    QString InsertSql() const
    {
        const QStringList names = WrittenNames();
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    DBLib::Params InsertParams(const R& record) const { return WrittenValues(record); }

    // "update T set A = ?, B = ? where ID = ?" with UpdateParams (the record's ID last).
    QString UpdateSql() const
    {
        QStringList sets;
        for (const QString& name : WrittenNames())
            sets << name + QStringLiteral(" = ?");
        return QStringLiteral("update %1 set %2 where ID = ?")
            .arg(table_, sets.join(QStringLiteral(", ")));
    }
    DBLib::Params UpdateParams(const R& record) const
    {
        DBLib::Params values = WrittenValues(record);
        values.push_back(DBLib::Value::Integer(record.ID));
        return values;
    }

    // The names of the table's audited-column rows, in their order.
    QStringList AuditedNames() const
    {
        QStringList names;
        for (const char* name : audited_)
            names << QLatin1String(name);
        return names;
    }
    // Whether the name is one of them (letter case ignored, as the audit log finds its rows).
    bool Audits(const QString& name) const
    {
        return std::any_of(audited_.begin(), audited_.end(), [&name](const char* audited) {
            return name.compare(QLatin1String(audited), Qt::CaseInsensitive) == 0;
        });
    }

private:
    std::vector<size_t> Picked(const QStringList& only) const
    {
        std::vector<size_t> picked{0}; // ID
        for (const QString& name : only) {
            const Column<R>* column = Find(name);
            if (!column)
                qFatal("Column %s is not in the map of %s", qPrintable(name), qPrintable(table_));
            const size_t i = static_cast<size_t>(column - read_.data());
            if (std::find(picked.begin(), picked.end(), i) == picked.end())
                picked.push_back(i);
        }
        return picked;
    }

    QString table_;
    std::vector<Column<R>> columns_;
    std::vector<const char*> audited_;
    std::vector<Column<R>> read_;
};

} // namespace Columns
