// Printing invoices, archiving and a restore make the main window read its session list again,
// through their own windows: an edit or a new session in progress goes on with what was typed,
// the session shown stays shown, a later save is still checked against the session as it was
// shown, and a session removed while it was edited ends the edit with a box, its notes left on
// screen to be copied.
#include "mainwin_fixture.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "maintenance/backup_copy.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <ostream>

namespace MainWindowTesting {
namespace {

using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

// The windows whose work reads the session list again.
enum class Road { Printing, Archiving, Restore };

std::string NameOf(Road road)
{
    switch (road) {
    case Road::Printing:
        return "Printing";
    case Road::Archiving:
        return "Archiving";
    case Road::Restore:
        return "Restore";
    }
    return {};
}

void PrintTo(Road road, std::ostream* out)
{
    *out << NameOf(road);
}

class SessionRefreshTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 6, 15), QTime(12, 0));
        testUser = "tom";
        settings.DefaultSessionType = 0;
        settings.PDFOutputPath = TestSupport::MakeFolder("invoices") + "/";
        type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t country = Seed::Lookup("COU", "Germany").Add();
        Seed::Lookup("CUR", "EUR").Add();
        settings.CompanyCountryID = country;
        anna = Seed::Client("Anna", "Berg").Fee1(5000).Country(country).Add();
        tom = Seed::Therapist("Tom", "Grau").Add();
        // In list order: archived by the archiving, invoiced by the printing, the one edited,
        // and one that the backup lacks.
        old = AddSession("2021-05-03", "archived");
        billed = AddSession("2024-05-02", "billed");
        edited = AddSession("2024-05-08", "stored");
        backup = TestSupport::MakeFolder("backups") + "/before.DB3";
        ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
        late = AddSession("2024-05-09", "late");
    }

    int64_t AddSession(const char* date, const char* notes) const
    {
        return Seed::Session(date, 9 * 60, 10 * 60, type)
            .Client(anna, 5000)
            .Therapist(tom)
            .Notes(notes)
            .Add();
    }
    static QString StoredNotes(int64_t id)
    {
        return Crypto::Decode(
            QueryTestValue("select Notes from Sessions where ID = ?", {DBLib::Value::Integer(id)}));
    }

    void Click(const char* button)
    {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
        Process();
    }
    QTextEdit* Notes() { return Find<QTextEdit>("NotesEditor"); }
    // Key presses at the end of the notes.
    void TypeIntoNotes(const QString& text)
    {
        Notes()->setFocus();
        QTest::keyClick(Notes(), Qt::Key_End, Qt::ControlModifier);
        TestSupport::WindowDriver::TypeKeys(Notes(), text);
    }
    void ShowSession(int64_t id)
    {
        Click("FirstButton");
        while (Main::CurrentSession() && Main::CurrentSession()->ID != id && Enabled("NextButton"))
            Click("NextButton");
        ASSERT_NE(Main::CurrentSession(), nullptr);
        ASSERT_EQ(Main::CurrentSession()->ID, id);
    }
    // A new session of Anna and Tom at ten, with the notes typed.
    void EnterNewSession(const QString& notes)
    {
        Click("NewButton");
        Find<QComboBox>("HourCombo")->setCurrentIndex(10);
        Pick(true, "Anna");
        Pick(false, "Tom");
        TypeIntoNotes(notes);
    }

    // The work of the road's window, done there as the user does it, from the main window's
    // menu; the main window then takes the event that work posted.
    void Run(Road road)
    {
        TestSupport::WindowDriver window{desktop};
        switch (road) {
        case Road::Printing:
            Main::Ui().menuItems.at(Windows::Invoicing)->trigger();
            ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
            window.SetDate("PrepareDate", QDate(2024, 5, 5));
            window.Click("PrepareButton");
            {
                TestSupport::WindowDriver review{desktop};
                ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
                review.Close();
            }
            window.Click("PrintButton");
            ASSERT_EQ(QueryTestValue("select InvoiceDate from Sessions where ID = ?",
                                     {DBLib::Value::Integer(billed)}),
                      "2024-06-15");
            break;
        case Road::Archiving:
            ArchiveFromTheMenu(window);
            ASSERT_EQ(TestSupport::CountRows("Sessions"), 3);
            break;
        case Road::Restore:
            Main::Ui().menuItems.at(Windows::Restore)->trigger();
            ASSERT_NE(window.AttachWindow(Windows::Restore), nullptr);
            desktop->fileAnswers.push_back(backup);
            window.Click("FileButton");
            window.Answer(Platform::Answer::Yes);
            window.Click("StartButton");
            ASSERT_EQ(TestSupport::CountRows("Sessions"), 3);
            break;
        }
        window.Close();
        Process();
    }
    // The sessions the road leaves.
    size_t SessionsAfter(Road road) const { return road == Road::Printing ? 4u : 3u; }

    size_t BoxesTitled(const char* group, const char* key) const
    {
        return driver.Boxes(Languages::Language(group, key)).size();
    }
    QString Status() { return Find<QLabel>("StatusField0")->text(); }

    int64_t type = 0, anna = 0, tom = 0;
    int64_t old = 0, billed = 0, edited = 0, late = 0;
    QString backup;
};

// --- What is shown and typed stays -----------------------------------------------------------

struct KeptCase {
    Road road;
    int mode;
};

void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << NameOf(c.road) << " in mode " << c.mode;
}

class WhatIsShownStays : public SessionRefreshTest,
                         public ::testing::WithParamInterface<KeptCase> {};

TEST_P(WhatIsShownStays, ThroughTheRefreshAndIntoTheSave)
{
    const auto [road, mode] = GetParam();
    OpenMainWindow();
    ShowSession(edited);
    QString notes = "stored";
    if (mode == Main::EditMode) {
        Click("EditButton");
        TypeIntoNotes(" - typed, ä");
        notes += " - typed, ä";
    } else if (mode == Main::InsertMode) {
        EnterNewSession("new, typed");
        notes = "new, typed";
    }

    Run(road);
    EXPECT_EQ(Main::CurrentMode(), mode);
    EXPECT_EQ(Notes()->toPlainText(), notes);
    EXPECT_EQ(Main::Sessions().size(), SessionsAfter(road));
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), QString::number(SessionsAfter(road)));
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::CurrentSession()->ID, edited);
    EXPECT_EQ(BoxesTitled("Main", "SessionRemoved"), 0u);
    if (mode == Main::BrowseMode) {
        EXPECT_EQ(Find<QDateEdit>("SessionDatePicker")->date(), QDate(2024, 5, 8));
        EXPECT_TRUE(Enabled("EditButton"));
        return;
    }

    Click("SaveButton");
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(BoxesTitled("Shared", "ChangedElsewhere"), 0u);
    ASSERT_NE(Main::CurrentSession(), nullptr);
    if (mode == Main::EditMode) {
        EXPECT_EQ(Status(), " Record has been updated");
        EXPECT_EQ(StoredNotes(edited), notes);
        EXPECT_EQ(Main::CurrentSession()->ID, edited);
    } else {
        EXPECT_EQ(Status(), " Record has been saved");
        const int64_t added = LastID("Sessions");
        EXPECT_EQ(StoredNotes(added), notes);
        EXPECT_EQ(Main::CurrentSession()->ID, added);
        EXPECT_EQ(Main::Sessions().size(), SessionsAfter(road) + 1);
    }
}

std::vector<KeptCase> KeptCases()
{
    std::vector<KeptCase> cases;
    for (const Road road : {Road::Printing, Road::Archiving, Road::Restore})
        for (const int mode : {Main::BrowseMode, Main::EditMode, Main::InsertMode})
            cases.push_back({road, mode});
    return cases;
}

std::string KeptCaseName(const ::testing::TestParamInfo<KeptCase>& info)
{
    const char* const modes[] = {"Browse", "Edit", "Insert"};
    return NameOf(info.param.road) + modes[info.param.mode];
}

INSTANTIATE_TEST_SUITE_P(Roads, WhatIsShownStays, ::testing::ValuesIn(KeptCases()), KeptCaseName);

// --- A change in the file is still found ------------------------------------------------------

class AChangeInTheFile : public SessionRefreshTest, public ::testing::WithParamInterface<Road> {};

// The session's copy as shown when the edit began is what the save compares: printing that
// invoiced it, or a restore that brought back an older copy, refuses the save.
TEST_P(AChangeInTheFile, StillRefusesTheSaveAfterTheRefresh)
{
    const Road road = GetParam();
    // A printing invoices the billed session; the backup holds an older copy of the other.
    const int64_t id = road == Road::Printing ? billed : edited;
    if (road == Road::Restore)
        ExecTestSQL(QStringLiteral("update Sessions set Notes = '%1' where ID = %2")
                        .arg(Crypto::Encode("newer"))
                        .arg(id));
    const QString before = StoredNotes(id);
    OpenMainWindow();
    ShowSession(id);
    Click("EditButton");
    TypeIntoNotes(" - mine");
    const QString after = road == Road::Printing ? before : QString("stored");

    Run(road);
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
    EXPECT_EQ(Notes()->toPlainText(), before + " - mine");
    Click("SaveButton");
    EXPECT_EQ(BoxesTitled("Shared", "ChangedElsewhere"), 1u);
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
    EXPECT_EQ(Notes()->toPlainText(), before + " - mine");
    EXPECT_EQ(StoredNotes(id), after);
}

INSTANTIATE_TEST_SUITE_P(Roads, AChangeInTheFile, ::testing::Values(Road::Printing, Road::Restore),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return NameOf(info.param);
                         });

// --- The session edited is removed -----------------------------------------------------------

struct RemovedCase {
    Road road;
    const char* language;
    bool alone; // the session edited is the only one
};

void PrintTo(const RemovedCase& c, std::ostream* out)
{
    *out << NameOf(c.road) << " in " << c.language << (c.alone ? ", alone" : "");
}

class TheSessionEditedIsRemoved : public SessionRefreshTest,
                                  public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(TheSessionEditedIsRemoved, EndsTheEditWithABoxAndLeavesTheNotesToCopy)
{
    const auto [road, language, alone] = GetParam();
    UseLanguage(language, 0);
    // The archiving removes the old session, the restore the one the backup lacks.
    const int64_t id = road == Road::Archiving ? old : late;
    if (alone)
        ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID <> %1").arg(id));
    OpenMainWindow();
    ShowSession(id);
    Click("EditButton");
    TypeIntoNotes(" - typed, ß");
    const QString notes = StoredNotes(id) + " - typed, ß";

    Run(road);
    ASSERT_EQ(BoxesTitled("Main", "SessionRemoved"), 1u);
    const auto box = driver.Boxes(Languages::Language("Main", "SessionRemoved")).front();
    EXPECT_EQ(box.text, Languages::Language("Main", "SessionRemovedNotSaved"));
    EXPECT_EQ(box.icon, Platform::Icon::Warning);
    // It names the button that copies the notes as the window shows it.
    EXPECT_TRUE(box.text.contains(Find<QPushButton>("ClipboardButton")->text()))
        << box.text.toStdString();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Status(), " " + Languages::Language("Shared", "DataNotSaved"));
    EXPECT_EQ(Notes()->toPlainText(), notes);
    EXPECT_EQ(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::Sessions().size(), alone ? 0u : 3u);
    // Nothing is there to edit or delete over the entries shown.
    EXPECT_FALSE(Enabled("EditButton"));
    EXPECT_FALSE(Enabled("DeleteButton"));
    EXPECT_FALSE(Enabled("SaveButton"));

    Click("ClipboardButton");
    EXPECT_EQ(desktop->clipboard, notes);

    // The next session the user moves to can be edited.
    if (alone)
        return;
    Click("FirstButton");
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Notes()->toPlainText(), StoredNotes(Main::CurrentSession()->ID));
    EXPECT_TRUE(Enabled("EditButton"));
    EXPECT_TRUE(Enabled("DeleteButton"));
}

INSTANTIATE_TEST_SUITE_P(Roads, TheSessionEditedIsRemoved,
                         ::testing::Values(RemovedCase{Road::Archiving, "EN", false},
                                           RemovedCase{Road::Archiving, "DE", true},
                                           RemovedCase{Road::Restore, "DE", false},
                                           RemovedCase{Road::Restore, "EN", false}),
                         [](const ::testing::TestParamInfo<RemovedCase>& info) {
                             return NameOf(info.param.road) + info.param.language +
                                    (info.param.alone ? "Alone" : "");
                         });

// --- The list cannot be read again -----------------------------------------------------------

struct UnreadCase {
    const char* language;
    bool readAgain; // the list is read again by the next refresh, before the Save
};

void PrintTo(const UnreadCase& c, std::ostream* out)
{
    *out << c.language << (c.readAgain ? ", read again" : "");
}

class TheListCannotBeReadAgain : public SessionRefreshTest,
                                 public ::testing::WithParamInterface<UnreadCase> {};

// Another program holds the file as the archiving makes the list be read again: the edit goes
// on with what was typed. A Save while the list still cannot be read says why and keeps the
// entries; once the file is free, the Save stores them into the session edited.
TEST_P(TheListCannotBeReadAgain, TheEditGoesOnAndASaveSaysWhyOrStores)
{
    const auto [language, readAgain] = GetParam();
    UseLanguage(language, 0);
    DBLib::SetBusyTimeout(50);
    OpenMainWindow();
    ShowSession(edited);
    Click("EditButton");
    TypeIntoNotes(" - typed, ß");
    const QString notes = "stored - typed, ß";
    TestSupport::WindowDriver archiving{desktop};
    ArchiveFromTheMenu(archiving);
    {
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        archiving.Close();
        Process(); // the list is read again, and cannot be
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        EXPECT_EQ(Notes()->toPlainText(), notes);

        desktop->boxes.clear();
        Click("SaveButton");
        ASSERT_FALSE(desktop->boxes.empty());
        const auto box = desktop->boxes.back();
        EXPECT_EQ(box.title, Languages::Language("Shared", "Warning"));
        EXPECT_EQ(box.text, Languages::Language("Main", "SessionListUnread"));
        EXPECT_EQ(box.icon, Platform::Icon::Warning);
        // It names the buttons as the window shows them.
        for (const char* button : {"SaveButton", "ClipboardButton"})
            EXPECT_TRUE(box.text.contains(Find<QPushButton>(button)->text()))
                << box.text.toStdString();
        EXPECT_EQ(Status(), " " + Languages::Language("Shared", "DataNotSaved"));
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        EXPECT_EQ(Notes()->toPlainText(), notes);
    }
    DBLib::SetBusyTimeout(20000);
    EXPECT_EQ(StoredNotes(edited), "stored");

    desktop->boxes.clear();
    if (readAgain) {
        // As the archiving window posts it when it closes.
        EventLoop::Post(EventLoop::EventSessionsChanged, Windows::Archiving);
        Process();
        EXPECT_TRUE(desktop->boxes.empty());
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        ASSERT_NE(Main::CurrentSession(), nullptr);
        EXPECT_EQ(Main::CurrentSession()->ID, edited);
    }
    Click("SaveButton");
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Status(), " " + Languages::Language("Shared", "RecordUpdated"));
    EXPECT_EQ(StoredNotes(edited), notes);
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::CurrentSession()->ID, edited);
    EXPECT_EQ(Main::Sessions().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Languages, TheListCannotBeReadAgain,
                         ::testing::Values(UnreadCase{"EN", false}, UnreadCase{"DE", true}),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) {
                             return std::string(info.param.language) +
                                    (info.param.readAgain ? "ReadAgain" : "");
                         });

} // namespace
} // namespace MainWindowTesting
