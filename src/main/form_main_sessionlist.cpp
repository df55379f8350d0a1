// The session list: its model and texts, loading, sorting and the refresh receivers.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/main_support.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/records.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace Main {

using Support::Connection;
using Support::Query;

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

bool ClientNaming() { return SettingsRecord.UseClientNaming != 0; }

QString YesNo(int64_t count) { return count == 1 ? T("Shared", "No") : T("Shared", "Yes"); }

QString TrimNotes(const QString& notes)
{
    return Lib::TrimChars(notes, QStringLiteral(" \t\r\n"));
}

// A list row is one line high: the notes' line breaks become spaces there.
QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString BaseHeader(int column)
{
    switch (column) {
    case ColSessionID: return T("Shared", "SessionID");
    case ColDate: return T("Shared", "Date");
    case ColStartTime: return T("Shared", "StartTime");
    case ColMinutes: return T("Shared", "Minutes");
    case ColSessionType: return T("Shared", "SessionType");
    case ColClientFirst: return ClientNaming() ? T("Main", "ClFirstName") : T("Main", "PatFirstName");
    case ColClientLast: return ClientNaming() ? T("Main", "ClLastName") : T("Main", "PatLastname");
    case ColTherapistFirst: return T("Main", "ThFirstName");
    case ColTherapistLast: return T("Main", "ThLastName");
    case ColMultiClient: return ClientNaming() ? T("Main", "MultiClient") : T("Main", "MultiPatient");
    case ColMultiTherapist: return T("Main", "MultiTherapist");
    case ColInvoicedOn: return T("Main", "InvoicedOn");
    case ColClients: return ClientNaming() ? T("Shared", "Client(s)") : T("Shared", "Patient(s)");
    case ColTherapists: return T("Main", "Therapist(s)");
    case ColNotes: return T("Shared", "SessionNotes");
    default: return {};
    }
}

// Keys of one sort order, lower-cased once per session.
struct SortKey {
    QString primary;
    QString secondary;
};

} // namespace

// --- Texts -------------------------------------------------------------------------------

QString StartTimeText(int64_t startMinutes) { return Lib::StartTimeText(startMinutes); }

QString SessionColumnText(const SessionRecord& s, int column)
{
    switch (column) {
    case ColSessionID: return QString::number(s.ID);
    case ColDate: return s.Date;
    case ColStartTime: return StartTimeText(s.StartMinutes);
    case ColMinutes: return QString::number(s.EndMinutes - s.StartMinutes);
    case ColSessionType: return s.SessionType;
    case ColClientFirst: return s.ClientFirstName;
    case ColClientLast: return s.ClientLastName;
    case ColTherapistFirst: return s.TherapistFirstName;
    case ColTherapistLast: return s.TherapistLastName;
    case ColMultiClient: return YesNo(s.ClientCount);
    case ColMultiTherapist: return YesNo(s.TherapistCount);
    case ColInvoicedOn: return s.InvoiceDate;
    case ColClients: return s.Clients;
    case ColTherapists: return s.Therapists;
    case ColNotes: return TrimNotes(s.Notes);
    default: return {};
    }
}

// --- Model and view ----------------------------------------------------------------------

int SessionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(sessions_.size());
}

int SessionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SessionColumnCount;
}

QVariant SessionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(sessions_.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString text =
            SessionColumnText(sessions_[static_cast<size_t>(index.row())], index.column());
        return index.column() == ColNotes ? OneLine(text) : text;
    }
    case Qt::ToolTipRole:
        if (index.column() == ColNotes)
            return TrimNotes(sessions_[static_cast<size_t>(index.row())].Notes);
        return {};
    case Qt::BackgroundRole:
        return index.row() % 2 == 0 ? PaleBlue : QColor(Qt::white);
    case Qt::TextAlignmentRole:
        if (index.column() == ColStartTime || index.column() == ColMinutes)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SessionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= SessionColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole && (section == ColStartTime || section == ColMinutes))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void SessionListModel::SetHeader(int column, const QString& text)
{
    if (column < 0 || column >= SessionColumnCount || headers_[column] == text)
        return;
    headers_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void SessionListModel::Refill()
{
    beginResetModel();
    endResetModel();
}

SessionListView::SessionListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lib::StyleList(this, false, true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

void SessionListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
        ResetInvoiceDate();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

// --- Sorting -----------------------------------------------------------------------------

std::vector<std::pair<int, QString>> SortMarks(int sortIndex, int64_t nameSortOrder)
{
    const QString first = QStringLiteral(" *");
    const QString second = QStringLiteral(" **");
    if (sortIndex == 0)
        return {{ColDate, first}, {ColStartTime, second}};
    const int firstName = sortIndex == 1 ? ColClientFirst : ColTherapistFirst;
    const int lastName = sortIndex == 1 ? ColClientLast : ColTherapistLast;
    if (nameSortOrder == 0)
        return {{firstName, first}, {lastName, second}};
    return {{firstName, second}, {lastName, first}};
}

int SortSessionList(std::vector<SessionRecord>& sessions, int sortIndex, int64_t nameSortOrder,
                    int current)
{
    const size_t n = sessions.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    if (sortIndex == 0) {
        // Dates are digits: year, month, day and the start fold into one number.
        std::vector<int64_t> keys(n);
        for (size_t i = 0; i < n; ++i) {
            const QString& date = sessions[i].Date;
            const int64_t day = date.left(4).toLongLong() * 10000 +
                                date.mid(5, 2).toLongLong() * 100 + date.mid(8, 2).toLongLong();
            keys[i] = day * 2000 + sessions[i].StartMinutes;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    } else {
        // Rank the distinct names once (a practice has far fewer people than sessions), then
        // sort the sessions by rank; names equal without regard to case share a rank.
        QHash<std::pair<QString, QString>, int> distinct;
        std::vector<int> keyOf(n);
        for (size_t i = 0; i < n; ++i) {
            const SessionRecord& s = sessions[i];
            const QString& first = sortIndex == 1 ? s.ClientFirstName : s.TherapistFirstName;
            const QString& last = sortIndex == 1 ? s.ClientLastName : s.TherapistLastName;
            const auto key = nameSortOrder == 0 ? std::pair{first, last} : std::pair{last, first};
            auto it = distinct.find(key);
            if (it == distinct.end())
                it = distinct.insert(key, static_cast<int>(distinct.size()));
            keyOf[i] = it.value();
        }
        std::vector<SortKey> keys(static_cast<size_t>(distinct.size()));
        for (auto it = distinct.cbegin(); it != distinct.cend(); ++it) {
            keys[static_cast<size_t>(it.value())] = {it.key().first.toLower(),
                                                     it.key().second.toLower()};
        }
        std::vector<int> byName(keys.size());
        std::iota(byName.begin(), byName.end(), 0);
        const auto less = [&](int a, int b) {
            const SortKey& x = keys[static_cast<size_t>(a)];
            const SortKey& y = keys[static_cast<size_t>(b)];
            if (const int c = QString::compare(x.primary, y.primary); c != 0)
                return c < 0;
            return QString::compare(x.secondary, y.secondary) < 0;
        };
        std::sort(byName.begin(), byName.end(), less);
        std::vector<int> rank(keys.size());
        for (size_t r = 0; r < byName.size(); ++r) {
            const bool same = r > 0 && !less(byName[r - 1], byName[r]);
            rank[static_cast<size_t>(byName[r])] =
                same ? rank[static_cast<size_t>(byName[r - 1])] : static_cast<int>(r);
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return rank[static_cast<size_t>(keyOf[a])] < rank[static_cast<size_t>(keyOf[b])];
        });
    }
    // Put the records in place by following the permutation's cycles (no second list).
    int newCurrent = -1;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<int>(order[i]) == current)
            newCurrent = static_cast<int>(i);
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) {
            placed[start] = true;
            continue;
        }
        SessionRecord held = std::move(sessions[start]);
        size_t at = start;
        while (order[at] != start) {
            sessions[at] = std::move(sessions[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        sessions[at] = std::move(held);
        placed[at] = true;
    }
    return newCurrent;
}

void ApplySessionListHeaders()
{
    Controls& ui = Ui();
    if (!ui.SessionModel)
        return;
    const int sortIndex = ui.SortCombo ? std::max(0, ui.SortCombo->currentIndex()) : 0;
    std::array<QString, SessionColumnCount> headers;
    for (int column = 0; column < SessionColumnCount; ++column)
        headers[column] = BaseHeader(column);
    for (const auto& [column, mark] : SortMarks(sortIndex, SettingsRecord.NameSortOrder))
        headers[column] += mark;
    for (int column = 0; column < SessionColumnCount; ++column)
        ui.SessionModel->SetHeader(column, headers[column]);
}

void FillListView()
{
    if (Ui().SessionModel)
        Ui().SessionModel->Refill();
}

void SortSessions()
{
    Controls& ui = Ui();
    auto& list = Form().list;
    const int sortIndex = ui.SortCombo ? std::max(0, ui.SortCombo->currentIndex()) : 0;
    list.SetCurrent(SortSessionList(list.Records(), sortIndex, SettingsRecord.NameSortOrder,
                                    list.Current()));
    ApplySessionListHeaders();
    FillListView();
    if (ui.SessionList && Form().CurrentTab() == RecordForm::ListTab && list.HasCurrent())
        Form().SelectRowAndFocus(list.Current());
}

// --- Loading -----------------------------------------------------------------------------

namespace {

struct People {
    int64_t rows = 0;        // every row of the session, also of people gone since
    int64_t joined = 0;      // rows whose person exists
    QString names;
};

struct Person {
    QString first;
    QString last;
    QString full;  // first name, blank, last name
};

// The clients or therapists of every session in the list, in row order: the first existing
// person (lowest row ID) gives the first person's ID, names and (for clients) the fee. Each
// person's names are read and decoded once and shared by all of the person's sessions.
bool LoadPeople(Connection& db, std::vector<SessionRecord>& sessions, bool clients)
{
    std::unordered_map<int64_t, Person> persons;
    {
        Query query(db, clients ? QStringLiteral("select ID, FirstName, LastName from Clients")
                                : QStringLiteral("select ID, FirstName, LastName from Therapists"));
        if (!query.IsValid())
            return false;
        while (query.Next()) {
            Person& p = persons[query.Integer(0)];
            p.first = query.Text(1).trimmed();
            p.last = query.Text(2).trimmed();
            if (clients) {
                p.first = Support::Decode(p.first);
                p.last = Support::Decode(p.last);
            }
            p.full = p.first + QLatin1Char(' ') + p.last;
        }
        if (query.Failed())
            return false;
    }
    Query query(db, clients ? QStringLiteral("select SessionID, ClientID, FeeCents from "
                                             "SessionClients order by ID")
                            : QStringLiteral("select SessionID, TherapistID, 0 from "
                                             "SessionTherapists order by ID"));
    if (!query.IsValid())
        return false;
    std::unordered_map<int64_t, size_t> indexOf;
    indexOf.reserve(sessions.size());
    for (size_t i = 0; i < sessions.size(); ++i)
        indexOf.emplace(sessions[i].ID, i);
    std::vector<People> people(sessions.size());
    while (query.Next()) {
        const auto it = indexOf.find(query.Integer(0));
        if (it == indexOf.end())
            continue;
        People& p = people[it->second];
        SessionRecord& s = sessions[it->second];
        ++p.rows;
        const int64_t personID = query.Integer(1);
        const auto known = persons.find(personID);
        if (known == persons.end())
            continue;  // a person deleted by other means
        const Person& person = known->second;
        if (p.joined == 0) {
            if (clients) {
                s.ClientID = personID;
                s.FeeCents = query.Integer(2);
                s.ClientFirstName = person.first;
                s.ClientLastName = person.last;
            } else {
                s.TherapistID = personID;
                s.TherapistFirstName = person.first;
                s.TherapistLastName = person.last;
            }
            p.names = person.full;
        } else {
            p.names += QStringLiteral(", ") + person.full;
        }
        ++p.joined;
    }
    if (query.Failed())
        return false;
    for (size_t i = 0; i < sessions.size(); ++i) {
        SessionRecord& s = sessions[i];
        if (clients) {
            s.ClientCount = people[i].rows;
            s.Clients = people[i].names;
        } else {
            s.TherapistCount = people[i].rows;
            s.Therapists = people[i].names;
        }
        if (people[i].joined == 0)
            s.IsActive = -1;  // marks a session without a client or therapist for removal
    }
    return true;
}

} // namespace

int64_t LoadRecords()
{
    auto& list = Form().list;
    list.Clear();
    std::vector<SessionRecord>& sessions = list.Records();
    Connection db;
    const auto fail = [&db] {
        Lib::ReportError(ClientNaming() ? T("Main", "ErrorLClients") : T("Main", "ErrorLPatients"),
                         QString(), QStringLiteral("Main"), QStringLiteral("LoadRecords"),
                         __LINE__, 0, 1);
        return int64_t{-1};
    };
    if (!db.Open())
        return fail();
    sessions.reserve(static_cast<size_t>(
        std::max<int64_t>(0, DBLib::RecordCount(AppState.DatabaseNumber,
                                                QStringLiteral("select count(*) from Sessions")))));
    Query rows(db, QStringLiteral(
                           "select s.ID, s.Date, s.StartMinutes, s.EndMinutes, s.SessionTypeID, "
                           "s.InvoiceDate, s.Notes, l.Description as SessionType from Sessions s "
                           "join Lookups l on (s.SessionTypeID = l.ID) order by s.ID"));
    if (!rows.IsValid())
        return fail();
    std::unordered_map<int64_t, QString> typeNames;
    while (rows.Next()) {
        SessionRecord s;
        s.ID = rows.Integer(0);
        s.Date = rows.Text(1);
        s.StartMinutes = rows.Integer(2);
        s.EndMinutes = rows.Integer(3);
        s.SessionTypeID = rows.Integer(4);
        s.InvoiceDate = rows.Text(5);
        s.Notes = Support::Decode(rows.Text(6));
        auto [type, fresh] = typeNames.try_emplace(s.SessionTypeID);
        if (fresh)
            type->second = rows.Text(7);
        s.SessionType = type->second;
        sessions.push_back(std::move(s));
    }
    if (rows.Failed()) {
        list.Clear();
        return fail();
    }
    if (!LoadPeople(db, sessions, true) || !LoadPeople(db, sessions, false)) {
        list.Clear();
        return fail();
    }
    std::erase_if(sessions, [](const SessionRecord& s) { return s.IsActive == -1; });
    // Load order: by date, then start (and by ID where both are equal).
    SortSessionList(sessions, 0, SettingsRecord.NameSortOrder, -1);
    return static_cast<int64_t>(sessions.size());
}

void BuildSessionNameLists()
{
    Connection db;
    if (!db.Open())
        return;
    for (SessionRecord& s : Sessions()) {
        s.ClientFirstName.clear();
        s.ClientLastName.clear();
        s.TherapistFirstName.clear();
        s.TherapistLastName.clear();
    }
    LoadPeople(db, Sessions(), true);
    LoadPeople(db, Sessions(), false);
    for (SessionRecord& s : Sessions())
        if (s.IsActive == -1)
            s.IsActive = 0;
}

void ShowLoadedSessions(int64_t n)
{
    Controls& ui = Ui();
    auto& list = Form().list;
    if (!ui.window)
        return;
    if (n > 0) {
        // The list comes in load order; the order chosen in SortCombo (and shown by the header
        // marks) is applied again.
        const int sortIndex = ui.SortCombo ? std::max(0, ui.SortCombo->currentIndex()) : 0;
        if (sortIndex != 0)
            SortSessionList(list.Records(), sortIndex, SettingsRecord.NameSortOrder, -1);
        FillListView();
        ui.Bar.SetRecordCount(list.Count());
        list.SetCurrent(0);
        DisplayRecord();
    } else {
        FillListView();
        list.SetCurrent(-1);
        if (n == 0) {
            ui.Bar.SetRecordCount(0);
            SetStatusText(0, QStringLiteral(" ") + T("Shared", "NoRecords"));
        } else {
            SetStatusText(0, QStringLiteral(" ") + T("Shared", "FatalError"));
        }
    }
}

void RefreshSessions()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    ClearForm();
    Connection db;
    if (!db.Open()) {
        Lib::ReportError(T("Shared", "DBOpenError"), AppState.DatabaseFile, QStringLiteral("Main"),
                         QStringLiteral("RefreshSessions"), __LINE__, 0, 1);
        return;
    }
    const int64_t n = LoadRecords();
    ShowLoadedSessions(n);
    SetMode(BrowseMode);
}

void LoadSessionTypeCombo()
{
    QComboBox* combo = Ui().SessionTypeCombo;
    if (!combo)
        return;
    const int64_t selected = combo->currentIndex() >= 0
                                 ? combo->currentData().toLongLong()
                                 : 0;
    combo->clear();
    Connection db;
    if (db.Open()) {
        Query query(db, QStringLiteral(
                            "select L.ID, L.Description from Lookups L join LookupTypes T on "
                            "(L.LookupTypeID = T.ID) where T.LookupType = 'SET' and T.Language "
                            "= ? order by L.DisplayOrder"),
                    {DBLib::Value::Text(SettingsRecord.Language)});
        while (query.Next())
            combo->addItem(query.Text(1), QVariant::fromValue<qlonglong>(query.Integer(0)));
    }
    combo->setCurrentIndex(-1);
    if (selected != 0 && selected != -1)
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(selected)));
}

void SessiontypeComboReload()
{
    Connection db;
    if (!db.Open()) {
        Lib::ReportError(T("Shared", "DBOpenError"), AppState.DatabaseFile, QStringLiteral("Main"),
                         QStringLiteral("SessiontypeComboReload"), __LINE__, 0, 1);
        return;
    }
    LoadSessionTypeCombo();
}

// The fees are shown again in the current decimal separator from the cents each row keeps,
// so an edit in progress keeps its rows.
void ReloadSessionClients()
{
    QTreeWidget* grid = Ui().ClientGrid;
    if (!grid)
        return;
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        const QVariant cents = item->data(FeeColumn, FeeCentsRole);
        if (cents.isValid())
            item->setText(FeeColumn, Support::Money(cents.toLongLong()));
    }
}

} // namespace Main
