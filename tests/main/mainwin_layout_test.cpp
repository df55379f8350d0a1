// Window 200: menus, controls, the disabled-state table and the resize handler.
#include "mainwin_fixture.h"

#include "documents/list_report.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

using namespace MainWindowTesting;

namespace {

// No seeds. Each test sets what it needs before it opens the window itself.
class MainLayoutTest : public MainWindowTest {};

TEST_F(MainLayoutTest, MenusCarryEveryItemWithItsTextAndIcon)
{
    OpenMainWindow();
    QMenuBar* bar = Find<QMenuBar>("MainMenu");
    QStringList titles;
    for (QAction* action : bar->actions())
        titles << action->text();
    // Menu titles in menu bar order.
    EXPECT_EQ(titles, (QStringList{"Maintain", "Reports", "Miscellaneous", "Languages", "Help"}));

    // One menu item: its number in menuItems, its English text and whether it must carry an icon.
    struct Item {
        int number;
        const char* text;
        bool icon;
    };
    const std::vector<Item> items = {
        {Windows::Clients, "Clients", true},
        {Windows::Phrases, "Phrases", true},
        {Windows::Settings, "Settings", true},
        {Windows::Database, "Database", true},
        {Windows::Lookups, "Lookups", true},
        {Windows::Providers, "Healthcare Providers", true},
        {Windows::Templates, "Templates", true},
        {Windows::Therapists, "Therapists", true},
        {Reports::ListReportNumber("ClientReport"), "Client Report", true},
        {Reports::ListReportNumber("ProviderReport"), "Provider Report", true},
        {Windows::IntakeReport, "Intake Report", true},
        {Windows::SessionReport, "Session Report", true},
        {Reports::ListReportNumber("InvoiceReport"), "Invoice Report", true},
        {Windows::Backup, "Backup", true},
        {Windows::Restore, "Restore", true},
        {Windows::Invoicing, "Invoicing", true},
        {Windows::Archiving, "Archiving of old sessions", true},
        {Main::MenuEnglishItem, "English", false},
        {Main::MenuGermanItem, "German", false},
        {Windows::French, "French", false},
        {Windows::Spanish, "Spanish", false},
        {Windows::About, "About", true},
        {Windows::Help, "Help", true},
        {Main::MenuUpdateCheck, "Check for updates", true},
        {Main::MenuRemoveClient, "Remove client", false},
        {Main::MenuChangeFee, "Change fee", false},
        {Main::MenuRemoveTherapist, "Remove therapist", false},
    };
    for (const Item& item : items) {
        QAction* action = Main::Ui().menuItems.at(item.number);
        EXPECT_EQ(action->text(), item.text) << item.number;
        // An icon is expected exactly where the table says so. The language items are the only
        // ones shown without one.
        EXPECT_EQ(!action->icon().isNull(), item.icon) << item.number;
    }
    // With the default English language, only the English item is checked.
    EXPECT_TRUE(Main::Ui().menuItems.at(Main::MenuEnglishItem)->isChecked());
    EXPECT_FALSE(Main::Ui().menuItems.at(Main::MenuGermanItem)->isChecked());

    // Backup, restore, archiving, the database and About open their windows.
    desktop->boxes.clear();
    for (const int number : {Windows::Backup, Windows::Restore, Windows::Archiving,
                             Windows::Database, Windows::About}) {
        Main::Ui().menuItems.at(number)->trigger();
        QWidget* window = Windows::Find(number);
        ASSERT_NE(window, nullptr) << number;
        // Only the About window belongs to the main window.
        EXPECT_EQ(window->parentWidget() == Main::Ui().window.data(), number == Windows::About)
            << number;
        // Each window is deleted before the next one opens.
        delete window;
    }
    // Opening any of the five shows no message box.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(MainLayoutTest, PatientWordingAndGermanMark)
{
    settings.UseClientNaming = 0;
    // The language is set before the window opens, so the German item starts checked.
    settings.Language = "DE";
    Languages::LoadLanguage();
    OpenMainWindow({.debug = true});
    EXPECT_TRUE(Main::Ui().menuItems.at(Main::MenuGermanItem)->isChecked());
    EXPECT_FALSE(Main::Ui().menuItems.at(Main::MenuEnglishItem)->isChecked());
    // Switching back to English then relabels the built window through SetWindowTexts, without
    // rebuilding it.
    settings.Language = "EN";
    Languages::LoadLanguage();
    Main::SetWindowTexts();
    // The debug option adds its mark to the title.
    EXPECT_EQ(Main::Ui().window->windowTitle(), "Tandrevo - Debug mode");
    // With UseClientNaming 0, every client wording reads "Patient", in menus, buttons, the sort
    // combo and the list headers.
    EXPECT_EQ(Main::Ui().menuItems.at(Windows::Clients)->text(), "Patients");
    EXPECT_EQ(Main::Ui().menuItems.at(Reports::ListReportNumber("ClientReport"))->text(),
              "Patient Report");
    EXPECT_EQ(Main::Ui().menuItems.at(Main::MenuRemoveClient)->text(), "Remove patient");
    EXPECT_EQ(Find<QPushButton>("ClientsButton")->text(), "Patients");
    EXPECT_EQ(Find<QComboBox>("SortCombo")->itemText(1), "Patients");
    EXPECT_EQ(Header(5), "Patient First");
    EXPECT_EQ(Header(6), "Patient Last");
    EXPECT_EQ(Header(9), "Multi-patient");
    EXPECT_EQ(Header(12), "Patient(s)");
}

TEST_F(MainLayoutTest, ControlsAsBuilt)
{
    OpenMainWindow();
    EXPECT_EQ(Find<QComboBox>("HourCombo")->count(), 24);
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->count(), 12);
    QComboBox* duration = Find<QComboBox>("DurationCombo");
    // 49 entries in steps of 10 minutes: index 9 gives 9 × 10 = 90 and index 48 gives 480. Each
    // entry is padded to three characters.
    ASSERT_EQ(duration->count(), 49);
    EXPECT_EQ(duration->itemText(0), "  0");
    EXPECT_EQ(duration->itemText(9), " 90");
    EXPECT_EQ(duration->itemText(48), "480");
    for (const char* name : {"HourCombo", "MinuteCombo", "DurationCombo"})
        EXPECT_EQ(Find<QComboBox>(name)->currentIndex(), -1) << name;

    QTreeWidget* clients = Find<QTreeWidget>("ClientGrid");
    EXPECT_EQ(clients->columnCount(), 4);
    EXPECT_EQ(clients->columnWidth(0), 69);
    EXPECT_EQ(clients->columnWidth(1), 96);
    EXPECT_EQ(clients->columnWidth(2), 110);
    EXPECT_EQ(clients->columnWidth(3), 69);
    // The * and ** marks follow the name sort order. The next test swaps them.
    EXPECT_EQ(clients->headerItem()->text(1), "First name *");
    EXPECT_EQ(clients->headerItem()->text(2), "Last name **");
    EXPECT_EQ(clients->headerItem()->text(3), "Fee");
    QTreeWidget* therapists = Find<QTreeWidget>("TherapistGrid");
    EXPECT_EQ(therapists->columnCount(), 3);
    EXPECT_EQ(therapists->columnWidth(0), 69);
    EXPECT_EQ(therapists->columnWidth(1), 138);
    EXPECT_EQ(therapists->columnWidth(2), 138);

    EXPECT_EQ(Main::Ui().SessionModel->columnCount(), 15);
    EXPECT_EQ(Header(1), "Date *");
    EXPECT_EQ(Header(2), "Start time **");
    EXPECT_EQ(Header(14), "Session notes");
    // The session list has 15 columns. The last one, the notes, is 500 wide.
    EXPECT_EQ(Main::Ui().SessionList->columnWidth(14), 500);
    EXPECT_EQ(Find<QLabel>("StatusField1")->text(), " Browse mode");
    EXPECT_EQ(Find<QTabWidget>("MainPanel")->tabText(0), "    Form view    ");
    // The sort controls belong to the list tab, so they are hidden on the form view.
    EXPECT_FALSE(Find<QComboBox>("SortCombo")->isVisible());
    EXPECT_FALSE(Find<QLabel>("SortLabel")->isVisible());
    EXPECT_TRUE(Find<QPushButton>("SignatureButton")->isVisible());
    EXPECT_FALSE(Find<QTextEdit>("NotesEditor")->isEnabled()); // browse mode locks it
}

TEST_F(MainLayoutTest, NameSortOrderSwapsTheGridMarks)
{
    // Set before the window opens, so the grid headers are built with the swapped marks.
    settings.NameSortOrder = 1;
    OpenMainWindow();
    for (const char* name : {"ClientGrid", "TherapistGrid"}) {
        QTreeWidget* grid = Find<QTreeWidget>(name);
        EXPECT_EQ(grid->headerItem()->text(1), "First name **") << name;
        EXPECT_EQ(grid->headerItem()->text(2), "Last name *") << name;
    }
}

// The disabled-state table on both tabs, with an empty and with a filled list.
TEST_F(MainLayoutTest, DisabledStates)
{
    // Buttons missing from a row's map are not checked on that row, for example the Prior button
    // when the list is empty.
    struct Expected {
        bool filled;
        int tab;
        std::map<const char*, bool> enabled;
    };
    const std::vector<Expected> table = {
        {false,
         0,
         {{"FirstButton", false},
          {"LastButton", false},
          {"NewButton", true},
          {"EditButton", false},
          {"DeleteButton", false},
          {"CancelButton", false},
          {"SaveButton", false},
          {"SignatureButton", false},
          {"ClipboardButton", false},
          {"PrintButton", false}}},
        {false,
         1,
         {{"FirstButton", false},
          {"NewButton", false},
          {"EditButton", false},
          {"DeleteButton", false},
          {"ClipboardButton", false},
          {"PrintButton", false}}},
        {true,
         0,
         {{"FirstButton", true},
          {"PriorButton", true},
          {"NextButton", true},
          {"LastButton", true},
          {"NewButton", true},
          {"EditButton", true},
          {"DeleteButton", true},
          {"CancelButton", false},
          {"SaveButton", false},
          {"SignatureButton", false},
          {"ClipboardButton", true},
          {"PrintButton", true}}},
        {true,
         1,
         {{"FirstButton", true},
          {"NewButton", false},
          {"EditButton", false},
          {"DeleteButton", true},
          {"CancelButton", false},
          {"SaveButton", false},
          {"SignatureButton", false},
          {"ClipboardButton", false},
          {"PrintButton", false}}},
    };
    const int64_t type = Seed::SessionType("Individual").Order(1).Add();
    const int64_t client = Seed::Client("Anna", "Berg").Fee1(5000).Add();
    const int64_t therapist = Seed::Therapist("Tom", "Wood").Add();
    bool filled = false;
    for (const Expected& e : table) {
        // The first filled row seeds a session. Per the fixture's time units, 600 to 650 is 10:00
        // to 10:50, at a fee of 50.00. The window is then deleted so it is rebuilt with the
        // session loaded.
        if (e.filled && !filled) {
            Seed::Session("2020-01-06", 600, 650, type)
                .Client(client, 5000)
                .Therapist(therapist)
                .Add();
            filled = true;
            delete Main::Ui().window;
        }
        // After the delete the window handle reads null, which triggers the rebuild here.
        if (!Main::Ui().window)
            OpenMainWindow();
        Find<QTabWidget>("MainPanel")->setCurrentIndex(e.tab);
        for (const auto& [name, enabled] : e.enabled)
            EXPECT_EQ(Enabled(name), enabled) << name << " filled " << e.filled << " tab " << e.tab;
        EXPECT_EQ(Find<QComboBox>("SortCombo")->isVisible(), e.tab == 1);
        EXPECT_EQ(Find<QPushButton>("SignatureButton")->isVisible(), e.tab == 0);
        if (!e.filled) {
            // Icons are compared by their rendered 16-pixel images, not as objects.
            EXPECT_TRUE(Find<QToolButton>("FirstButton")->icon().pixmap(16).toImage() ==
                        QIcon(Images::Pixmap(105)).pixmap(16).toImage());
            EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "0");
            EXPECT_EQ(Find<QLabel>("StatusField0")->text(), " No records found.");
        }
        // Back to the form view, so each row starts from the same tab.
        Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
    }
    // Editing on the form view: only Cancel, Save and Signature act, navigation is locked.
    Main::EditRecord();
    for (const char* name : {"FirstButton", "NewButton", "EditButton", "DeleteButton"})
        EXPECT_FALSE(Enabled(name)) << name;
    for (const char* name : {"CancelButton", "SaveButton", "SignatureButton", "ClientGrid"})
        EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(Find<QLabel>("StatusField1")->text(), " Edit mode");
}

TEST_F(MainLayoutTest, ResizeWidensPanelsAndMovesTheRightButtons)
{
    OpenMainWindow();
    QMainWindow* window = Main::Ui().window;
    // Smaller than the built size of 1200×820, which acts as the minimum, so the window stays at
    // that size.
    window->resize(1000, 600); // never below the minimum
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(1200, 820));
    QTreeWidget* grid = Find<QTreeWidget>("ClientGrid");
    const QRect gridBefore = grid->geometry();
    const int notesWidth = Find<QTextEdit>("NotesEditor")->width();
    const int listWidth = Main::Ui().SessionList->width();
    const int saveX = Find<QPushButton>("SaveButton")->x();
    // 200 wider than the minimum. The notes editor and the session list grow by those 200, and the
    // right-hand buttons move by them.
    window->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->width(), notesWidth + 200);
    EXPECT_EQ(Main::Ui().SessionList->width(), listWidth + 200);
    EXPECT_EQ(Find<QPushButton>("SaveButton")->x(), saveX + 200);
    // Save sits 90 from the right edge: 1400 − 90 = 1310.
    EXPECT_EQ(Find<QPushButton>("SaveButton")->x(), 1400 - 90);
    // Print sits 250 from the right edge: 1400 − 150 − 100 = 1150.
    EXPECT_EQ(Find<QPushButton>("PrintButton")->x(), 1400 - 150 - 100);
    // The client grid is not resized or moved.
    EXPECT_EQ(grid->geometry(), gridBefore);
    // The sort combo stays at x 685, the same as at 1200 wide.
    EXPECT_EQ(Find<QComboBox>("SortCombo")->x(), 1200 - 515);
    QWidget* bar = Find<QWidget>("ButtonBar");
    // geometry().bottom() is one less than top + height. Adding 1 puts the button bar flush with
    // the bottom of the central widget.
    EXPECT_EQ(bar->geometry().bottom() + 1, Main::Ui().window->centralWidget()->height());
}

} // namespace
