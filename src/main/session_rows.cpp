/*
 * Holds the main form's session list as compact rows loaded from the database and turns them into
 * cell texts and SessionRecords on demand. Load reads types, sessions, clients and therapists,
 * then the links between sessions and people, in that order, since each step looks up what the
 * earlier ones built. Rows keep dates as numbers or interned texts and people as indexes into
 * shared arrays; names, notes and records are read lazily and cached, and Changed drops those
 * caches. A saved or inserted session is served from saved_ instead of its row, and order_ maps
 * list positions to rows for sorting and erasing.
 */
#include "main/session_rows.h"

#include "main/form_main_controls.h"
#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/name_order.h"
#include "foundation/session_store.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

// Answers the multi-client and multi-therapist columns: a count of exactly 1 gives No, and any
// other count, 0 included, gives Yes.
QString YesNo(int64_t count)
{
    return count == 1 ? T("Shared", "No") : T("Shared", "Yes");
}

QString TrimNotes(const QString& notes)
{
    return Lib::TrimChars(notes, QStringLiteral(" \t\r\n"));
}

QString FullName(const QString& first, const QString& last)
{
    return first + QLatin1Char(' ') + last;
}

// Notes are read for this many list positions at a time, and at most this many are kept.
constexpr int NotesBlock = 64;
// NotesOfRow empties the whole notes cache once it holds more than this many entries.
constexpr size_t NotesKept = 4096;

} // namespace

// --- Texts and keys ----------------------------------------------------------------------

QString StartTimeText(int64_t startMinutes)
{
    return Lib::StartTimeText(startMinutes);
}

QString SessionColumnText(const SessionRecord& s, int column)
{
    // Cell texts from a full record, used for saved rows; Text gives the same columns from a
    // loaded row, so the two switches must agree.
    switch (column) {
    case ColSessionID:
        return QString::number(s.ID);
    case ColDate:
        return s.Date;
    case ColStartTime:
        return StartTimeText(s.StartMinutes);
    case ColMinutes:
        return QString::number(s.EndMinutes - s.StartMinutes);
    case ColSessionType:
        return s.SessionType;
    case ColClientFirst:
        return s.ClientFirstName;
    case ColClientLast:
        return s.ClientLastName;
    case ColTherapistFirst:
        return s.TherapistFirstName;
    case ColTherapistLast:
        return s.TherapistLastName;
    case ColMultiClient:
        return YesNo(s.ClientCount);
    case ColMultiTherapist:
        return YesNo(s.TherapistCount);
    case ColInvoicedOn:
        return s.InvoiceDate;
    case ColClients:
        return s.Clients;
    case ColTherapists:
        return s.Therapists;
    case ColNotes:
        return TrimNotes(s.Notes);
    default:
        return {};
    }
}

int64_t SessionTimeKey(const QString& date, int64_t startMinutes)
{
    // Reads characters 0-3, 5-6 and 8-9 as year, month and day, so YYYY-MM-DD becomes the number
    // YYYYMMDD; a part that is not a number reads as 0.
    const int64_t day = date.left(4).toLongLong() * 10000 + date.mid(5, 2).toLongLong() * 100 +
                        date.mid(8, 2).toLongLong();
    // Multiplying by 2000 keeps any start below 2000 minutes under the next day's key: day D at
    // minute 600 gives D*2000 + 600.
    return day * 2000 + startMinutes;
}

std::vector<int> RankNames(const std::vector<std::pair<QString, QString>>& names,
                           int64_t nameSortOrder)
{
    // Each name gives two keys, first then last when nameSortOrder is 0, and last then first
    // otherwise.
    const Lib::JoinedKeys keys =
        Lib::NameKeysOf(names.begin(), names.end(), [nameSortOrder](const auto& name) {
            return nameSortOrder == 0 ? std::array<QStringView, 2>{name.first, name.second}
                                      : std::array<QStringView, 2>{name.second, name.first};
        });
    const std::vector<int> byName = Lib::OrderOfKeys(keys);
    std::vector<int> rank(names.size());
    for (size_t r = 0; r < byName.size(); ++r) {
        // A name whose keys equal the previous sorted one takes that one's rank, so equal names
        // share the lowest rank of their group: sorted keys A, B, B, C give ranks 0, 1, 1, 3.
        const bool same = r > 0 && keys.Of(static_cast<size_t>(byName[r - 1])) ==
                                       keys.Of(static_cast<size_t>(byName[r]));
        rank[static_cast<size_t>(byName[r])] =
            same ? rank[static_cast<size_t>(byName[r - 1])] : static_cast<int>(r);
    }
    return rank;
}

// --- Loading -----------------------------------------------------------------------------

namespace {

// The number of rows a load expects from a table, from the range of their IDs: no more than a
// guess, and held to a million, since room reserved but never filled is still asked of the
// system. The table is one of ours.
size_t ExpectedRows(int64_t connection, const QString& table)
{
    DBLib::Query range(connection, QStringLiteral("select (select min(ID) from %1) as Low, "
                                                  "(select max(ID) from %1) as High")
                                       .arg(table));
    // An empty table gives a null minimum, and so 0.
    if (!range.Next() || range.IsNull("Low"))
        return 0;
    const int64_t span = range.Integer("High") - range.Integer("Low") + 1;
    // IDs 5 to 104 give 100; a span above 2^20 is held at 1048576, and a negative one at 0.
    return static_cast<size_t>(std::clamp<int64_t>(span, 0, int64_t{1} << 20));
}

// The digits of a date written YYYY-MM-DD as one number; 0 for any other text.
uint32_t DigitsOf(std::string_view text)
{
    // Only ten characters with dashes at 4 and 7 and digits everywhere else pass; the dashes are
    // skipped, so "YYYY-MM-DD" gives YYYYMMDD.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    uint32_t value = 0;
    for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

QString DigitsText(uint32_t value)
{
    // The inverse of DigitsOf: each call of digit takes the last decimal digit of a quotient, so
    // YYYYMMDD gives its eight digits with the dashes put back.
    QString text(10, Qt::Uninitialized);
    QChar* c = text.data();
    const auto digit = [](uint32_t d) { return QLatin1Char(static_cast<char>('0' + d % 10)); };
    const uint32_t year = value / 10000;
    c[0] = digit(year / 1000);
    c[1] = digit(year / 100);
    c[2] = digit(year / 10);
    c[3] = digit(year);
    c[4] = QLatin1Char('-');
    c[5] = digit(value / 1000);
    c[6] = digit(value / 100);
    c[7] = QLatin1Char('-');
    c[8] = digit(value / 10);
    c[9] = digit(value);
    return text;
}

} // namespace

void SessionRows::PersonIndex::Build(const Lib::LargeArray<Person>& people, size_t from)
{
    // Only the people from index from on are indexed, so clients and therapists each get their own
    // index over one shared array.
    Clear();
    if (from >= people.size())
        return;
    int64_t low = people[from].id;
    int64_t high = low;
    for (size_t i = from; i < people.size(); ++i) {
        low = std::min(low, people[i].id);
        high = std::max(high, people[i].id);
    }
    const size_t count = people.size() - from;
    // IDs given by the engine are dense; a table of their range then costs little.
    if (high - low < static_cast<int64_t>(4 * count + 1024)) {
        base_ = low;
        // Slots of IDs not present hold None, which Find then returns for them.
        dense_.assign(static_cast<size_t>(high - low + 1), None);
        for (size_t i = from; i < people.size(); ++i)
            dense_[static_cast<size_t>(people[i].id - low)] = static_cast<uint32_t>(i);
        return;
    }
    for (size_t i = from; i < people.size(); ++i)
        sparse_.emplace(people[i].id, static_cast<uint32_t>(i));
}

uint32_t SessionRows::PersonIndex::Find(int64_t id) const
{
    if (!dense_.empty()) {
        // IDs outside the dense range are absent without a lookup.
        if (id < base_ || id - base_ >= static_cast<int64_t>(dense_.size()))
            return None;
        return dense_[static_cast<size_t>(id - base_)];
    }
    const auto it = sparse_.find(id);
    return it == sparse_.end() ? None : it->second;
}

void SessionRows::PersonIndex::Clear()
{
    base_ = 0;
    dense_.clear();
    sparse_.clear();
}

void SessionRows::Clear()
{
    rows_.clear();
    order_.clear();
    // Index 0 holds the empty text with day 0, so interning "" gives 0 and a date of 0 reads as no
    // date.
    texts_.assign(1, QString());
    textIndex_.clear();
    textIndex_.emplace(std::string(), 0);
    dayOf_.assign(1, 0);
    types_.clear();
    people_.clear();
    storedNames_.clear();
    clientIndex_.Clear();
    therapistIndex_.Clear();
    clientMembers_.clear();
    therapistMembers_.clear();
    saved_.clear();
    names_.clear();
    // -1 means there is no current position.
    current_ = -1;
    Changed();
}

void SessionRows::Changed()
{
    // Every change to rows, names or order must end here; a reference got from operator[] is not
    // valid after it.
    notes_.clear();
    records_.clear();
    notesUnread_.clear();
    notesFailed_.clear();
}

uint32_t SessionRows::Intern(std::string_view utf8)
{
    if (const auto it = textIndex_.find(utf8); it != textIndex_.end())
        return it->second;
    const auto index = static_cast<uint32_t>(texts_.size());
    texts_.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // Each text date gets its day number once, so TimeKey needs no parsing; a text not in
    // YYYY-MM-DD form gives whatever SessionTimeKey reads from its positions.
    dayOf_.push_back(SessionTimeKey(texts_.back(), 0) / 2000);
    textIndex_.emplace(std::string(utf8), index);
    return index;
}

// Dates come as numbers: no text to keep per date and none to look up.
uint32_t SessionRows::DateOf(std::string_view utf8)
{
    // An empty date is 0, the same as no date.
    if (utf8.empty())
        return 0;
    if (const uint32_t digits = DigitsOf(utf8); digits != 0)
        return digits;
    // Any other text is interned and flagged with TextDate, so a date stored in another form still
    // shows as written.
    return TextDate | Intern(utf8);
}

uint32_t SessionRows::DateOfText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return DateOf(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString SessionRows::DateText(uint32_t date) const
{
    if (date == 0)
        return {};
    if (date & TextDate)
        return texts_[date & ~TextDate];
    return DigitsText(date);
}

int64_t SessionRows::TimeKey(const Row& row) const
{
    // Flagged dates take the day cached by Intern; numeric ones already are YYYYMMDD.
    const int64_t day = (row.date & TextDate) ? dayOf_[row.date & ~TextDate] : row.date;
    return day * 2000 + row.start;
}

bool SessionRows::LoadTypes(int64_t connection, std::unordered_map<int64_t, uint32_t>& typeOfId)
{
    DBLib::Query types(connection, QStringLiteral("select ID, Description from Lookups"));
    if (!types.IsValid())
        return false;
    const auto id = types.Find("ID");
    const auto description = types.Find("Description");
    while (types.Next()) {
        // A duplicate ID keeps its first description.
        const auto [it, fresh] =
            typeOfId.try_emplace(types.Integer(id), static_cast<uint32_t>(types_.size()));
        if (fresh)
            types_.push_back({types.Integer(id), types.Text(description)});
    }
    return !types.Failed();
}

bool SessionRows::LoadSessions(int64_t connection)
{
    std::unordered_map<int64_t, uint32_t> typeOfId;
    if (!LoadTypes(connection, typeOfId))
        return false;
    // Sessions are read in ID order; ReadMembers relies on that order for its binary search.
    rows_.reserve(ExpectedRows(connection, QStringLiteral("Sessions")));
    DBLib::Query sessions(connection, QStringLiteral("select ID, Date, StartMinutes, EndMinutes, "
                                                     "SessionTypeID, InvoiceDate from Sessions "
                                                     "order by ID"));
    if (!sessions.IsValid())
        return false;
    // The names are found once; the rows are many.
    const auto id = sessions.Find("ID");
    const auto date = sessions.Find("Date");
    const auto start = sessions.Find("StartMinutes");
    const auto end = sessions.Find("EndMinutes");
    const auto sessionType = sessions.Find("SessionTypeID");
    const auto invoiceDate = sessions.Find("InvoiceDate");
    // Most sessions share a few types.
    int64_t lastTypeId = 0;
    uint32_t lastType = None;
    bool haveLast = false;
    while (sessions.Next()) {
        const int64_t typeId = sessions.Integer(sessionType);
        // The type is looked up again only when it differs from the previous row's.
        if (!haveLast || typeId != lastTypeId) {
            const auto type = typeOfId.find(typeId);
            lastTypeId = typeId;
            lastType = type == typeOfId.end() ? None : type->second;
            haveLast = true;
        }
        // Sessions whose type ID is not among the Lookups rows are left out of the list.
        if (lastType == None)
            continue; // its type is gone
        Row& row = rows_.emplace_back();
        row.type = lastType;
        row.id = sessions.Integer(id);
        const QByteArrayView dated = sessions.Utf8(date);
        row.date = DateOf(std::string_view(dated.data(), static_cast<size_t>(dated.size())));
        row.start = sessions.Integer(start);
        row.end = sessions.Integer(end);
        const QByteArrayView invoiced = sessions.Utf8(invoiceDate);
        row.invoiceDate =
            DateOf(std::string_view(invoiced.data(), static_cast<size_t>(invoiced.size())));
    }
    return !sessions.Failed();
}

// Each person's names are read once, as stored; all of the person's sessions share them.
bool SessionRows::LoadPeople(int64_t connection, bool clients)
{
    DBLib::Query query(connection,
                       clients ? QStringLiteral("select ID, FirstName, LastName from Clients")
                               : QStringLiteral("select ID, FirstName, LastName from Therapists"));
    if (!query.IsValid())
        return false;
    const auto id = query.Find("ID");
    const auto firstName = query.Find("FirstName");
    const auto lastName = query.Find("LastName");
    const size_t from = people_.size();
    const size_t expected = ExpectedRows(connection, clients ? QStringLiteral("Clients")
                                                             : QStringLiteral("Therapists"));
    people_.reserve(from + expected);
    // Room for about 40 bytes of names per person, as a guess.
    storedNames_.reserve(storedNames_.size() + expected * 40); // two scrambled names
    while (query.Next()) {
        Person& p = people_.emplace_back();
        p.id = query.Integer(id);
        // The names are stored back to back as raw UTF-8: the first at at, the last right after
        // it, each with its size.
        p.at = static_cast<uint32_t>(storedNames_.size());
        const QByteArrayView first = query.Utf8(firstName);
        const QByteArrayView last = query.Utf8(lastName);
        storedNames_.insert(storedNames_.end(), first.begin(), first.end());
        storedNames_.insert(storedNames_.end(), last.begin(), last.end());
        p.firstSize = static_cast<uint32_t>(first.size());
        p.lastSize = static_cast<uint32_t>(last.size());
        // Client names are passed through Support::Decode when NamesOf reads them; therapists' are
        // used as stored.
        p.scrambled = clients;
    }
    (clients ? clientIndex_ : therapistIndex_).Build(people_, from);
    return !query.Failed();
}

const SessionRows::Names& SessionRows::NamesOf(uint32_t person) const
{
    if (const auto it = names_.find(person); it != names_.end())
        return it->second;
    const Person& p = people_[person];
    const auto stored = [&](uint32_t at, uint32_t size) {
        // Names are trimmed before decoding and cached per person, so later calls return the same
        // reference.
        QString text =
            QString::fromUtf8(storedNames_.data() + at, static_cast<qsizetype>(size)).trimmed();
        return p.scrambled ? Support::Decode(text) : text;
    };
    Names names{stored(p.at, p.firstSize), stored(p.at + p.firstSize, p.lastSize)};
    return names_.emplace(person, std::move(names)).first->second;
}

// The clients or therapists of every session, in the order of their rows: the first that
// exists gives the first person (and for clients the fee); people deleted by other means
// count as rows but show no name. A session's rows are written together, so they come
// together; where they do not, Scattered asks for them again by session.
SessionRows::Members SessionRows::ReadMembers(int64_t connection, bool clients, bool bySession)
{
    const QString order =
        bySession ? QStringLiteral(" order by SessionID, ID") : QStringLiteral(" order by ID");
    DBLib::Query query(connection,
                       (clients ? QStringLiteral("select SessionID, ClientID as PersonID, "
                                                 "FeeCents from SessionClients")
                                : QStringLiteral("select SessionID, TherapistID as PersonID, 0 "
                                                 "as FeeCents from SessionTherapists")) +
                           order);
    if (!query.IsValid())
        return Members::Failed;
    const auto session = query.Find("SessionID");
    const auto personId = query.Find("PersonID");
    const auto fee = query.Find("FeeCents");
    const PersonIndex& index = clients ? clientIndex_ : therapistIndex_;
    Lib::LargeArray<uint32_t>& members = clients ? clientMembers_ : therapistMembers_;
    members.reserve(ExpectedRows(connection, clients ? QStringLiteral("SessionClients")
                                                     : QStringLiteral("SessionTherapists")));
    size_t hint = 0;
    // rows_.size() is never a row index, so the first link row always opens a run.
    size_t runRow = rows_.size(); // the session whose rows come now
    while (query.Next()) {
        const int64_t sessionId = query.Integer(session);
        // Rows come mostly in session order: try the last session and its successor first.
        if (hint >= rows_.size() || rows_[hint].id != sessionId) {
            if (hint + 1 < rows_.size() && rows_[hint + 1].id == sessionId) {
                ++hint;
            } else {
                const auto it =
                    std::lower_bound(rows_.begin(), rows_.end(), sessionId,
                                     [](const Row& row, int64_t id) { return row.id < id; });
                if (it == rows_.end() || it->id != sessionId)
                    continue;
                hint = static_cast<size_t>(it - rows_.begin());
            }
        }
        Row& row = rows_[hint];
        uint32_t& linkRows = clients ? row.clientRows : row.therapistRows;
        uint32_t& count = clients ? row.clients : row.therapists;
        // A new run for a row that already had link rows means its links are not together: members
        // cannot hold them as one range, so the read stops with Scattered.
        if (hint != runRow) {
            if (linkRows != 0)
                return Members::Scattered;
            (clients ? row.clientsAt : row.therapistsAt) = static_cast<uint32_t>(members.size());
            runRow = hint;
        }
        // linkRows counts every link row, deleted people included, while count and members hold
        // only people found in the index; the multi columns use linkRows.
        ++linkRows;
        const uint32_t person = index.Find(query.Integer(personId));
        if (person == None)
            continue;
        // Only the first found client sets the fee.
        if (clients && count == 0)
            row.feeCents = query.Integer(fee);
        ++count;
        members.push_back(person);
    }
    return query.Failed() ? Members::Failed : Members::Read;
}

bool SessionRows::LoadMembers(int64_t connection, bool clients)
{
    Members read = ReadMembers(connection, clients, false);
    if (read == Members::Scattered) {
        (clients ? clientMembers_ : therapistMembers_).clear();
        for (Row& row : rows_) {
            (clients ? row.clientRows : row.therapistRows) = 0;
            (clients ? row.clients : row.therapists) = 0;
            if (clients)
                row.feeCents = 0;
        }
        read = ReadMembers(connection, clients, true);
    }
    return read == Members::Read;
}

bool SessionRows::Load(int64_t connection)
{
    Clear();
    // The order matters: members need rows_ in ID order and both person indexes; any failure
    // leaves the list empty.
    if (!LoadSessions(connection) || !LoadPeople(connection, true) ||
        !LoadPeople(connection, false) || !LoadMembers(connection, true) ||
        !LoadMembers(connection, false)) {
        Clear();
        return false;
    }
    // A session without a client or a therapist that exists is not listed.
    std::erase_if(rows_, [](const Row& row) { return row.clients == 0 || row.therapists == 0; });
    // Load order: by date, then start (and by ID where both are equal).
    order_.resize(rows_.size());
    // Positions start as row indexes 0 to n-1 and are then sorted by time key; ties keep ID order,
    // since SortOrder is stable and rows are in ID order.
    std::iota(order_.begin(), order_.end(), 0u);
    SortOrder([this](uint32_t row) { return TimeKey(rows_[row]); });
    return true;
}

// --- Reading -----------------------------------------------------------------------------

const SessionRows::Names& SessionRows::FirstClient(const Row& row) const
{
    // Load keeps only rows with at least one found client and therapist, so clientsAt points at a
    // real member; saved rows never come here.
    return NamesOf(clientMembers_[row.clientsAt]);
}

const SessionRows::Names& SessionRows::FirstTherapist(const Row& row) const
{
    return NamesOf(therapistMembers_[row.therapistsAt]);
}

QString SessionRows::JoinedNames(const Lib::LargeArray<uint32_t>& members, uint32_t at,
                                 uint32_t count) const
{
    // Each person is written as first and last name, the persons parted by ", ".
    QString names;
    for (uint32_t i = 0; i < count; ++i) {
        const Names& p = NamesOf(members[at + i]);
        if (i > 0)
            names += QStringLiteral(", ");
        names += FullName(p.first, p.last);
    }
    return names;
}

// A row's notes, read in blocks around its list position; read reports whether the database
// answered, and a null read marks a call from Text.
QString SessionRows::NotesOfRow(uint32_t row, int position, bool* read) const
{
    const Row& r = rows_[row];
    if (read)
        *read = true;
    // A saved row's notes come from its stored record, not from the database.
    if (r.saved)
        return saved_.at(r.id).Notes;
    if (const auto it = notes_.find(r.id); it != notes_.end())
        return it->second;
    // The list's texts do not wait for the file again after a failed read; a record does.
    if (!read && notesFailed_.contains(r.id))
        return {};
    // The cache is emptied all at once past NotesKept entries.
    if (notes_.size() > NotesKept)
        notes_.clear();
    // The notes of the positions around it come with it: the rows on screen.
    std::vector<int64_t> ids{r.id};
    // The window starts a quarter block before the position: position 100 looks at positions 84 to
    // 147, leaving out those already cached or saved.
    const int from = std::max(0, position - NotesBlock / 4);
    const int to = std::min(Count(), from + NotesBlock);
    for (int p = from; p < to; ++p) {
        const Row& other = rows_[RowAt(p)];
        if (p != position && !other.saved && !notes_.contains(other.id))
            ids.push_back(other.id);
    }
    QString sql = QStringLiteral("select ID, Notes from Sessions where ID in (?");
    DBLib::Params params{DBLib::Value::Integer(ids.front())};
    for (size_t i = 1; i < ids.size(); ++i) {
        sql += QStringLiteral(", ?");
        params.push_back(DBLib::Value::Integer(ids[i]));
    }
    sql += QLatin1Char(')');
    // Every ID asked for first gets an empty entry, so a session deleted since the load reads as
    // empty notes and is not asked for again.
    for (const int64_t id : ids)
        notes_.emplace(id, QString()); // gone since the load: no notes
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("Notes")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    bool done = false;
    if (db.TryOpen()) {
        DBLib::Query query(db.Connection(), sql, params);
        const auto id = query.Find("ID");
        const auto notes = query.Find("Notes");
        while (query.Next())
            notes_[query.Integer(id)] = Support::Decode(query.Text(notes));
        done = !query.Failed();
    }
    if (!done) {
        // Not read (another program holds the file): nothing is kept, so the next record shown
        // reads them, and no edit takes an empty text for the stored notes.
        for (const int64_t id : ids) {
            notes_.erase(id);
            notesFailed_.insert(id);
        }
        if (read)
            *read = false;
        return {};
    }
    // A successful read lifts the failure mark from every ID of the block.
    for (const int64_t id : ids)
        notesFailed_.erase(id);
    // operator[] of the map, so the entry exists even when the query returned no row for it.
    return notes_[r.id];
}

QString SessionRows::Notes(int position) const
{
    if (position < 0 || position >= Count())
        return {};
    // Passing read makes a failed earlier read be tried again, unlike Text.
    bool read = true;
    return NotesOfRow(RowAt(position), position, &read);
}

bool SessionRows::NotesUnread(int position) const
{
    // True for records built while their notes could not be read; operator[] tries those again.
    return position >= 0 && position < Count() && notesUnread_.contains(RowAt(position));
}

// Builds a record from the compact row, without notes; operator[] adds them.
SessionRecord SessionRows::MakeRecord(uint32_t row) const
{
    const Row& r = rows_[row];
    if (r.saved)
        return saved_.at(r.id);
    SessionRecord s;
    s.ID = r.id;
    s.Date = DateText(r.date);
    s.StartMinutes = r.start;
    s.EndMinutes = r.end;
    s.SessionTypeID = types_[r.type].id;
    s.InvoiceDate = DateText(r.invoiceDate);
    s.SessionType = types_[r.type].text;
    const Names& client = FirstClient(r);
    // ClientID and TherapistID are the stored IDs of the first found people.
    s.ClientID = people_[clientMembers_[r.clientsAt]].id;
    s.ClientFirstName = client.first;
    s.ClientLastName = client.last;
    s.FeeCents = r.feeCents;
    s.Clients = JoinedNames(clientMembers_, r.clientsAt, r.clients);
    // The number of link rows, deleted people included, which YesNo turns into the multi column.
    s.ClientCount = r.clientRows;
    const Names& therapist = FirstTherapist(r);
    s.TherapistID = people_[therapistMembers_[r.therapistsAt]].id;
    s.TherapistFirstName = therapist.first;
    s.TherapistLastName = therapist.last;
    s.Therapists = JoinedNames(therapistMembers_, r.therapistsAt, r.therapists);
    s.TherapistCount = r.therapistRows;
    return s;
}

const SessionRecord& SessionRows::operator[](size_t position) const
{
    const uint32_t row = order_.at(position);
    // Records are cached by row, not by position, so they outlive a sort; Changed drops them.
    auto it = records_.find(row);
    if (it == records_.end()) {
        SessionRecord s = MakeRecord(row);
        // Saved records already carry their notes.
        if (!rows_[row].saved) {
            bool read = true;
            s.Notes = NotesOfRow(row, static_cast<int>(position), &read);
            // The record is kept even with empty notes, marked so that a later call fills them in.
            if (!read)
                notesUnread_.insert(row);
        }
        it = records_.emplace(row, std::move(s)).first;
    } else if (!notesUnread_.empty() && notesUnread_.contains(row)) {
        // The record stays where it is (references to it hold); only its notes come now.
        bool read = true;
        QString notes = NotesOfRow(row, static_cast<int>(position), &read);
        if (read) {
            it->second.Notes = std::move(notes);
            notesUnread_.erase(row);
        }
    }
    return it->second;
}

const SessionRecord* SessionRows::CurrentRecord() const
{
    // A pointer into the record cache, valid until the next Changed.
    return HasCurrent() ? &(*this)[static_cast<size_t>(current_)] : nullptr;
}

int SessionRows::PositionOf(int64_t id) const
{
    // A linear scan of the list; -1 when the ID is not listed, as for an erased session.
    for (size_t position = 0; position < order_.size(); ++position)
        if (rows_[order_[position]].id == id)
            return static_cast<int>(position);
    return -1;
}

QString SessionRows::Text(int position, int column) const
{
    if (position < 0 || position >= Count())
        return {};
    const uint32_t row = RowAt(position);
    const Row& r = rows_[row];
    // A saved row's cells come from its record.
    if (r.saved)
        return SessionColumnText(saved_.at(r.id), column);
    switch (column) {
    case ColSessionID:
        return QString::number(r.id);
    case ColDate:
        return DateText(r.date);
    case ColStartTime:
        return StartTimeText(r.start);
    case ColMinutes:
        return QString::number(r.end - r.start);
    case ColSessionType:
        return types_[r.type].text;
    case ColClientFirst:
        return FirstClient(r).first;
    case ColClientLast:
        return FirstClient(r).last;
    case ColTherapistFirst:
        return FirstTherapist(r).first;
    case ColTherapistLast:
        return FirstTherapist(r).last;
    case ColMultiClient:
        return YesNo(r.clientRows);
    case ColMultiTherapist:
        return YesNo(r.therapistRows);
    case ColInvoicedOn:
        return DateText(r.invoiceDate);
    case ColClients:
        return JoinedNames(clientMembers_, r.clientsAt, r.clients);
    case ColTherapists:
        return JoinedNames(therapistMembers_, r.therapistsAt, r.therapists);
    case ColNotes:
        // Without read, a failed earlier read gives an empty cell at once instead of asking the
        // database again.
        return TrimNotes(NotesOfRow(row, position));
    default:
        return {};
    }
}

// --- Sorting and changes -----------------------------------------------------------------

// A stable sort of the list positions by their rows' keys. Where keys and positions fit, each
// key carries its position in its low bits and a plain sort of the numbers does it, in one
// array.
template <class KeyOf> void SessionRows::SortOrder(const KeyOf& keyOf)
{
    constexpr int PositionBits = 24;
    constexpr uint64_t PositionMask = (uint64_t{1} << PositionBits) - 1;
    // With 24 position bits up to 16777215 positions fit, and keys must be below 2^39; time keys
    // of four-digit years, below 99991231*2000, and name ranks fit.
    constexpr int64_t KeyLimit = int64_t{1} << (63 - PositionBits);
    const size_t n = order_.size();
    bool packed = n <= PositionMask;
    Lib::LargeArray<uint64_t> keys;
    if (packed) {
        keys.resize(n);
        for (size_t i = 0; packed && i < n; ++i) {
            const int64_t key = keyOf(order_[i]);
            // One key out of range sends the whole sort to the fallback.
            packed = key >= 0 && key < KeyLimit;
            // Key in the high bits and old position in the low ones, so equal keys keep their old
            // order and the plain sort is stable: keys 7, 3, 7 at positions 0, 1, 2 sort to
            // positions 1, 0, 2.
            keys[i] = (static_cast<uint64_t>(key) << PositionBits) | i;
        }
    }
    if (!packed) {
        keys = {};
        // The fallback keys by row index and sorts order_ itself with a stable sort.
        std::vector<int64_t> keyOfRow(rows_.size(), 0);
        for (const uint32_t row : order_)
            keyOfRow[row] = keyOf(row);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](uint32_t a, uint32_t b) { return keyOfRow[a] < keyOfRow[b]; });
        return;
    }
    std::sort(keys.begin(), keys.end());
    for (uint64_t& key : keys)
        key = order_[key & PositionMask];
    std::copy(keys.begin(), keys.end(), order_.begin());
}

void SessionRows::Sort(int sortIndex, int64_t nameSortOrder)
{
    const size_t n = order_.size();
    // The current row is remembered by row index, so it can be found again after the sort.
    const uint32_t currentRow = HasCurrent() ? RowAt(current_) : None;
    if (sortIndex == 0) {
        SortOrder([this](uint32_t row) { return TimeKey(rows_[row]); });
    } else {
        // Rank the names in use once (a practice has far fewer people than sessions).
        const bool clients = sortIndex == 1;
        std::vector<int64_t> keyOfRow(rows_.size(), 0);
        std::vector<std::pair<QString, QString>> names;
        std::unordered_map<uint32_t, uint32_t> nameOfPerson;
        for (const uint32_t row : order_) {
            const Row& r = rows_[row];
            // A saved row's names come from its record, one entry per row, since its names do not
            // go through members.
            if (r.saved) {
                const SessionRecord& s = saved_.at(r.id);
                keyOfRow[row] = static_cast<int64_t>(names.size());
                names.emplace_back(clients ? s.ClientFirstName : s.TherapistFirstName,
                                   clients ? s.ClientLastName : s.TherapistLastName);
                continue;
            }
            const uint32_t person =
                clients ? clientMembers_[r.clientsAt] : therapistMembers_[r.therapistsAt];
            auto [it, fresh] =
                nameOfPerson.try_emplace(person, static_cast<uint32_t>(names.size()));
            if (fresh) {
                const Names& of = NamesOf(person);
                names.emplace_back(of.first, of.last);
            }
            keyOfRow[row] = it->second;
        }
        const std::vector<int> rank = RankNames(names, nameSortOrder);
        for (const uint32_t row : order_)
            keyOfRow[row] = rank[static_cast<size_t>(keyOfRow[row])];
        SortOrder([&keyOfRow](uint32_t row) { return keyOfRow[row]; });
    }
    // The current position follows its row to its new place, or stays -1 when there was none.
    current_ = -1;
    if (currentRow != None) {
        for (size_t i = 0; i < n; ++i)
            if (order_[i] == currentRow)
                current_ = static_cast<int>(i);
    }
}

void SessionRows::InsertAfterCurrent(SessionRecord record)
{
    Row row;
    row.id = record.ID;
    // Inserted after the current position, or at the end when there is none.
    const int at = HasCurrent() ? current_ + 1 : Count();
    // The row takes the next free index; rows are only appended, so existing row indexes keep
    // their meaning.
    order_.insert(order_.begin() + at, static_cast<uint32_t>(rows_.size()));
    rows_.push_back(row);
    current_ = at;
    // The new row has only its ID until ReplaceCurrent marks it saved and stores the record, so it
    // is never read as a loaded row.
    ReplaceCurrent(std::move(record));
}

void SessionRows::ReplaceCurrent(SessionRecord record)
{
    if (!HasCurrent())
        return;
    Row& row = rows_[RowAt(current_)];
    // Once saved, the row's texts come from saved_; the date and times are still copied to the row
    // because TimeKey sorts by them.
    row.saved = true;
    row.start = record.StartMinutes;
    row.end = record.EndMinutes;
    row.date = DateOfText(record.Date);
    row.invoiceDate = DateOfText(record.InvoiceDate);
    saved_[row.id] = std::move(record);
    Changed();
}

void SessionRows::RenameTherapists(
    int64_t connection, const std::unordered_map<int64_t, std::pair<QString, QString>>& names)
{
    for (const auto& [id, name] : names) {
        // Therapists not in the index are skipped; the cached names of found ones are replaced,
        // trimmed as NamesOf trims them.
        const uint32_t person = therapistIndex_.Find(id);
        if (person != None)
            names_[person] = {name.first.trimmed(), name.second.trimmed()};
    }
    for (auto& [id, record] : saved_) {
        // Each saved record's joined therapist names are read again from the database; a read that
        // gives no value keeps the old text.
        if (const std::optional<QString> joined = ReadSessionNames(connection, id, false))
            record.Therapists = *joined;
        if (const auto it = names.find(record.TherapistID); it != names.end()) {
            record.TherapistFirstName = it->second.first.trimmed();
            record.TherapistLastName = it->second.second.trimmed();
        }
    }
    Changed();
}

void SessionRows::ClearCurrentInvoiceDate()
{
    if (!HasCurrent())
        return;
    // A copy, since ReplaceCurrent calls Changed, which drops the cached record a reference would
    // point at.
    SessionRecord record = (*this)[static_cast<size_t>(current_)];
    record.InvoiceDate.clear();
    ReplaceCurrent(std::move(record));
}

void SessionRows::EraseAt(int index)
{
    // Only the position is removed: the row stays in rows_ so other rows' indexes keep their
    // meaning, while a saved row's record is dropped.
    const Row& row = rows_[RowAt(index)];
    if (row.saved)
        saved_.erase(row.id);
    order_.erase(order_.begin() + index);
    Changed();
}

} // namespace Main
