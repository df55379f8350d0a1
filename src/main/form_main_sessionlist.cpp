// The session list: its model and texts, loading, sorting and the refresh receivers.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <algorithm>
#include <numeric>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

bool ClientNaming()
{
    return Settings::Current().UseClientNaming != 0;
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
    case ColSessionID:
        return T("Shared", "SessionID");
    case ColDate:
        return T("Shared", "Date");
    case ColStartTime:
        return T("Shared", "StartTime");
    case ColMinutes:
        return T("Shared", "Minutes");
    case ColSessionType:
        return T("Shared", "SessionType");
    case ColClientFirst:
        return ClientNaming() ? T("Main", "ClFirstName") : T("Main", "PatFirstName");
    case ColClientLast:
        return ClientNaming() ? T("Main", "ClLastName") : T("Main", "PatLastname");
    case ColTherapistFirst:
        return T("Main", "ThFirstName");
    case ColTherapistLast:
        return T("Main", "ThLastName");
    case ColMultiClient:
        return ClientNaming() ? T("Main", "MultiClient") : T("Main", "MultiPatient");
    case ColMultiTherapist:
        return T("Main", "MultiTherapist");
    case ColInvoicedOn:
        return T("Main", "InvoicedOn");
    case ColClients:
        return ClientNaming() ? T("Shared", "Client(s)") : T("Shared", "Patient(s)");
    case ColTherapists:
        return T("Main", "Therapist(s)");
    case ColNotes:
        return T("Shared", "SessionNotes");
    default:
        return {};
    }
}

} // namespace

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
        const QString text = sessions_.Text(index.row(), index.column());
        return index.column() == ColNotes ? OneLine(text) : text;
    }
    case Qt::ToolTipRole:
        if (index.column() == ColNotes)
            return sessions_.Text(index.row(), ColNotes);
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
    // The list scrolls sideways, so a title longer than its column widens it.
    Lib::SetUpList(this,
                   {.gridLines = true, .stretchLastColumn = false, .columnsWideAsTitles = true});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    std::vector<int64_t> keys(n);
    if (sortIndex == 0) {
        for (size_t i = 0; i < n; ++i)
            keys[i] = SessionTimeKey(sessions[i].Date, sessions[i].StartMinutes);
    } else {
        std::vector<std::pair<QString, QString>> names;
        for (const SessionRecord& s : sessions) {
            if (sortIndex == 1)
                names.emplace_back(s.ClientFirstName, s.ClientLastName);
            else
                names.emplace_back(s.TherapistFirstName, s.TherapistLastName);
        }
        const std::vector<int> rank = RankNames(names, nameSortOrder);
        std::copy(rank.begin(), rank.end(), keys.begin());
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<SessionRecord> sorted;
    sorted.reserve(n);
    int newCurrent = -1;
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int>(order[i]) == current)
            newCurrent = static_cast<int>(i);
        sorted.push_back(std::move(sessions[order[i]]));
    }
    sessions = std::move(sorted);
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
    for (const auto& [column, mark] : SortMarks(sortIndex, Settings::Current().NameSortOrder))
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
    list.Sort(sortIndex, Settings::Current().NameSortOrder);
    ApplySessionListHeaders();
    FillListView();
    if (ui.SessionList && Form().CurrentTab() == RecordForm::ListTab && list.HasCurrent())
        Form().SelectRowAndFocus(list.Current());
}

// --- Loading -----------------------------------------------------------------------------

int64_t LoadRecords()
{
    auto& list = Form().list;
    list.Clear();
    Form().NoteFileRead();
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("LoadRecords")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!db.TryOpen() || !list.Load(db.Connection())) {
        db.Report(ClientNaming() ? T("Main", "ErrorLClients") : T("Main", "ErrorLPatients"),
                  QString());
        return -1;
    }
    return static_cast<int64_t>(list.size());
}

namespace {

// The list just read, in the order chosen in SortCombo (a load gives load order), its count,
// and the status when it is empty or could not be read; the current session is left to the
// caller.
void ShowReadList(int64_t n)
{
    Controls& ui = Ui();
    if (n > 0) {
        const int sortIndex = ui.SortCombo ? std::max(0, ui.SortCombo->currentIndex()) : 0;
        if (sortIndex != 0)
            Form().list.Sort(sortIndex, Settings::Current().NameSortOrder);
        FillListView();
        ui.Bar.SetRecordCount(Form().list.Count());
        return;
    }
    FillListView();
    if (n == 0) {
        ui.Bar.SetRecordCount(0);
        SetStatusText(0, QStringLiteral(" ") + T("Shared", "NoRecords"));
    } else {
        SetStatusText(0, QStringLiteral(" ") + T("Shared", "FatalError"));
    }
}

// An edit or insert goes on over the list read anew: the form keeps its entries, and the
// session as it was shown when the edit began, so that a save still finds out what changed in
// the file since. An edited session that is no longer stored (archived, or not in a restored
// file) ends the edit; its entries stay on screen to be copied.
void ReloadAroundEntries(int64_t id)
{
    auto& list = Form().list;
    const int place = list.Current();
    const int mode = CurrentMode();
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("RefreshSessions")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!db.Open())
        return;
    const int64_t n = LoadRecords();
    ShowReadList(n);
    const int at = list.PositionOf(id);
    if (mode == InsertMode) {
        // A new session goes in beside the one shown before it began, as without a refresh.
        list.SetCurrent(at >= 0 ? at : std::min(std::max(place, 0), list.Count() - 1));
    } else if (at >= 0 || n < 0) {
        // An unread list (reported) says nothing of the edited session: the edit stays.
        list.SetCurrent(at);
    } else {
        list.SetCurrent(-1);
        Form().reloadAfterEdit = false;
        SetMode(BrowseMode);
        SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
        Platform::ShowMessage(T("Main", "SessionRemoved"), T("Main", "SessionRemovedNotSaved"),
                              Platform::Icon::Warning);
        return;
    }
    // The buttons that depend on the list follow it.
    SetMode(mode);
}

// The session of an edit, also when a reload that could not read the list left none current:
// the form still shows the one edited.
int64_t EditedOrCurrentId()
{
    if (const SessionRecord* current = CurrentSession())
        return current->ID;
    return CurrentMode() == EditMode ? Form().shown.id : 0;
}

} // namespace

void ShowLoadedSessions(int64_t n)
{
    if (!Ui().window)
        return;
    ShowReadList(n);
    Form().list.SetCurrent(n > 0 ? 0 : -1);
    // No session is current after an empty load: the form shows none either.
    DisplayRecord();
}

bool RegainEditedSession()
{
    if (!Ui().window || CurrentMode() != EditMode || CurrentSession())
        return true;
    ReloadAroundEntries(EditedOrCurrentId());
    if (CurrentMode() != EditMode)
        return false;
    if (CurrentSession())
        return true;
    SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
    Platform::ShowMessage(T("Shared", "Warning"), T("Main", "SessionListUnread"),
                          Platform::Icon::Warning);
    return false;
}

void RefreshSessions()
{
    if (!Ui().window)
        return;
    const int64_t id = EditedOrCurrentId();
    // The list changed under the form: what the status said of the former one is gone.
    SetStatusText(0, QStringLiteral(" ..."));
    // A restore put another file in place: what the form offers and holds by ID is read anew
    // from it, before anything takes a name by an ID.
    const bool otherFile = !Form().FileRead().IsInPlace();
    if (CurrentMode() != BrowseMode) {
        ReloadAroundEntries(id);
        if (otherFile) {
            TakeOffChoicesNotInFileInPlace();
            LoadSessionTypeCombo();
            TherapistsChanged();
        }
        return;
    }
    ReloadSessionsAt(id);
    SetMode(BrowseMode);
    if (otherFile) {
        LoadSessionTypeCombo();
        TherapistsChanged();
    }
}

void ReloadSessionsAt(int64_t id)
{
    if (!Ui().window)
        return;
    auto& list = Form().list;
    const int place = list.Current();
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("RefreshSessions")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!db.Open())
        return;
    ShowReadList(LoadRecords());
    const int at = list.PositionOf(id);
    list.SetCurrent(at >= 0 ? at : std::min(std::max(place, 0), list.Count() - 1));
    if (Form().CurrentTab() == RecordForm::ListTab && list.HasCurrent())
        Form().SelectRowAndFocus(list.Current());
    DisplayRecord();
}

void LoadSessionTypeCombo()
{
    QComboBox* combo = Ui().SessionTypeCombo;
    if (!combo)
        return;
    const DBLib::KeptSelection selected(combo);
    combo->clear();
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("LoadSessionTypeCombo")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (db.TryOpen()) {
        DBLib::LoadLookupCombo(db.Connection(), combo, QStringLiteral("SET"));
    }
    combo->setCurrentIndex(-1);
    selected.Restore();
}

void SessiontypeComboReload()
{
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("SessiontypeComboReload")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!db.Open())
        return;
    LoadSessionTypeCombo();
}

} // namespace Main
