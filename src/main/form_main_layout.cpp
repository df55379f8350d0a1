// Window 200: layout, menus, texts and the resize handler.
#include "foundation/lib.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"
#include "foundation/ui/number_combo.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/notes_editor.h"
#include "main/window_entry_points.h"
#include "main/window_table.h"

#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/program_info.h"
#include "foundation/settings.h"
#include "foundation/ui/deflicker.h"
#include "foundation/ui/tab_order.h"
#include "foundation/ui/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace Main {

namespace {

// The height of a row of the button bar.
constexpr int BarRow = 35;
// The least height the window shrinks to on a short screen: the notes keep a few lines.
constexpr int MinimumHeight = 640;

// The one set of window-200 controls that Ui() hands out; BuildWindow resets it to an all-null
// Controls before each build, so no pointer survives from an earlier window.
Controls controls;
// Owned here: Form() makes it on first use and BuildWindow deletes and replaces it, so a reference
// taken from Form() before a build does not outlive that build.
SessionForm* sessionForm = nullptr;
// What the run asked for when the window was built (the caption's debug mark).
Master::ProgramOptions builtFor;

// The window's close and resize go through the main window's procedures: a close that ReadyToClose
// refuses is ignored and the window stays, and every resize lays the controls out again.
class MainWindow final : public Lib::TabByLayout<QMainWindow> {
protected:
    // CloseForm_Main runs only after the event is accepted, that is, only when ReadyToClose said
    // the program may end.
    void closeEvent(QCloseEvent* event) override
    {
        if (!ReadyToClose()) {
            event->ignore();
            return;
        }
        event->accept();
        CloseForm_Main();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        // The base handler runs first, so ResizeForm_Main reads the window's new width and height.
        QMainWindow::resizeEvent(event);
        ResizeForm_Main();
    }
};

// Short forwards to the shared Lib fonts, so the builders below can name them briefly.
QFont FontNormal()
{
    return Lib::FontNormal();
}
QFont FontBold()
{
    return Lib::FontBold();
}
QFont FontBoldLarge()
{
    return Lib::FontBoldLarge();
}

// The text of a key in the current language's tables; the lookup happens at each call, so a
// relabel after a language switch gets the new texts.
QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}
// The UseClientNaming setting picks the key: any nonzero value takes the client key, zero the
// patient key; it is read anew at each call.
QString ClientOrPatient(const char* group, const char* clientKey, const char* patientKey)
{
    return Settings::Current().UseClientNaming != 0 ? T(group, clientKey) : T(group, patientKey);
}

// Creates a W as a child of parent, which owns it, with its object name (controls are addressed by
// name) and its absolute geometry.
template <typename W> W* Make(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h,
                    void (*handler)())
{
    auto* button = Make<QPushButton>(parent, name, x, y, w, h);
    // The connection's context is the button itself, so the connection goes away with the button;
    // a captureless lambda such as the print handler converts to the function pointer.
    QObject::connect(button, &QPushButton::clicked, button, [handler] { handler(); });
    return button;
}

// Both grids are 350 x 140 at y 45. Column 0 takes 20 percent of the inner width and the rest is
// split among the others, e.g. w = 346: ID 69, then r = 277 gives 96, 110 and 69 for a client
// grid, or 138 and 138 for a therapist grid; integer division leaves a pixel or two unused.
QTreeWidget* PersonGrid(QWidget* parent, const char* name, int x, bool clients)
{
    auto* grid = Make<QTreeWidget>(parent, name, x, 45, 350, 140);
    Lib::SetUpList(grid, {.gridLines = true, .stretchLastColumn = false, .movableColumns = true});
    grid->setColumnCount(clients ? 4 : 3);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    const int w = grid->width() - 4;
    grid->setColumnWidth(0, w * 20 / 100);
    const int r = w - grid->columnWidth(0);
    if (clients) {
        grid->setColumnWidth(1, r * 35 / 100);
        grid->setColumnWidth(2, r * 40 / 100);
        grid->setColumnWidth(3, r * 25 / 100);
        // The fee column's header is right aligned.
        grid->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        grid->setColumnWidth(1, r / 2);
        grid->setColumnWidth(2, r / 2);
    }
    return grid;
}

// Object name MenuItem<number>, an icon only for an image number above 0; the item is filed in
// controls.menuItems under its number, where a later item of the same number replaces the earlier
// entry while both stay in the menu.
QAction* AddItem(QMenu* menu, int number, int image, const std::function<void()>& handler)
{
    auto* action = menu->addAction(QString());
    action->setObjectName(QStringLiteral("MenuItem%1").arg(number));
    if (image > 0)
        action->setIcon(QIcon(Images::Pixmap(image)));
    QObject::connect(action, &QAction::triggered, action, [handler] { handler(); });
    controls.menuItems[number] = action;
    return action;
}

// Plain void() handlers for the three items that open no window; Update drops the result of
// CheckForUpdate.
void English()
{
    MenuEnglish();
}
void German()
{
    MenuGerman();
}
void Update()
{
    CheckForUpdate();
}

// The menus of the menu bar, left to right; each one's object name is also its text's key.
struct BarMenu {
    Windows::Menu menu;
    const char* name;
};
// The menu bar's order, left to right.
constexpr BarMenu BarMenus[] = {{Windows::Menu::Maintain, "MaintainMenu"},
                                {Windows::Menu::Reports, "ReportsMenu"},
                                {Windows::Menu::Misc, "MiscMenu"},
                                {Windows::Menu::Languages, "LanguagesMenu"},
                                {Windows::Menu::Help, "HelpMenu"}};

// An item of the menu bar: a window of the table of windows (numbered as the window) or one of
// the items that open none.
struct MenuEntry {
    int number;
    // The place holds the bar menu, the sort position within it and whether a separator goes
    // before the item.
    Windows::MenuPlace place;
    int picture;
    Windows::TextKey text;
    std::function<void()> handler;
};

// The three fixed items plus every row of the window table that has a menu, sorted by place;
// BuildMenus and SetWindowTexts both take this list, so items and their texts come from the same
// source.
std::vector<MenuEntry> MenuEntries()
{
    using Windows::Menu;
    std::vector<MenuEntry> entries = {
        {MenuEnglishItem, {Menu::Languages, 10}, 0, {"Shared", "English"}, English},
        {MenuGermanItem, {Menu::Languages, 20}, 0, {"Shared", "German"}, German},
        {MenuUpdateCheck, {Menu::Help, 30, true}, 124, {"Main", "UpdateCheck"}, Update},
    };
    for (const Windows::Row& row : WindowTable::All())
        if (row.menu.menu != Menu::None)
            entries.push_back({row.number, row.menu, row.picture, row.caption, row.open});
    // Sorted by position alone across all menus; stable, so equal positions keep the order of the
    // list (the fixed items, then the table's order). The split into menus happens in BuildMenus.
    std::stable_sort(entries.begin(), entries.end(), [](const MenuEntry& a, const MenuEntry& b) {
        return a.place.place < b.place.place;
    });
    return entries;
}

// A key with a patient variant follows the client-or-patient setting; any other is a plain lookup.
QString Text(const Windows::TextKey& text)
{
    return text.patientKey ? ClientOrPatient(text.group, text.key, text.patientKey)
                           : T(text.group, text.key);
}

// Menus and items are created with empty texts; SetWindowTexts fills them, finding the menus by
// object name and the items by number.
void BuildMenus(QMainWindow* window)
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenu"));
    window->setMenuBar(bar);
    controls.MainMenu = bar;

    const std::vector<MenuEntry> entries = MenuEntries();
    for (const BarMenu& barMenu : BarMenus) {
        auto* menu = bar->addMenu(QString());
        menu->setObjectName(QLatin1String(barMenu.name));
        for (const MenuEntry& entry : entries) {
            if (entry.place.menu != barMenu.menu)
                continue;
            if (entry.place.separated)
                menu->addSeparator();
            AddItem(menu, entry.number, entry.picture, entry.handler);
        }
    }
    // Their check marks are set by BuildWindow at the build and by the language switch afterwards.
    for (int number : {MenuEnglishItem, MenuGermanItem})
        controls.menuItems[number]->setCheckable(true);

    // The two grids' pop-up menus belong to the window but not to the bar; their items use the
    // numbers 25 to 27 in the same map, so SetWindowTexts labels them along with the bar's items.
    controls.ClientGridMenu = new QMenu(window);
    controls.ClientGridMenu->setObjectName(QStringLiteral("ClientGridMenu"));
    AddItem(controls.ClientGridMenu, MenuRemoveClient, 0, RemoveClientFromSession);
    AddItem(controls.ClientGridMenu, MenuChangeFee, 0, ChangeClientFee);
    controls.TherapistGridMenu = new QMenu(window);
    controls.TherapistGridMenu->setObjectName(QStringLiteral("TherapistGridMenu"));
    AddItem(controls.TherapistGridMenu, MenuRemoveTherapist, 0, RemoveTherapistFromSession);
}

void BuildStatusBar(QMainWindow* window)
{
    auto* bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("MainStatusBar"));
    bar->setSizeGripEnabled(true);
    window->setStatusBar(bar);
    controls.MainStatusBar = bar;
    // AddStatusFields fills StatusField0 and StatusField1, which SetStatusText writes to.
    RecordForm::AddStatusFields(bar, controls.StatusField0, controls.StatusField1);
}

// The second row of a bar cut to a narrow screen: the session's own buttons at its right end,
// each as wide as its text needs, and the list's sort to their left.
void PlaceSecondRow(int W)
{
    // Right to left from 10 pixels before the edge: each button is its text's advance plus 24, at
    // least 100, with 5 between. With three 100-wide buttons and W = 1024, Print sits at 914,
    // Clipboard at 809, Signature at 704, the 110-wide sort combo at 589 and the 70-wide label at
    // 514.
    const QFontMetrics metrics(FontNormal());
    int x = W - 10;
    for (QPushButton* button :
         {controls.PrintButton, controls.ClipboardButton, controls.SignatureButton}) {
        // The ampersand only marks the mnemonic and is not drawn, so it takes no width.
        const QString text = button->text().remove(QLatin1Char('&'));
        const int width = std::max(100, metrics.horizontalAdvance(text) + 24);
        x -= width;
        button->setGeometry(x, BarRow + 5, width, button->height());
        x -= 5;
    }
    controls.SortCombo->move(x - controls.SortCombo->width(), BarRow + 5);
    // The label sits 3 pixels lower than the combo, as in the first row (8 against 5).
    controls.SortLabel->move(controls.SortCombo->x() - 5 - controls.SortLabel->width(), BarRow + 8);
}

void BuildButtonBar(QWidget* client, int W, int top, int height)
{
    // The bar's buttons are bound to the main window's record procedures.
    controls.Bar = RecordForm::ButtonBar::Build(client, QRect(0, top, W, height),
                                                {FirstRecord, PriorRecord, NextRecord, LastRecord,
                                                 NewRecord, EditRecord, DeleteRecord, CancelEdit,
                                                 HelpSession, SaveRecord});
    QWidget* bar = controls.Bar.bar;
    bar->setFocusPolicy(Qt::StrongFocus);

    // The sort label and combo are created hidden; a change of the combo's choice re-sorts the
    // list.
    controls.SortLabel = Make<QLabel>(bar, "SortLabel", W - 600, 8, 70, 25);
    controls.SortLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    controls.SortCombo = Make<QComboBox>(bar, "SortCombo", W - 515, 5, 110, 25);
    controls.SortCombo->addItems({QString(), QString(), QString()});
    controls.SortCombo->setCurrentIndex(0);
    QObject::connect(controls.SortCombo, &QComboBox::currentIndexChanged, controls.SortCombo,
                     [] { SortSessions(); });
    controls.SortLabel->hide();
    controls.SortCombo->hide();
    // R leaves the bar's last 150 pixels to the buttons right of these three: at W = 1200 they
    // start at 750, 850 and 950. ResizeForm_Main places them again at once.
    const int R = W - 150;
    controls.SignatureButton = Button(bar, "SignatureButton", R - 300, 5, 100, 25, InsertSignature);
    controls.ClipboardButton =
        Button(bar, "ClipboardButton", R - 200, 5, 100, 25, CopyNotesToClipboard);
    controls.PrintButton =
        Button(bar, "PrintButton", R - 100, 5, 100, 25, [] { PrintSessionSheet(); });
}

QComboBox* Combo(QWidget* parent, const char* name, int x, int y, int w)
{
    // Every combo of the form is 25 high, styled and set in bold.
    auto* combo = Make<QComboBox>(parent, name, x, y, w, 25);
    Lib::StyleCombo(combo);
    combo->setFont(FontBold());
    return combo;
}

QLabel* Label(QWidget* parent, const char* name, int x, int y, int w, bool right)
{
    auto* label = Make<QLabel>(parent, name, x, y, w, 25);
    // Right-aligned labels stand left of their fields.
    if (right)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void BuildSessionContainer(QWidget* form, int IW, bool narrow)
{
    // The container's height stays at 200; ResizeForm_Main changes only its width.
    auto* c = Make<QWidget>(form, "SessionContainer", 10, 10, IW - 20, 200);
    controls.SessionContainer = c;
    controls.SessionTitleLabel = Label(c, "SessionTitleLabel", 10, 5, 150, false);
    controls.SessionTitleLabel->setFont(FontBoldLarge());
    // At IW - 68 for now; ResizeForm_Main moves it to IW - 78.
    controls.ModeImage = Make<QLabel>(c, "ModeImage", IW - 68, 5, 48, 48);
    controls.ModeImage->setPixmap(Images::Pixmap(110));
    controls.InvoiceDateLabel = Label(c, "InvoiceDateLabel", 1040, 140, 125, false);
    controls.InvoiceDateField = Make<QLineEdit>(c, "InvoiceDateField", 1040, 160, 125, 25);
    controls.InvoiceDateField->setReadOnly(true);
    controls.TimeColonLabel = Label(c, "TimeColonLabel", 213, 83, 5, false);
    controls.TimeColonLabel->setText(QStringLiteral(":"));
    controls.SessionDateLabel = Label(c, "SessionDateLabel", 20, 43, 120, true);
    controls.StartTimeLabel = Label(c, "StartTimeLabel", 20, 83, 120, true);
    controls.DurationLabel = Label(c, "DurationLabel", 20, 123, 120, true);
    controls.SessionTypeButton =
        Button(c, "SessionTypeButton", 20, 160, 120, 25, MaintainSessionTypes);
    controls.SessionDatePicker = Make<Lib::DateEntry>(c, "SessionDatePicker", 160, 40, 105, 25);
    controls.SessionDatePicker->setFont(FontBold());
    controls.HourCombo = Combo(c, "HourCombo", 160, 80, 50);
    // Hours 00 to 23, minutes 00 to 55 in steps of 5 (12 items), durations 0 to 480 in steps of 10
    // (49 items), padded to three places with blanks, e.g. "  0" and "480".
    for (int hour = 0; hour < 24; ++hour)
        controls.HourCombo->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    controls.MinuteCombo = Combo(c, "MinuteCombo", 220, 80, 45);
    for (int minute = 0; minute < 60; minute += 5)
        controls.MinuteCombo->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
    controls.DurationCombo = Combo(c, "DurationCombo", 160, 120, 105);
    for (int duration = 0; duration <= 480; duration += 10)
        controls.DurationCombo->addItem(QStringLiteral("%1").arg(duration, 3));
    controls.SessionTypeCombo = Combo(c, "SessionTypeCombo", 160, 160, 150);
    for (QComboBox* combo : {controls.HourCombo, controls.MinuteCombo, controls.DurationCombo}) {
        // They start with no item selected.
        combo->setCurrentIndex(-1);
        Lib::ReadTypedNumbers(combo);
    }

    controls.ClientsButton = Button(c, "ClientsButton", 320, 20, 80, 25, SelectClient);
    controls.ClientGrid = PersonGrid(c, "ClientGrid", 320, true);
    QObject::connect(controls.ClientGrid, &QWidget::customContextMenuRequested, controls.ClientGrid,
                     [](const QPoint&) { ClientGridContextMenu(); });
    // Above the right end of its grid; on a screen narrower than the window, where that end
    // lies beyond the screen's edge, beside Templates.
    controls.TherapistsButton =
        Button(c, "TherapistsButton", narrow ? 730 : 925, 20, 100, 25, SelectTherapist);
    controls.TemplatesButton =
        Button(c, "TemplatesButton", 620, 20, 100, 25, OpenTemplateSelection);
    controls.TherapistGrid = PersonGrid(c, "TherapistGrid", 675, false);
    QObject::connect(controls.TherapistGrid, &QWidget::customContextMenuRequested,
                     controls.TherapistGrid, [](const QPoint&) { TherapistGridContextMenu(); });
}

void BuildPhraseContainer(QWidget* form, int IW)
{
    // Its top at 220 lies 10 pixels below the session container (10 + 200).
    auto* p = Make<QWidget>(form, "PhraseContainer", 10, 220, IW - 20, 460);
    controls.PhraseContainer = p;
    controls.PhrasesLabel = Label(p, "PhrasesLabel", 10, 5, 150, false);
    controls.PhrasesLabel->setFont(FontBoldLarge());
    controls.PhraseArea = Make<QScrollArea>(p, "PhraseArea", 10, 30, 210, 420);
    controls.PhraseArea->setFrameShape(QFrame::Box);
    controls.PhraseArea->setLineWidth(1);
    // The keyboard goes from the invoice date straight to the first box, not to the area.
    controls.PhraseArea->setFocusPolicy(Qt::NoFocus);
    // The scroll area owns the inner widget once it is set as the area's widget.
    controls.PhraseAreaInner = new QWidget;
    controls.PhraseAreaInner->setObjectName(QStringLiteral("PhraseAreaInner"));
    controls.PhraseAreaInner->resize(185, 2000);
    controls.PhraseArea->setWidget(controls.PhraseAreaInner);
    controls.PhraseArea->verticalScrollBar()->setSingleStep(30);
    controls.NotesLabel = Label(p, "NotesLabel", 230, 5, 150, false);
    controls.NotesLabel->setFont(FontBoldLarge());
    controls.NotesEditor = Make<NotesEditor>(p, "NotesEditor", 230, 30, 930, 420);
    // Plain text only, wrapped at the editor's width.
    controls.NotesEditor->setAcceptRichText(false);
    controls.NotesEditor->setLineWrapMode(QTextEdit::WidgetWidth);
    controls.NotesEditor->setFont(FontBold());
}

void BuildSessionList(QWidget* list, int W, int H)
{
    // The model binds to Sessions(), the list of the SessionForm that BuildWindow has just made,
    // so the form must outlive the view.
    auto* view = new SessionListView(list);
    view->setObjectName(QStringLiteral("SessionList"));
    view->setGeometry(10, 10, W - 30, H - 150);
    controls.SessionList = view;
    controls.SessionModel = new SessionListModel(Sessions(), view);
    view->setModel(controls.SessionModel);
    // One width per column, 15 in all, in the order of SessionColumn.
    static const int widths[SessionColumnCount] = {90,  90,  100, 70,  120, 120, 120, 140,
                                                   150, 100, 140, 120, 180, 180, 500};
    for (int column = 0; column < SessionColumnCount; ++column)
        view->setColumnWidth(column, widths[column]);
    QObject::connect(view, &QTreeView::doubleClicked, view,
                     [](const QModelIndex&) { ListViewDoubleClick(); });
}

} // namespace

// The first of the alternating row colours of the person grids.
const QColor PaleBlue(0xE6, 0xF0, 0xFA);

Controls& Ui()
{
    return controls;
}
SessionForm& Form()
{
    // Made on first use when no build has made one yet.
    if (!sessionForm)
        sessionForm = new SessionForm;
    return *sessionForm;
}

SessionRows& Sessions()
{
    // The form's own list: the list view's model and the form read the same sessions.
    return Form().list;
}

const SessionRecord* CurrentSession()
{
    return Form().list.CurrentRecord();
}

bool CurrentNotesUnread()
{
    // Asks the list about its current position.
    return Form().list.NotesUnread(Form().list.Current());
}

void SetStatusText(int field, const QString& text)
{
    // Field 0 writes the first status field, any other number the second; before the status bar
    // exists nothing happens.
    QLabel* label = field == 0 ? controls.StatusField0 : controls.StatusField1;
    if (label)
        label->setText(text);
}

void SetWindowTexts()
{
    if (!controls.window)
        return;
    // The product name, with " - " and the debug text when the run asked for debug mode.
    controls.window->setWindowTitle(
        ProgramInfo().ProductName +
        (builtFor.debug ? QStringLiteral(" - ") + T("Main", "DebugMode") : QString()));

    // Past the window check every control must exist; BuildWindow calls this only after all of
    // them are made.
    const auto menus =
        controls.MainMenu ? controls.MainMenu->findChildren<QMenu*>() : QList<QMenu*>();
    for (QMenu* menu : menus)
        for (const BarMenu& barMenu : BarMenus)
            if (menu->objectName() == QLatin1String(barMenu.name))
                menu->setTitle(T("Main", barMenu.name));
    // The three pop-up items first, then the texts of every bar item by number; only numbers that
    // have an item get a text.
    std::map<int, QString> items = {
        {MenuRemoveClient, ClientOrPatient("Main", "ClientDelete", "PatientDelete")},
        {MenuChangeFee, T("Main", "ClientFee")},
        {MenuRemoveTherapist, T("Main", "TherapistDelete")},
    };
    for (const MenuEntry& entry : MenuEntries())
        items[entry.number] = Text(entry.text);
    for (const auto& [number, text] : items)
        if (auto it = controls.menuItems.find(number); it != controls.menuItems.end())
            it->second->setText(text);

    const auto tip = [](QWidget* w, const QString& text) { w->setToolTip(text); };
    controls.Bar.SetTexts();
    controls.SortLabel->setText(T("Main", "Sort"));
    controls.SortCombo->setItemText(0, T("Shared", "Date"));
    controls.SortCombo->setItemText(1, ClientOrPatient("Shared", "Clients", "Patients"));
    controls.SortCombo->setItemText(2, T("Shared", "Therapists"));
    tip(controls.SortCombo, T("Shared", "ChangeSort"));
    controls.SignatureButton->setText(T("Shared", "Signature"));
    tip(controls.SignatureButton, T("Main", "HintSignature"));
    controls.ClipboardButton->setText(T("Main", "Clipboard"));
    tip(controls.ClipboardButton, T("Main", "HintClipboard"));
    controls.PrintButton->setText(T("Shared", "Print"));
    tip(controls.PrintButton, T("Main", "HintSessionSheet"));

    // Each tab's text is padded with one blank on either side.
    controls.MainPanel->setTabText(0, QStringLiteral(" ") + T("Shared", "FormView") +
                                          QStringLiteral(" "));
    controls.MainPanel->setTabText(1, QStringLiteral(" ") + T("Shared", "ListView") +
                                          QStringLiteral(" "));

    controls.SessionTitleLabel->setText(T("Main", "Session"));
    controls.InvoiceDateLabel->setText(T("Shared", "InvoiceDate"));
    controls.SessionDateLabel->setText(T("Shared", "SessionDate"));
    controls.StartTimeLabel->setText(T("Shared", "StartTime"));
    controls.DurationLabel->setText(T("Shared", "Duration"));
    controls.SessionTypeButton->setText(T("Shared", "SessionType"));
    tip(controls.SessionTypeButton, T("Main", "HintSessionTypes"));
    controls.ClientsButton->setText(ClientOrPatient("Shared", "Clients", "Patients"));
    tip(controls.ClientsButton, T("Main", "HintSelectClient"));
    controls.TherapistsButton->setText(T("Shared", "Therapists"));
    tip(controls.TherapistsButton, T("Main", "HintSelectTherapist"));
    controls.TemplatesButton->setText(T("Main", "Templates"));
    tip(controls.TemplatesButton, T("Main", "HintSelectTemplate"));
    tip(controls.ClientGrid, T("Main", "ContextMenu"));
    tip(controls.TherapistGrid, T("Main", "ContextMenu"));
    SetGridHeaders(controls.ClientGrid);
    SetGridHeaders(controls.TherapistGrid);
    controls.PhrasesLabel->setText(T("Main", "Phrases"));
    controls.NotesLabel->setText(T("Shared", "Notes"));

    ApplySessionListHeaders();
}

int BuildWindow(int x, int y, int width, int height, const Master::ProgramOptions& options)
{
    // A new form and empty controls come first, so everything below binds to the new form's list.
    delete sessionForm;
    sessionForm = new SessionForm;
    controls = Controls{};
    builtFor = options;
    auto* window = new MainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    // Closing does not delete the window; controls.window, a QPointer, turns null only if the
    // window is deleted.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    controls.window = window;
    window->setFont(FontNormal());
    window->setGeometry(x, y, width, height);
    // On a screen a little shorter than the window (a laptop's 768 pixels) the notes give up
    // height, so that the whole window fits without scrolling.
    const QSize room = Windows::RoomOnScreen();
    // Width at least 1200; the height is 820 when the room is empty, else the room's height held
    // between 640 and 820, e.g. 728 stays 728, 600 becomes 640 and 1000 becomes 820.
    window->setMinimumSize(1200,
                           room.isEmpty() ? 820 : std::clamp(room.height(), MinimumHeight, 820));
    Windows::Register(Windows::Main, window);
    const int W = width;
    const int H = height;

    BuildMenus(window);
    BuildStatusBar(window);

    auto* client = new QWidget(window);
    client->setObjectName(QStringLiteral("MainClient"));
    window->setCentralWidget(client);
    const int menuHeight = controls.MainMenu->sizeHint().height();
    const int statusHeight = controls.MainStatusBar->sizeHint().height();
    // A screen narrower than the window cuts it: its bar takes a second row then, so every
    // button keeps room for its text.
    const bool narrow = room.width() < W;
    // A narrow screen doubles the bar to two rows; ResizeForm_Main tells the layouts apart by this
    // height.
    const int barHeight = narrow ? 2 * BarRow : BarRow;
    // The bar lies at the bottom, above the status bar: with a menu and a status bar of 25 each, H
    // = 820 gives a top of 820 - 25 - 25 - 35 = 735.
    BuildButtonBar(client, W, H - statusHeight - menuHeight - barHeight, barHeight);

    auto* panel = Make<QTabWidget>(client, "MainPanel", 0, 20, W, H - 100);
    controls.MainPanel = panel;
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("FormContainer"));
    panel->addTab(form, QString());
    const QRect page = panel->widget(0)->geometry();
    // Before the window is shown the page may have no width yet; W - 4 stands in until the resize
    // lays it out.
    const int IW = page.width() > 0 ? page.width() : W - 4;
    controls.FormContainer = form;
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    // The form page is filled in grey DEDEDE.
    palette.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    form->setPalette(palette);
    BuildSessionContainer(form, IW, narrow);
    BuildPhraseContainer(form, IW);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("ListContainer"));
    panel->addTab(list, QString());
    controls.ListContainer = list;
    BuildSessionList(list, W, H);
    QObject::connect(panel, &QTabWidget::currentChanged, panel, [](int) { PanelTabChanged(); });

    // The order SetMode locks them in: the session container, then the phrase container.
    controls.EditableContainers = {controls.SessionContainer, controls.PhraseContainer};
    for (QWidget* container : controls.EditableContainers)
        Lib::KeepTextReadableWhenLocked(container);

    SetWindowTexts();
    SetStatusText(0, QStringLiteral(" ..."));
    SetStatusText(1, QStringLiteral(" ") + T("Shared", "BrowseMode"));
    // Like SetLanguageMarks, the marks follow the Language setting.
    const bool german = Settings::Current().Language == QLatin1String("DE");
    controls.menuItems[MenuGermanItem]->setChecked(german);
    controls.menuItems[MenuEnglishItem]->setChecked(!german);

    Lib::CentreOnScreen(window, width, height);
    window->show();
    // Run after show, so the layout uses the geometry of the shown window.
    ResizeForm_Main();
    return 0;
}

void BuildMainWindow(const Master::ProgramOptions& options)
{
    // The window's full design size of 1200 x 820.
    BuildWindow(0, 0, 1200, 820, options);
}

void ResizeForm_Main()
{
    QMainWindow* window = controls.window;
    // Before the build, or once the window is gone, there is nothing to lay out.
    if (!window || !controls.MainPanel)
        return;
    // The moves happen between BeginUpdate and EndUpdate.
    Deflicker::BeginUpdate(Windows::Main);
    const int W = window->width();
    const int H = window->height();
    const int menuHeight = controls.MainMenu ? controls.MainMenu->height() : 0;
    const int statusHeight = controls.MainStatusBar ? controls.MainStatusBar->height() : 0;
    const int barHeight = controls.Bar.bar->height();
    const int barTop = H - statusHeight - barHeight - menuHeight;
    controls.Bar.Place(QRect(0, barTop, W, barHeight));
    // On a screen smaller than the window the panel keeps its size and scrolls.
    const QSize body = Windows::LaidOutSize(window);
    // The panel starts at y 20, so 20 more are taken from the laid-out height.
    controls.MainPanel->resize(body.width(),
                               body.height() - menuHeight - statusHeight - barHeight - 20);
    const QRect page = controls.MainPanel->widget(0)->geometry();
    const int IW = page.width();
    const int IH = page.height();
    controls.FormContainer->resize(IW, IH);
    controls.SessionContainer->resize(IW - 20, controls.SessionContainer->height());
    // The session container keeps its 200, and the phrase container takes the rest of the page
    // less 30, e.g. IH = 650 gives 420; the phrase area and the notes are 40 less (380), and the
    // notes fill the width right of the 210-wide phrase area less 30.
    controls.PhraseContainer->resize(IW - 20, IH - controls.SessionContainer->height() - 30);
    controls.PhraseArea->resize(controls.PhraseArea->width(),
                                controls.PhraseContainer->height() - 40);
    controls.NotesEditor->resize(controls.PhraseContainer->width() - controls.PhraseArea->width() -
                                     30,
                                 controls.PhraseContainer->height() - 40);
    controls.SessionList->resize(IW - 20, IH - 20);
    // A bar taller than one row was built in two rows for a narrow screen.
    if (barHeight > BarRow) {
        PlaceSecondRow(W);
    } else {
        // Left of Help and Save; on a bar cut to a narrow screen they share the room right of
        // the record count instead of lying over it.
        const int R = W - 150;
        // Each of the three buttons gets a third of the room between the record count and R, at
        // most 100. At W = 1200 (R = 1050) a count ending at 700 gives 115, cut to 100, so the
        // buttons sit at 750, 850 and 950; one ending at 800 gives 81, with buttons at 807, 888
        // and 969. Without a count field the step stays 100.
        int step = 100;
        if (const auto* count =
                controls.SignatureButton->parentWidget()->findChild<QWidget*>("RecordCountField"))
            step = std::clamp((R - count->geometry().right() - 5) / 3, 0, 100);
        int x = R - 3 * step;
        for (QPushButton* button :
             {controls.SignatureButton, controls.ClipboardButton, controls.PrintButton}) {
            button->setGeometry(x, 5, step, button->height());
            x += step;
        }
    }
    // It keeps its height and moves with the page's right edge.
    controls.ModeImage->move(IW - 78, controls.ModeImage->y());
    controls.ListContainer->resize(IW, IH);
    controls.SessionList->resize(IW - 20, IH - 20);
    Deflicker::EndUpdate(true);
}

void HelpSession()
{
    // The help topic of the session form.
    Help::ShowHelp(QStringLiteral("Session"));
}
void MaintainSessionTypes()
{
    // The handler of the session type button.
    Lookups::OpenForm_LookupType(QStringLiteral("SET"));
}

} // namespace Main
