#pragma once

// The main window's session list in compact rows: per session only fixed-size fields and
// indexes into tables of texts and people that all rows share, each read once and decoded
// when first shown.
// A row's texts are made when it is shown; notes are read for the rows on screen and the
// current session only. Sorting moves row positions, never rows.

#include "foundation/large_array.h"
#include "foundation/session_record.h"
#include "foundation/ui/record_form_engine.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Main {

// The list view's texts of one session.
QString StartTimeText(int64_t startMinutes);
QString SessionColumnText(const SessionRecord& session, int column);

// Date and start folded into one number for the date order (the date's digits as year, month
// and day).
int64_t SessionTimeKey(const QString& date, int64_t startMinutes);

// The rank of each (first, last) name in a name order: by first name, then last name when
// nameSortOrder is 0, the other way round otherwise; without regard to case, so equal names
// share a rank.
std::vector<int> RankNames(const std::vector<std::pair<QString, QString>>& names,
                           int64_t nameSortOrder);

class SessionRows final : public RecordForm::Cursor {
public:
    int Count() const override { return static_cast<int>(order_.size()); }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }

    void Clear();
    // Every session that has a type, a client and a therapist that exist, in load order (by
    // date, then start, then ID), read on the open connection. False when a query failed;
    // the list is empty then.
    bool Load(int64_t connection);

    // The session at a list position as a whole record, notes included. The reference holds
    // until the list changes (load, save, delete); a sort keeps it.
    const SessionRecord& operator[](size_t position) const;
    const SessionRecord* CurrentRecord() const;
    // The list position of the session with that ID; -1 when none.
    int PositionOf(int64_t id) const;

    // Column text of the session at a position, made now.
    QString Text(int position, int column) const;
    // Its notes as stored (plain); read with those of the positions around it.
    QString Notes(int position) const;
    // True while the record at a position holds empty notes because its last read failed.
    bool NotesUnread(int position) const;

    // The three orders of SortCombo (0 date, 1 clients, 2 therapists), stable; the current
    // session stays current.
    void Sort(int sortIndex, int64_t nameSortOrder);

    // A session saved during the run: it goes right after the current one (at the end when
    // none is current) and becomes current; the caller sorts afterwards.
    void InsertAfterCurrent(SessionRecord record);
    // The current session rewritten by a save.
    void ReplaceCurrent(SessionRecord record);
    void ClearCurrentInvoiceDate();
    // Therapists renamed since the load (ID to first and last name): every session shows the
    // new names; the joined names of sessions saved during the run are read again on the open
    // connection.
    void RenameTherapists(int64_t connection,
                          const std::unordered_map<int64_t, std::pair<QString, QString>>& names);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SessionRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const SessionRecord*;
        using reference = const SessionRecord&;
        const_iterator() = default;
        const_iterator(const SessionRows* rows, size_t at) : rows_(rows), at_(at) {}
        reference operator*() const { return (*rows_)[at_]; }
        pointer operator->() const { return &(*rows_)[at_]; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const SessionRows* rows_ = nullptr;
        size_t at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, order_.size()}; }

private:
    static constexpr uint32_t None = UINT32_MAX;
    // A date is its digits as one number (year, month, day) when written YYYY-MM-DD, else
    // TextDate with the index of its text in texts_; 0 is the empty date.
    static constexpr uint32_t TextDate = 0x80000000u;

    // A person's names as stored, decoded when first needed.
    struct Person {
        int64_t id = 0;
        uint32_t at = 0; // in storedNames_: the first name, then the last name
        uint32_t firstSize = 0;
        uint32_t lastSize = 0;
        bool scrambled = false;
    };
    struct Names {
        QString first;
        QString last;
    };

    // Person IDs to people_ positions: a table where the IDs are dense, else a hash.
    class PersonIndex {
    public:
        void Build(const Lib::LargeArray<Person>& people, size_t from);
        uint32_t Find(int64_t id) const;
        void Clear();

    private:
        int64_t base_ = 0;
        std::vector<uint32_t> dense_;
        std::unordered_map<int64_t, uint32_t> sparse_;
    };

    struct SessionType {
        int64_t id = 0;
        QString text;
    };

    // One session. Its clients that exist are people_[clientMembers_[clientsAt + i]], its
    // therapists likewise.
    struct Row {
        int64_t id = 0;
        int64_t start = 0;
        int64_t end = 0;
        int64_t feeCents = 0; // of its first client
        uint32_t date = 0;
        uint32_t invoiceDate = 0;
        uint32_t type = 0; // types_
        uint32_t clientsAt = 0;
        uint32_t therapistsAt = 0;
        uint32_t clients = 0;
        uint32_t therapists = 0;
        uint32_t clientRows = 0; // SessionClients rows, also of clients gone since
        uint32_t therapistRows = 0;
        bool saved = false; // saved during the run: saved_ holds its record
    };

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };

    enum class Members { Read, Failed, Scattered };

    void EraseAt(int index) override;
    uint32_t Intern(std::string_view utf8);
    uint32_t DateOf(std::string_view utf8);
    uint32_t DateOfText(const QString& text);
    QString DateText(uint32_t date) const;
    int64_t TimeKey(const Row& row) const;
    template <class KeyOf> void SortOrder(const KeyOf& keyOf);
    bool LoadTypes(int64_t connection, std::unordered_map<int64_t, uint32_t>& typeOfId);
    bool LoadSessions(int64_t connection);
    bool LoadPeople(int64_t connection, bool clients);
    Members ReadMembers(int64_t connection, bool clients, bool bySession);
    bool LoadMembers(int64_t connection, bool clients);
    const Names& NamesOf(uint32_t person) const;
    void Changed();
    uint32_t RowAt(int position) const { return order_[static_cast<size_t>(position)]; }
    const Names& FirstClient(const Row& row) const;
    const Names& FirstTherapist(const Row& row) const;
    QString JoinedNames(const Lib::LargeArray<uint32_t>& members, uint32_t at,
                        uint32_t count) const;
    // read (when given) is false when the notes could not be read; the text is empty then.
    // Without it (the list's texts) notes whose read failed are not asked for again.
    QString NotesOfRow(uint32_t row, int position, bool* read = nullptr) const;
    SessionRecord MakeRecord(uint32_t row) const;

    Lib::LargeArray<Row> rows_;       // in load order; never moved by a sort
    Lib::LargeArray<uint32_t> order_; // list position -> row
    std::vector<QString> texts_;      // dates not written YYYY-MM-DD
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> textIndex_;
    std::vector<int64_t> dayOf_; // per text: its date key
    std::vector<SessionType> types_;
    Lib::LargeArray<Person> people_; // clients and therapists
    Lib::LargeArray<char> storedNames_;
    PersonIndex clientIndex_;
    PersonIndex therapistIndex_;
    Lib::LargeArray<uint32_t> clientMembers_;
    Lib::LargeArray<uint32_t> therapistMembers_;
    std::unordered_map<int64_t, SessionRecord> saved_; // by session ID

    // Made on demand; the names kept until the next load, the rest until the rows change.
    mutable std::unordered_map<uint32_t, Names> names_;           // by person
    mutable std::unordered_map<int64_t, QString> notes_;          // by session ID
    mutable std::unordered_map<uint32_t, SessionRecord> records_; // by row
    mutable std::unordered_set<uint32_t> notesUnread_; // rows of records_ still without notes
    mutable std::unordered_set<int64_t> notesFailed_;  // session IDs whose notes read failed
};

} // namespace Main
