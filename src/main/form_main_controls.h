#pragma once

// The main window's controls and state, shared by the form_main_*.cpp files. The controls are
// created once by Main::BuildWindow and addressed by name; every pointer is null before the
// build and after the window is gone.

#include "foundation/lib_db.h"
#include "foundation/person_entry.h"
#include "foundation/session_record.h"
#include "foundation/session_store.h"
#include "foundation/settings_loader.h"
#include "foundation/ui/record_form_bars.h"
#include "foundation/ui/record_form_engine.h"
#include "main/form_select.h"
#include "main/session_rows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Main {

// The session form's modes are the record windows' own.
using RecordForm::BrowseMode;
using RecordForm::EditMode;
using RecordForm::InsertMode;
using RecordForm::Mode;

// Numbers of the menu items that open no window (a window's item carries the window's number,
// from the table of windows), in the menu bar and the two pop-up menus.
enum MenuItemNumber : int {
    MenuEnglishItem = 17,
    MenuGermanItem = 18,
    MenuUpdateCheck = 24,
    MenuRemoveClient = 25,
    MenuChangeFee = 26,
    MenuRemoveTherapist = 27,
};

// Session-list columns.
enum SessionColumn : int {
    ColSessionID = 0,
    ColDate,
    ColStartTime,
    ColMinutes,
    ColSessionType,
    ColClientFirst,
    ColClientLast,
    ColTherapistFirst,
    ColTherapistLast,
    ColMultiClient,
    ColMultiTherapist,
    ColInvoicedOn,
    ColClients,
    ColTherapists,
    ColNotes,
    SessionColumnCount
};

// Person grids: column 0 holds the ID, the fee column (3) of ClientGrid the fee.
constexpr int FeeColumn = 3;

// A person of the session on the form: the picker's value, with the fee of this session for a
// client.
struct FormPerson {
    PersonEntry entry;
};

// The session form's two person lists; each grid only draws its list, in the list's order.
enum class PersonList { Clients, Therapists };

extern const QColor PaleBlue; // E6F0FA, the first of the alternating row colours

// The list view's model over the in-memory session list; row n is element n.
class SessionListModel final : public QAbstractTableModel {
public:
    explicit SessionListModel(const SessionRows& sessions, QObject* parent)
        : QAbstractTableModel(parent), sessions_(sessions)
    {
    }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetHeader(int column, const QString& text);
    QString Header(int column) const { return headers_[column]; }
    // Tells the views that the whole list changed.
    void Refill();

private:
    const SessionRows& sessions_;
    std::array<QString, SessionColumnCount> headers_;
};

// The session list's view: a report-style list with grid lines; the right double click is
// its own action.
class SessionListView final : public QTreeView {
public:
    explicit SessionListView(QWidget* parent);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

struct Controls {
    QPointer<QMainWindow> window;
    QMenuBar* MainMenu = nullptr;
    std::map<int, QAction*> menuItems;
    QMenu* ClientGridMenu = nullptr;
    QMenu* TherapistGridMenu = nullptr;
    QStatusBar* MainStatusBar = nullptr;
    QLabel* StatusField0 = nullptr;
    QLabel* StatusField1 = nullptr;

    RecordForm::ButtonBar Bar;
    QLabel* SortLabel = nullptr;
    QComboBox* SortCombo = nullptr;
    QPushButton* SignatureButton = nullptr;
    QPushButton* ClipboardButton = nullptr;
    QPushButton* PrintButton = nullptr;

    QTabWidget* MainPanel = nullptr;
    QWidget* FormContainer = nullptr;
    QWidget* SessionContainer = nullptr;
    QLabel* SessionTitleLabel = nullptr;
    QLabel* ModeImage = nullptr;
    QLabel* InvoiceDateLabel = nullptr;
    QLineEdit* InvoiceDateField = nullptr;
    QLabel* TimeColonLabel = nullptr;
    QLabel* SessionDateLabel = nullptr;
    QLabel* StartTimeLabel = nullptr;
    QLabel* DurationLabel = nullptr;
    QPushButton* SessionTypeButton = nullptr;
    QDateEdit* SessionDatePicker = nullptr;
    QComboBox* HourCombo = nullptr;
    QComboBox* MinuteCombo = nullptr;
    QComboBox* DurationCombo = nullptr;
    QComboBox* SessionTypeCombo = nullptr;
    QPushButton* ClientsButton = nullptr;
    QTreeWidget* ClientGrid = nullptr;
    QPushButton* TherapistsButton = nullptr;
    QPushButton* TemplatesButton = nullptr;
    QTreeWidget* TherapistGrid = nullptr;

    QWidget* PhraseContainer = nullptr;
    QLabel* PhrasesLabel = nullptr;
    QScrollArea* PhraseArea = nullptr;
    QWidget* PhraseAreaInner = nullptr; // the 185 x 2000 scrollable area of the phrase boxes
    QLabel* NotesLabel = nullptr;
    QTextEdit* NotesEditor = nullptr;

    QWidget* ListContainer = nullptr;
    SessionListView* SessionList = nullptr;
    SessionListModel* SessionModel = nullptr;

    // The containers that browse mode locks: SessionContainer, then PhraseContainer.
    std::vector<QWidget*> EditableContainers;
};

// The session form on the record-form pattern: no audit, its own button table, the
// tab-dependent controls, the invoiced-session refusal and the new-session preset.
class SessionForm final : public RecordForm::Form {
public:
    SessionRows list;
    // The people of the session shown or being edited: what the save, its checks, the
    // signature and the grids take.
    std::vector<FormPerson> clients;
    std::vector<FormPerson> therapists;
    // The session as the form last showed it (DisplayRecord) or saved it: what a save or
    // delete finds in the file before it writes.
    SessionShown shown;
    // A save found another session in the file than the one shown: the end of the edit reads
    // the list again, so the form shows what is stored.
    bool reloadAfterEdit = false;

    SessionForm() : Form(list) {}
    QString ModuleName() const override { return QStringLiteral("Main"); }

    void ShowCurrentRecord() override;
    void PanelTabChanged() override;
    void ListViewDoubleClick() override;
    void EditRecord() override;
    void CancelEdit() override;
    void NewRecord() override;
    bool SaveRecord() override;
    void ReadFileInPlace() override;

    // For the save and delete procedures of the main window.
    using Form::FinishInsert;
    using Form::FinishUpdate;
    int CurrentTab() const override;
    int SelectedRow() const override;
    void SelectRowAndFocus(int row) override;
    void SetStatusText(const QString& text) override;
    void SetRecordCount(int count) override;

protected:
    int LoadRecords() override;
    void FillListView() override;
    void DisplayRecord() override;
    void ClearForm() override;
    bool ValidData() override;
    bool InsertRecord() override;
    bool UpdateRecord() override;
    bool DeleteFromDatabase() override { return false; }
    RecordForm::ButtonStates ButtonsFor(int mode, bool navigationLocked) const override;
    void ApplyMode(int mode, const RecordForm::ButtonStates& buttons) override;
    void ShowTab(int tab) override;
    void FocusFirstField() override;
    QStringList FormEntries() const override;
};

Controls& Ui();
SessionForm& Form();
// The main session list, in display order.
SessionRows& Sessions();

// The current session, or null; valid until the list changes.
const SessionRecord* CurrentSession();
// The box that refuses to change or delete an invoiced session; a partly invoiced one's names
// the fees still open (and the form shows them, when it shows the session).
void TellSessionInvoiced(const SessionRecord& session, const char* procedure);
// True when the current session's notes could not be read (they show empty).
bool CurrentNotesUnread();

// Status bar fields (texts as given, callers add the leading blank).
void SetStatusText(int field, const QString& text);

// Person grids (both are report-style lists of the session form).
void ColourPersonRows(QTreeWidget* grid);
void SetGridHeaders(QTreeWidget* grid);
std::vector<FormPerson>& People(PersonList list);
// The list's people as a save writes them, in the list's order.
std::vector<SessionPerson> FormPeople(PersonList list);
// Draws the list's grid anew from the list.
void ShowPeople(PersonList list);
// Replaces the list by the persons of a query of three (therapists) or four (clients: the fee
// in cents last) columns, sorted by name, and draws it; false after a reported failure.
bool LoadListIconFromExpression(PersonList list, const QString& query, const DBLib::Params& params);
// Empties both lists and their grids.
void ClearPeople();

// The three sort orders of SortCombo (0 date, 1 clients, 2 therapists); stable; the element at
// `current` stays the same session, its new index is returned.
int SortSessionList(std::vector<SessionRecord>& sessions, int sortIndex, int64_t nameSortOrder,
                    int current);
// The header marks of a sort order: {column, mark} for the marked columns.
std::vector<std::pair<int, QString>> SortMarks(int sortIndex, int64_t nameSortOrder);
// The list's header texts (with the marks of SortCombo's order).
void ApplySessionListHeaders();

} // namespace Main
