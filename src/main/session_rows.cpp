#include "main/session_rows.h"

#include "main/form_main_controls.h"
#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"

#include <algorithm>
#include <numeric>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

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
constexpr size_t NotesKept = 4096;

} // namespace

// --- Texts and keys ----------------------------------------------------------------------

QString StartTimeText(int64_t startMinutes)
{
    return Lib::StartTimeText(startMinutes);
}

QString SessionColumnText(const SessionRecord& s, int column)
{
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
    const int64_t day = date.left(4).toLongLong() * 10000 + date.mid(5, 2).toLongLong() * 100 +
                        date.mid(8, 2).toLongLong();
    return day * 2000 + startMinutes;
}

std::vector<int> RankNames(const std::vector<std::pair<QString, QString>>& names,
                           int64_t nameSortOrder)
{
    std::vector<std::pair<QString, QString>> keys;
    keys.reserve(names.size());
    for (const auto& [first, last] : names) {
        if (nameSortOrder == 0)
            keys.emplace_back(first.toLower(), last.toLower());
        else
            keys.emplace_back(last.toLower(), first.toLower());
    }
    const auto less = [&](int a, int b) {
        const auto& x = keys[static_cast<size_t>(a)];
        const auto& y = keys[static_cast<size_t>(b)];
        if (const int c = QString::compare(x.first, y.first); c != 0)
            return c < 0;
        return QString::compare(x.second, y.second) < 0;
    };
    std::vector<int> byName(keys.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), less);
    std::vector<int> rank(keys.size());
    for (size_t r = 0; r < byName.size(); ++r) {
        const bool same = r > 0 && !less(byName[r - 1], byName[r]);
        rank[static_cast<size_t>(byName[r])] =
            same ? rank[static_cast<size_t>(byName[r - 1])] : static_cast<int>(r);
    }
    return rank;
}

// --- Loading -----------------------------------------------------------------------------

void SessionRows::Clear()
{
    rows_.clear();
    order_.clear();
    texts_.assign(1, QString());
    textIndex_.clear();
    textIndex_.emplace(std::string(), 0);
    dayOf_.assign(1, 0);
    people_.clear();
    clientIndex_.clear();
    therapistIndex_.clear();
    members_.clear();
    saved_.clear();
    current_ = -1;
    Changed();
}

void SessionRows::Changed()
{
    notes_.clear();
    records_.clear();
}

uint32_t SessionRows::Intern(std::string_view utf8)
{
    if (const auto it = textIndex_.find(utf8); it != textIndex_.end())
        return it->second;
    const auto index = static_cast<uint32_t>(texts_.size());
    texts_.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    dayOf_.push_back(SessionTimeKey(texts_.back(), 0) / 2000);
    textIndex_.emplace(std::string(utf8), index);
    return index;
}

uint32_t SessionRows::InternText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Intern(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// Each person's names are read and decoded once; all of the person's sessions share them.
bool SessionRows::LoadPeople(int64_t connection, bool clients)
{
    DBLib::Query query(connection,
                       clients ? QStringLiteral("select ID, FirstName, LastName from Clients")
                               : QStringLiteral("select ID, FirstName, LastName from Therapists"));
    if (!query.IsValid())
        return false;
    auto& index = clients ? clientIndex_ : therapistIndex_;
    while (query.Next()) {
        Person p;
        p.id = query.Integer(0);
        p.first = query.Text(1).trimmed();
        p.last = query.Text(2).trimmed();
        if (clients) {
            p.first = Support::Decode(p.first);
            p.last = Support::Decode(p.last);
        }
        index.emplace(p.id, static_cast<uint32_t>(people_.size()));
        people_.push_back(std::move(p));
    }
    return !query.Failed();
}

// The clients or therapists of every session, in the order of their rows: the first that
// exists gives the first person (and for clients the fee); people deleted by other means
// count as rows but show no name.
bool SessionRows::BuildSessionNameLists(int64_t connection, bool clients)
{
    DBLib::Query query(connection, clients ? QStringLiteral("select SessionID, ClientID, "
                                                            "FeeCents from SessionClients "
                                                            "order by ID")
                                           : QStringLiteral("select SessionID, TherapistID, 0 "
                                                            "from SessionTherapists order by ID"));
    if (!query.IsValid())
        return false;
    const auto& index = clients ? clientIndex_ : therapistIndex_;
    std::vector<std::pair<uint32_t, uint32_t>> joined; // (row, person) in row-ID order
    joined.reserve(rows_.size() + rows_.size() / 4);
    size_t hint = 0;
    while (query.Next()) {
        const int64_t sessionId = query.Integer(0);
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
        const auto person = index.find(query.Integer(1));
        if (clients)
            ++row.clientRows;
        else
            ++row.therapistRows;
        if (person == index.end())
            continue;
        uint32_t& count = clients ? row.clients : row.therapists;
        if (clients && count == 0)
            row.feeCents = query.Integer(2);
        ++count;
        joined.emplace_back(static_cast<uint32_t>(hint), person->second);
    }
    if (query.Failed())
        return false;
    // Group the people by session, keeping their order.
    const auto base = static_cast<uint32_t>(members_.size());
    uint32_t at = base;
    for (Row& row : rows_) {
        uint32_t& start = clients ? row.clientsAt : row.therapistsAt;
        start = at;
        at += clients ? row.clients : row.therapists;
    }
    members_.resize(at);
    std::vector<uint32_t> filled(rows_.size(), 0);
    for (const auto& [row, person] : joined) {
        const Row& r = rows_[row];
        members_[(clients ? r.clientsAt : r.therapistsAt) + filled[row]++] = person;
    }
    return true;
}

bool SessionRows::Load(int64_t connection)
{
    Clear();
    std::unordered_map<int64_t, uint32_t> typeText;
    {
        DBLib::Query types(connection, QStringLiteral("select ID, Description from Lookups"));
        if (!types.IsValid())
            return false;
        while (types.Next()) {
            const QByteArrayView text = types.Utf8(1);
            typeText.emplace(types.Integer(0), Intern(std::string_view(text.data(), text.size())));
        }
        if (types.Failed()) {
            Clear();
            return false;
        }
    }
    {
        DBLib::Query sessions(connection,
                              QStringLiteral("select ID, Date, StartMinutes, EndMinutes, "
                                             "SessionTypeID, InvoiceDate from Sessions "
                                             "order by ID"));
        if (!sessions.IsValid())
            return false;
        while (sessions.Next()) {
            Row row;
            row.sessionTypeId = sessions.Integer(4);
            const auto type = typeText.find(row.sessionTypeId);
            if (type == typeText.end())
                continue; // its type is gone
            row.type = type->second;
            row.id = sessions.Integer(0);
            const QByteArrayView date = sessions.Utf8(1);
            row.date = Intern(std::string_view(date.data(), date.size()));
            row.start = sessions.Integer(2);
            row.end = sessions.Integer(3);
            const QByteArrayView invoiced = sessions.Utf8(5);
            row.invoiceDate =
                invoiced.isEmpty() ? 0 : Intern(std::string_view(invoiced.data(), invoiced.size()));
            rows_.push_back(row);
        }
        if (sessions.Failed()) {
            Clear();
            return false;
        }
    }
    if (!LoadPeople(connection, true) || !LoadPeople(connection, false) ||
        !BuildSessionNameLists(connection, true) || !BuildSessionNameLists(connection, false)) {
        Clear();
        return false;
    }
    // A session without a client or a therapist that exists is not listed.
    std::erase_if(rows_, [](const Row& row) { return row.clients == 0 || row.therapists == 0; });
    // Load order: by date, then start (and by ID where both are equal).
    std::vector<int64_t> keys(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        keys[i] = dayOf_[rows_[i].date] * 2000 + rows_[i].start;
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    return true;
}

// --- Reading -----------------------------------------------------------------------------

const SessionRows::Person* SessionRows::FirstClient(const Row& row) const
{
    return row.clients > 0 ? &people_[members_[row.clientsAt]] : nullptr;
}

const SessionRows::Person* SessionRows::FirstTherapist(const Row& row) const
{
    return row.therapists > 0 ? &people_[members_[row.therapistsAt]] : nullptr;
}

QString SessionRows::JoinedNames(uint32_t at, uint32_t count) const
{
    QString names;
    for (uint32_t i = 0; i < count; ++i) {
        const Person& p = people_[members_[at + i]];
        if (i > 0)
            names += QStringLiteral(", ");
        names += FullName(p.first, p.last);
    }
    return names;
}

QString SessionRows::NotesOfRow(uint32_t row, int position) const
{
    const Row& r = rows_[row];
    if (r.saved)
        return saved_.at(r.id).Notes;
    if (const auto it = notes_.find(r.id); it != notes_.end())
        return it->second;
    if (notes_.size() > NotesKept)
        notes_.clear();
    // The notes of the positions around it come with it: the rows on screen.
    std::vector<int64_t> ids{r.id};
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
    for (const int64_t id : ids)
        notes_.emplace(id, QString()); // gone since the load: no notes
    Support::Connection db;
    if (db.Open()) {
        Support::Query query(db, sql, params);
        while (query.Next())
            notes_[query.Integer(0)] = Support::Decode(query.Text(1));
    }
    return notes_[r.id];
}

QString SessionRows::Notes(int position) const
{
    if (position < 0 || position >= Count())
        return {};
    return NotesOfRow(RowAt(position), position);
}

SessionRecord SessionRows::MakeRecord(uint32_t row) const
{
    const Row& r = rows_[row];
    if (r.saved)
        return saved_.at(r.id);
    SessionRecord s;
    s.ID = r.id;
    s.Date = texts_[r.date];
    s.StartMinutes = r.start;
    s.EndMinutes = r.end;
    s.SessionTypeID = r.sessionTypeId;
    s.InvoiceDate = texts_[r.invoiceDate];
    s.SessionType = texts_[r.type];
    if (const Person* client = FirstClient(r)) {
        s.ClientID = client->id;
        s.ClientFirstName = client->first;
        s.ClientLastName = client->last;
    }
    s.FeeCents = r.feeCents;
    s.Clients = JoinedNames(r.clientsAt, r.clients);
    s.ClientCount = r.clientRows;
    if (const Person* therapist = FirstTherapist(r)) {
        s.TherapistID = therapist->id;
        s.TherapistFirstName = therapist->first;
        s.TherapistLastName = therapist->last;
    }
    s.Therapists = JoinedNames(r.therapistsAt, r.therapists);
    s.TherapistCount = r.therapistRows;
    return s;
}

const SessionRecord& SessionRows::operator[](size_t position) const
{
    const uint32_t row = order_.at(position);
    auto it = records_.find(row);
    if (it == records_.end()) {
        SessionRecord s = MakeRecord(row);
        if (!rows_[row].saved)
            s.Notes = NotesOfRow(row, static_cast<int>(position));
        it = records_.emplace(row, std::move(s)).first;
    }
    return it->second;
}

const SessionRecord* SessionRows::CurrentRecord() const
{
    return HasCurrent() ? &(*this)[static_cast<size_t>(current_)] : nullptr;
}

QString SessionRows::Text(int position, int column) const
{
    if (position < 0 || position >= Count())
        return {};
    const uint32_t row = RowAt(position);
    const Row& r = rows_[row];
    if (r.saved)
        return SessionColumnText(saved_.at(r.id), column);
    switch (column) {
    case ColSessionID:
        return QString::number(r.id);
    case ColDate:
        return texts_[r.date];
    case ColStartTime:
        return StartTimeText(r.start);
    case ColMinutes:
        return QString::number(r.end - r.start);
    case ColSessionType:
        return texts_[r.type];
    case ColClientFirst:
        return FirstClient(r)->first;
    case ColClientLast:
        return FirstClient(r)->last;
    case ColTherapistFirst:
        return FirstTherapist(r)->first;
    case ColTherapistLast:
        return FirstTherapist(r)->last;
    case ColMultiClient:
        return YesNo(r.clientRows);
    case ColMultiTherapist:
        return YesNo(r.therapistRows);
    case ColInvoicedOn:
        return texts_[r.invoiceDate];
    case ColClients:
        return JoinedNames(r.clientsAt, r.clients);
    case ColTherapists:
        return JoinedNames(r.therapistsAt, r.therapists);
    case ColNotes:
        return TrimNotes(NotesOfRow(row, position));
    default:
        return {};
    }
}

// --- Sorting and changes -----------------------------------------------------------------

void SessionRows::Sort(int sortIndex, int64_t nameSortOrder)
{
    const size_t n = order_.size();
    const uint32_t currentRow = HasCurrent() ? RowAt(current_) : None;
    std::vector<int64_t> keyOfRow(rows_.size(), 0);
    if (sortIndex == 0) {
        for (const uint32_t row : order_) {
            const Row& r = rows_[row];
            keyOfRow[row] = dayOf_[r.date] * 2000 + r.start;
        }
    } else {
        // Rank the names in use once (a practice has far fewer people than sessions).
        const bool clients = sortIndex == 1;
        std::vector<std::pair<QString, QString>> names;
        std::unordered_map<uint32_t, uint32_t> nameOfPerson;
        for (const uint32_t row : order_) {
            const Row& r = rows_[row];
            if (r.saved) {
                const SessionRecord& s = saved_.at(r.id);
                keyOfRow[row] = static_cast<int64_t>(names.size());
                names.emplace_back(clients ? s.ClientFirstName : s.TherapistFirstName,
                                   clients ? s.ClientLastName : s.TherapistLastName);
                continue;
            }
            const uint32_t person = members_[clients ? r.clientsAt : r.therapistsAt];
            auto [it, fresh] =
                nameOfPerson.try_emplace(person, static_cast<uint32_t>(names.size()));
            if (fresh)
                names.emplace_back(people_[person].first, people_[person].last);
            keyOfRow[row] = it->second;
        }
        const std::vector<int> rank = RankNames(names, nameSortOrder);
        for (const uint32_t row : order_)
            keyOfRow[row] = rank[static_cast<size_t>(keyOfRow[row])];
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [&](uint32_t a, uint32_t b) { return keyOfRow[a] < keyOfRow[b]; });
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
    const int at = HasCurrent() ? current_ + 1 : Count();
    order_.insert(order_.begin() + at, static_cast<uint32_t>(rows_.size()));
    rows_.push_back(row);
    current_ = at;
    ReplaceCurrent(std::move(record));
}

void SessionRows::ReplaceCurrent(SessionRecord record)
{
    if (!HasCurrent())
        return;
    Row& row = rows_[RowAt(current_)];
    row.saved = true;
    row.sessionTypeId = record.SessionTypeID;
    row.start = record.StartMinutes;
    row.end = record.EndMinutes;
    row.date = InternText(record.Date);
    row.invoiceDate = InternText(record.InvoiceDate);
    row.type = InternText(record.SessionType);
    saved_[row.id] = std::move(record);
    Changed();
}

void SessionRows::ClearCurrentInvoiceDate()
{
    if (!HasCurrent())
        return;
    SessionRecord record = (*this)[static_cast<size_t>(current_)];
    record.InvoiceDate.clear();
    ReplaceCurrent(std::move(record));
}

void SessionRows::EraseAt(int index)
{
    const Row& row = rows_[RowAt(index)];
    if (row.saved)
        saved_.erase(row.id);
    order_.erase(order_.begin() + index);
    Changed();
}

} // namespace Main
