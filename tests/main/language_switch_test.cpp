// The language switch of window 200, its relabelling and the client-or-patient wording.
#include "mainwin_fixture.h"

#include "documents/list_report.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings_loader.h"
#include "foundation/ui/windows.h"
#include "main/update_check.h"
#include "support/http_server.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

using namespace MainWindowTesting;

namespace {

// Fixture over the main window test base: it seeds three sessions, reads the language row back
// from the database and snapshots the visible texts a switch would change.
class LanguageSwitchTest : public MainWindowTest {
protected:
    // Id of the seeded therapist, filled in by AddSessions and zero in tests that never call it.
    int64_t therapist = 0;

    // Three sessions whose order by client name differs from their order by date.
    void AddSessions()
    {
        // Every session uses this English type, while "Einzel" is tagged DE, so after a switch to
        // German each session holds a type of the other language and the combo lists "Einzel" plus
        // the kept "Single (EN)".
        const int64_t type = Seed::SessionType("Single").Order(1).Add();
        Seed::SessionType("Einzel").Order(1).Language("DE").Add();
        therapist = Seed::Therapist("Tina", "Thal").Add();
        // By first name the order is Anna, Mia, Zoe; by last name it is Zoe (Adler), Mia (Berg),
        // Anna (Zander); by date it is Zoe, Anna, Mia.
        const int64_t zoe = Seed::Client("Zoe", "Adler").Add();
        const int64_t anna = Seed::Client("Anna", "Zander").Add();
        const int64_t mia = Seed::Client("Mia", "Berg").Add();
        // Start and end are minutes after midnight: 9 * 60 = 540 is 09:00 and 590 is 09:50, which
        // is why the hour combo later shows "09".
        Seed::Session("2024-01-10", 9 * 60, 9 * 60 + 50, type)
            .Client(zoe, 5000)
            .Therapist(therapist)
            .Add();
        Seed::Session("2024-01-11", 9 * 60, 9 * 60 + 50, type)
            .Client(anna, 5000)
            .Therapist(therapist)
            .Add();
        Seed::Session("2024-01-12", 9 * 60, 9 * 60 + 50, type)
            .Client(mia, 5000)
            .Therapist(therapist)
            .Add();
    }
    // group_concat joins every row whose key is exactly 'Language', so a result of "DE" proves
    // there is a single row. Two rows would read "EN,DE", and coalesce turns no rows into "".
    static QString StoredLanguages()
    {
        return TestSupport::QueryTestValue(
            "select coalesce(group_concat(ValueStr, ','), '') from Settings where KeyStr = "
            "'Language'");
    }
    // The menu item list is indexed both by window numbers (Windows::...) and by the main menu
    // constants (Main::Menu...), as the tests below use both.
    static QAction* Item(int number) { return Main::Ui().menuItems.at(number); }
    static bool GermanMarked() { return Item(Main::MenuGermanItem)->isChecked(); }
    static bool EnglishMarked() { return Item(Main::MenuEnglishItem)->isChecked(); }
    // 0 reads the first status field, and any other number reads the second.
    static QString Status(int field)
    {
        return (field == 0 ? Main::Ui().StatusField0 : Main::Ui().StatusField1)->text();
    }
    // Session list headers for columns 0 to SessionColumnCount - 1, in column order, so tests can
    // index them by the Main::Col constants.
    static QStringList Headers()
    {
        QStringList headers;
        for (int column = 0; column < Main::SessionColumnCount; ++column)
            headers << Header(column);
        return headers;
    }
    // Header texts of any tree widget, taken from its header item.
    static QStringList GridHeaders(QTreeWidget* grid)
    {
        QStringList headers;
        for (int column = 0; column < grid->columnCount(); ++column)
            headers << grid->headerItem()->text(column);
        return headers;
    }
    // Client first names in model row order, so the result shows how the list is sorted.
    static QStringList ListClients()
    {
        QStringList names;
        for (int row = 0; row < Main::Ui().SessionModel->rowCount(); ++row)
            names << ListText(row, Main::ColClientFirst);
        return names;
    }
    // The box whose text holds all the parts, or null.
    const Platform::ScriptedServices::ShownBox* BoxWith(const QStringList& parts) const
    {
        for (const auto& box : desktop->boxes) {
            bool all = true;
            for (const QString& part : parts)
                all = all && box.text.contains(part);
            if (all)
                return &box;
        }
        return nullptr;
    }
    // Text of the currently loaded language table. Tests compare against it instead of literals,
    // except where they sample the German table on purpose.
    static QString L(const char* group, const char* key)
    {
        return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
    }

    // The visible state that a refused or declined switch must leave as it was.
    struct Snapshot {
        // The language setting, the stored rows, the New button, the second status field and the
        // client first-name header.
        QString language, stored, newButton, status1, header5;
        bool english = false, german = false;
        // The defaulted comparison checks every member, so one EXPECT_EQ covers all seven values.
        bool operator==(const Snapshot&) const = default;
    };
    // The values are given in member declaration order, as aggregate initialisation requires.
    Snapshot Take()
    {
        return {settings.Language,
                StoredLanguages(),
                Find<QPushButton>("NewButton")->text(),
                Status(1),
                Header(Main::ColClientFirst),
                EnglishMarked(),
                GermanMarked()};
    }
};

// The sub window check comes before the warning, so the queued Yes is never used and only the
// Information box appears.
TEST_F(LanguageSwitchTest, RefusedWhileAWindowIsOpen)
{
    AddSessions();
    OpenMainWindow();
    const Snapshot before = Take();
    // A bare widget registered as the About window counts as an open sub window without ever being
    // shown.
    QWidget about; // an open sub window
    Windows::RegisterCounted(Windows::About, &about);
    // English is tried too, so asking for the language already in use is refused the same way.
    for (int number : {Main::MenuGermanItem, Main::MenuEnglishItem}) {
        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::Yes};
        Item(number)->trigger();
        ASSERT_EQ(desktop->boxes.size(), 1u) << number;
        EXPECT_EQ(desktop->boxes[0].title, "Information");
        EXPECT_EQ(desktop->boxes[0].text,
                  "Language cannot be changed while there are open sub windows.");
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Information);
        EXPECT_EQ(Take(), before) << number;
    }
}

// A window opened through its real menu item counts as open until it closes, and then the switch
// goes through.
TEST_F(LanguageSwitchTest, ARealWindowBlocksTheSwitchUntilItCloses)
{
    OpenMainWindow();
    Item(Windows::Phrases)->trigger();
    QWidget* phrases = Windows::Find(Windows::Phrases);
    ASSERT_NE(phrases, nullptr);
    ASSERT_EQ(Windows::OpenCount(), 1);
    desktop->boxes.clear();
    desktop->answers = {Platform::Answer::Yes};
    Item(Main::MenuGermanItem)->trigger();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, L("Main", "SwitchDisabled"));
    EXPECT_FALSE(GermanMarked());
    EXPECT_EQ(settings.Language, "EN");

    phrases->close();
    // Lets the close be handled before the open count is read again.
    QCoreApplication::processEvents();
    ASSERT_EQ(Windows::OpenCount(), 0);
    desktop->boxes.clear();
    desktop->answers = {Platform::Answer::Yes};
    Item(Main::MenuGermanItem)->trigger();
    EXPECT_TRUE(GermanMarked());
    EXPECT_EQ(StoredLanguages(), "DE");
}

// The French and Spanish items are not checkable. They open a notice window, and that window
// blocks the German switch like any other sub window.
TEST_F(LanguageSwitchTest, FrenchAndSpanishShowTheirNoticeAndBlockTheSwitch)
{
    OpenMainWindow();
    struct Case {
        int item;
        int window;
    };
    // For these two languages the menu item number and the window number are the same value.
    for (const Case c :
         {Case{Windows::French, Windows::French}, Case{Windows::Spanish, Windows::Spanish}}) {
        Item(c.item)->trigger();
        TestSupport::WindowDriver notice(desktop);
        ASSERT_NE(notice.AttachWindow(c.window), nullptr) << c.window;
        EXPECT_EQ(notice.Text("MessageLabel"), "Future feature - not yet implemented.");
        EXPECT_FALSE(Item(c.item)->isCheckable());
        EXPECT_EQ(Windows::OpenCount(), 1);

        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::Yes};
        Item(Main::MenuGermanItem)->trigger();
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text, L("Main", "SwitchDisabled"));
        EXPECT_TRUE(EnglishMarked());

        // The notice has to be closed before the next case, or the second round would start with
        // two open windows.
        notice.Window()->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(Windows::OpenCount(), 0);
    }
}

// Answering No to the warning leaves every value in the snapshot unchanged, for both menu items.
TEST_F(LanguageSwitchTest, NoChangesNothing)
{
    AddSessions();
    OpenMainWindow();
    const Snapshot before = Take();
    for (int number : {Main::MenuGermanItem, Main::MenuEnglishItem}) {
        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::No};
        Item(number)->trigger();
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, "Warning");
        EXPECT_TRUE(desktop->boxes[0].text.startsWith(
            "The language should not be switched once data has been entered. Lookups are kept "
            "per language"));
        EXPECT_TRUE(desktop->boxes[0].text.endsWith("Continue anyway?"));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::None);
        EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
        EXPECT_EQ(Take(), before) << number;
    }
}

// Yes relabels the whole window, yet the stored setting ends as one row whatever the language.
TEST_F(LanguageSwitchTest, YesRelabelsEveryTextAndStoresOneRow)
{
    AddSessions();
    // Together with the client sort below, this puts one star on the last-name headers and two
    // stars on the first-name headers.
    settings.NameSortOrder = 1;
    OpenMainWindow({.debug = true});
    // Kept to show that the window title is not relabelled.
    const QString caption = Main::Ui().window->windowTitle();
    auto* sort = Find<QComboBox>("SortCombo");
    sort->setCurrentIndex(1); // by clients
    // The third row in client order, used to check that the same session is still current after
    // the relabel.
    SelectListRow(2);
    const int64_t shown = Main::CurrentSession()->ID;

    desktop->answers = {Platform::Answer::Yes};
    Item(Main::MenuGermanItem)->trigger();
    // The warning question is the only box; a successful switch reports nothing else.
    EXPECT_EQ(desktop->boxes.size(), 1u); // only the question
    EXPECT_EQ(settings.Language, "DE");
    EXPECT_EQ(StoredLanguages(), "DE");
    EXPECT_TRUE(GermanMarked());
    EXPECT_FALSE(EnglishMarked());

    // Samples checked against the German table itself.
    EXPECT_EQ(Find<QPushButton>("NewButton")->text(), "Neu");
    EXPECT_EQ(Find<QPushButton>("ClientsButton")->text(), "Klienten");
    EXPECT_EQ(Find<QPushButton>("SaveButton")->toolTip(), L("Shared", "HintSave"));
    EXPECT_EQ(Find<QPushButton>("TemplatesButton")->toolTip(), L("Main", "HintSelectTemplate"));
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->toolTip(), L("Main", "ContextMenu"));
    EXPECT_EQ(Find<QLabel>("SessionDateLabel")->text(), L("Shared", "SessionDate"));
    EXPECT_EQ(Find<QLabel>("NotesLabel")->text(), L("Shared", "Notes"));
    EXPECT_EQ(Find<QLabel>("RecordsLabel")->text(), L("Shared", "Records"));
    // Tab captions are padded with one space on each side.
    EXPECT_EQ(Find<QTabWidget>("MainPanel")->tabText(0), " " + L("Shared", "FormView") + " ");
    EXPECT_EQ(Find<QTabWidget>("MainPanel")->tabText(1), " " + L("Shared", "ListView") + " ");
    QStringList titles;
    for (QAction* action : Find<QMenuBar>("MainMenu")->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{L("Main", "MaintainMenu"), L("Main", "ReportsMenu"),
                                   L("Main", "MiscMenu"), L("Main", "LanguagesMenu"),
                                   L("Main", "HelpMenu")}));
    EXPECT_EQ(titles.front(), "Stammdaten");
    EXPECT_EQ(Item(Windows::Clients)->text(), "Klienten");
    EXPECT_EQ(Item(Main::MenuUpdateCheck)->text(), L("Main", "UpdateCheck"));
    EXPECT_EQ(Item(Main::MenuRemoveTherapist)->text(), L("Main", "TherapistDelete"));
    EXPECT_EQ(Item(Main::MenuGermanItem)->text(), L("Shared", "German"));
    EXPECT_EQ(Status(0), " ...");
    EXPECT_EQ(Status(1), " " + L("Shared", "BrowseMode"));
    EXPECT_EQ(Main::Ui().window->windowTitle(), caption); // keeps the language of the start

    // Sorted by clients with last names first: the marks sit on the client columns only.
    const QStringList headers = Headers();
    EXPECT_EQ(headers[Main::ColClientFirst], "Klient Vorname **");
    EXPECT_EQ(headers[Main::ColClientLast], "Klient Nachname *");
    EXPECT_EQ(headers[Main::ColDate], L("Shared", "Date"));
    EXPECT_EQ(headers[Main::ColSessionID], L("Shared", "SessionID"));
    EXPECT_EQ(headers[Main::ColTherapistFirst], L("Main", "ThFirstName"));
    // Only the two client name columns carry a star mark; the therapist columns carry none.
    EXPECT_EQ(headers.filter("*").size(), 2);
    EXPECT_EQ(GridHeaders(Find<QTreeWidget>("ClientGrid")),
              (QStringList{"ID", L("Shared", "Firstname") + " **", L("Shared", "Lastname") + " *",
                           L("Shared", "Fee")}));
    EXPECT_EQ(GridHeaders(Find<QTreeWidget>("TherapistGrid")),
              (QStringList{"ID", "Vorname **", "Nachname *"}));
    EXPECT_EQ(sort->currentIndex(), 1);
    EXPECT_EQ(sort->itemText(0), L("Shared", "Date"));
    EXPECT_EQ(sort->itemText(1), "Klienten");

    // The session types of the new language, and the same session shown again with its own.
    auto* types = Find<QComboBox>("SessionTypeCombo");
    // The one German type, plus the current session's English type appended with its language tag.
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "Einzel");
    EXPECT_EQ(types->currentText(), "Single (EN)");
    EXPECT_EQ(Main::CurrentSession()->ID, shown);
    // The session has one client, so its grid is rebuilt with one row.
    EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")).size(), 1u);

    // Back to English: the same language twice still rewrites the one row.
    for (int round = 0; round < 2; ++round) {
        desktop->answers = {Platform::Answer::Yes};
        Item(Main::MenuEnglishItem)->trigger();
        EXPECT_EQ(StoredLanguages(), "EN");
        EXPECT_TRUE(EnglishMarked());
        EXPECT_FALSE(GermanMarked());
    }
    EXPECT_EQ(Find<QPushButton>("NewButton")->text(), "New");
    EXPECT_EQ(Header(Main::ColClientFirst), "Client First **");
    EXPECT_EQ(types->itemText(0), "Single");
    // Back in English, the session's type belongs to the current language, so no tagged extra
    // entry is added.
    EXPECT_EQ(types->count(), 1);
}

TEST_F(LanguageSwitchTest, TheWarningSaysWhatHappensToTheLookups)
{
    OpenMainWindow();
    desktop->answers = {Platform::Answer::No};
    // Called directly rather than through the menu item; the No answer only lets the wording be
    // read.
    Main::MenuGerman();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, L("Main", "SwitchWarning"));
    for (const char* word :
         {"per language", "session types", "countries", "salutations", "genders", "currencies"})
        EXPECT_TRUE(desktop->boxes[0].text.contains(word)) << word;
    desktop->boxes.clear();
    // Loading the German table without a switch makes the English item's warning appear in German.
    settings.Language = "DE";
    Languages::LoadLanguage();
    desktop->answers = {Platform::Answer::No};
    Main::MenuEnglish();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    for (const char* word :
         {"je Sprache", "Sitzungstypen", "Länder", "Anreden", "Geschlechter", "Währungen"})
        EXPECT_TRUE(desktop->boxes[0].text.contains(QString::fromUtf8(word))) << word;
}

// A session saved with an English type is shown with it after a switch to German, saved
// unchanged, and only a type the user picks replaces it.
TEST_F(LanguageSwitchTest, ASessionKeepsItsTypeOfTheOtherLanguage)
{
    AddSessions();
    // The type ids are looked up by description, so the checks do not depend on how the seeds
    // number them.
    const int64_t single =
        TestSupport::QueryTestValue("select ID from Lookups where Description = 'Single'")
            .toLongLong();
    const int64_t einzel =
        TestSupport::QueryTestValue("select ID from Lookups where Description = 'Einzel'")
            .toLongLong();
    OpenMainWindow();
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    auto* types = Find<QComboBox>("SessionTypeCombo");
    EXPECT_EQ(types->currentText(), "Single (EN)");
    EXPECT_EQ(Main::CurrentSession()->SessionTypeID, single);

    // Moving on and back shows it once, not once per visit.
    Main::NextRecord();
    Main::PriorRecord();
    EXPECT_EQ(types->currentText(), "Single (EN)");
    EXPECT_EQ(types->count(), 2);

    const int64_t id = Main::CurrentSession()->ID;
    // Reads the type straight from the database, so the check does not rely on what the combo
    // shows.
    const auto storedType = [id] {
        return TestSupport::QueryTestValue("select SessionTypeID from Sessions where ID = ?",
                                           {DBLib::Value::Integer(id)})
            .toLongLong();
    };
    Find<QPushButton>("EditButton")->click();
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    // Only the notes change, so the save writes the session with the type it already had.
    Find<QTextEdit>("NotesEditor")->setPlainText("after the switch");
    desktop->boxes.clear();
    Find<QPushButton>("SaveButton")->click();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // The message is streamed only when the check fails, so front() is read only when a box
    // exists.
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    EXPECT_EQ(storedType(), single);
    EXPECT_EQ(types->currentText(), "Single (EN)");

    // The user's own choice replaces it.
    Find<QPushButton>("EditButton")->click();
    // Index 0 is "Einzel", the one German type.
    types->setCurrentIndex(0);
    Find<QPushButton>("SaveButton")->click();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(storedType(), einzel);
    EXPECT_EQ(types->currentText(), "Einzel");

    // A new session is offered the German types only.
    Find<QPushButton>("NewButton")->click();
    Process();
    EXPECT_EQ(types->count(), 1);
    // Leaves the new session unsaved so the test ends in browse mode.
    Find<QPushButton>("CancelButton")->click();
}

TEST_F(LanguageSwitchTest, AnEditEndsAndTheSessionIsBrowsedInGerman)
{
    AddSessions();
    OpenMainWindow();
    Find<QPushButton>("EditButton")->click();
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    const int64_t shown = Main::CurrentSession()->ID;
    Find<QComboBox>("HourCombo")->setCurrentIndex(15);

    // Yes answers the switch warning. Discard answers the next box shown during the switch and
    // drops the hour change, so the form shows the stored 09:00 start again.
    desktop->answers = {Platform::Answer::Yes, Platform::Answer::Discard};
    Main::MenuGerman();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // The German wording of browse mode, with the leading space.
    EXPECT_EQ(Status(1), " Ansichtsmodus");
    EXPECT_FALSE(Find<QPushButton>("SaveButton")->isEnabled());
    EXPECT_EQ(Main::CurrentSession()->ID, shown);
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentText(), "09"); // shown again
}

// With no sessions the switch still stores the row and leaves an empty form, with no current
// session and no hour chosen.
TEST_F(LanguageSwitchTest, EmptyListShowsAnEmptyForm)
{
    OpenMainWindow();
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    EXPECT_EQ(Main::CurrentSession(), nullptr);
    EXPECT_TRUE(Rows(Find<QTreeWidget>("ClientGrid")).empty());
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentIndex(), -1);
    EXPECT_EQ(StoredLanguages(), "DE");
}

TEST_F(LanguageSwitchTest, FailedStoreIsReportedAndTheSwitchStands)
{
    AddSessions();
    OpenMainWindow();
    ASSERT_EQ(StoredLanguages(), "");
    // A row exists before the switch, so a rollback can be seen by that row still being there.
    Seed::Setting("Language", "EN").Add();
    // The trigger aborts any insert of the 'Language' key, so the store fails after the old row
    // has been dealt with.
    TestSupport::ExecTestSQL("create trigger NoLanguage before insert on Settings when "
                             "new.KeyStr = 'Language' begin select raise(abort, 'refused'); end");
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();

    const auto* engine = BoxWith({"refused"});
    const auto* report = BoxWith({L("Main", "ErrorLangUpdate"), "SwitchLanguage"});
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(report, nullptr);
    // The database error box is shown before the program's own report.
    EXPECT_LT(engine, report);          // the script runner's own message comes first
    EXPECT_EQ(StoredLanguages(), "EN"); // rolled back: the old row stays
    // The in-memory setting, the texts and the menu mark keep the new language even though storing
    // it failed.
    EXPECT_EQ(settings.Language, "DE");
    EXPECT_EQ(Find<QPushButton>("NewButton")->text(), "Neu");
    EXPECT_TRUE(GermanMarked());
    // The main connection is closed again after the failure.
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

TEST_F(LanguageSwitchTest, ARowStoredInOtherCaseIsReplacedAndReadBackAfterARestart)
{
    // Two rows whose keys differ from 'Language' only in letter case.
    Seed::Setting("LANGUAGE", "EN").Add();
    Seed::Setting("language", "EN").Add();
    OpenMainWindow();
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    EXPECT_EQ(desktop->boxes.size(), 1u); // only the question
    // Both case variants are gone and one exactly cased row holds the new value.
    EXPECT_EQ(TestSupport::QueryTestValue("select group_concat(KeyStr || '=' || ValueStr) from "
                                          "Settings where lower(KeyStr) = 'language'"),
              "Language=DE");

    // The next start reads the stored row, whatever case it was kept in before.
    settings.Language = "EN";
    Main::LoadSettings();
    EXPECT_EQ(settings.Language, "DE");
    // Loading the settings adds no rows.
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Settings"), "1");
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

TEST_F(LanguageSwitchTest, UnopenableDatabaseSwitchesOnlyTheTexts)
{
    AddSessions();
    OpenMainWindow();
    const QString file = DBLib::Current().Path();
    // Points the program at a file that does not exist, so opening the database fails during the
    // switch.
    UseDatabaseFile(file + ".gone");
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    // The real file is restored before the checks, so StoredLanguages reads the original database.
    UseDatabaseFile(file);

    // The error box names both the missing path and the SwitchLanguage step.
    EXPECT_NE(BoxWith({L("Shared", "DBOpenError"), file + ".gone", "SwitchLanguage"}), nullptr);
    EXPECT_EQ(Find<QPushButton>("NewButton")->text(), "Neu");
    EXPECT_TRUE(GermanMarked());
    // The session types are not reloaded without a database, so the English type stays first.
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->itemText(0), "Single"); // not renewed
    EXPECT_EQ(StoredLanguages(), "");
}

// With UseClientNaming at 0, every client label is worded as patient; at 1 the client wording
// returns.
TEST_F(LanguageSwitchTest, ClientNamingTurnsTheWordingAndResorts)
{
    AddSessions();
    OpenMainWindow();
    auto* sort = Find<QComboBox>("SortCombo");
    sort->setCurrentIndex(1);
    // With the client sort and the default name order, rows are ordered by first name.
    EXPECT_EQ(ListClients(), (QStringList{"Anna", "Mia", "Zoe"}));

    settings.UseClientNaming = 0;
    // NameSortOrder 1 makes ApplyClientNaming re-sort by last name: Adler (Zoe), Berg (Mia),
    // Zander (Anna).
    settings.NameSortOrder = 1;
    Main::ApplyClientNaming();
    EXPECT_EQ(Find<QPushButton>("ClientsButton")->text(), "Patients");
    EXPECT_EQ(Item(Windows::Clients)->text(), "Patients");
    EXPECT_EQ(Item(Reports::ListReportNumber("ClientReport"))->text(), "Patient Report");
    EXPECT_EQ(Item(Main::MenuRemoveClient)->text(), "Remove patient");
    EXPECT_EQ(sort->itemText(1), "Patients");
    // Re-wording the sort entries keeps the selected sort.
    EXPECT_EQ(sort->currentIndex(), 1);
    EXPECT_EQ(Header(Main::ColClientFirst), "Patient First **");
    EXPECT_EQ(Header(Main::ColClientLast), "Patient Last *");
    EXPECT_EQ(Header(Main::ColMultiClient), "Multi-patient");
    EXPECT_EQ(Header(Main::ColClients), "Patient(s)");
    EXPECT_EQ(ListClients(), (QStringList{"Zoe", "Mia", "Anna"})); // by last name now

    settings.UseClientNaming = 1;
    Main::ApplyClientNaming();
    EXPECT_EQ(Find<QPushButton>("ClientsButton")->text(), "Clients");
    EXPECT_EQ(Item(Reports::ListReportNumber("ClientReport"))->text(), "Client Report");
    EXPECT_EQ(Header(Main::ColClients), "Client(s)");
    EXPECT_EQ(Header(Main::ColMultiClient), "Multi-client");
    // Changing the wording shows no box.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(LanguageSwitchTest, UpdateCheckFromTheHelpMenuSpeaksGerman)
{
    // The served folder holds a version file with notes in English and German, and the German
    // notes are the ones expected after the switch.
    const QString root = TestSupport::MakeFolder("web");
    QDir(root).mkpath("updates");
    QFile file(root + "/updates/tandrevo_version.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1.2.0\n<EN>Faster lists.</EN>\n<DE>Schnellere Listen.</DE>\n");
    file.close();
    TestSupport::HttpServer server(root);
    ASSERT_TRUE(server.IsRunning());
    // The environment variable points the update check at the local server for the length of this
    // test.
    const TestSupport::ScopedEnvironment maker("TANDREVO_MAKER_URL", server.Address());

    OpenMainWindow();
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    // Clears the switch question so that only the update check's own box is counted.
    desktop->boxes.clear();
    Item(Main::MenuUpdateCheck)->trigger();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, "Eine Programmaktualisierung ist verfügbar");
    TestSupport::WindowDriver update(desktop);
    QWidget* window = update.AttachWindow(Windows::UpdateInformation);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Informationen zur neuesten Version");
    // The information window is parented to the main window.
    EXPECT_EQ(window->parentWidget(), Main::Ui().window.data());
    EXPECT_EQ(update.Text("UpdateNotesLabel"), "Schnellere Listen.");
    // The update information window is not counted among the open sub windows.
    EXPECT_EQ(Windows::OpenCount(), 0);
    // Closed through the main window, since it is not one of the counted windows.
    Main::CloseUpdateInfoWindow();
}

} // namespace
