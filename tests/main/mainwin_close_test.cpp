// Closing the main window or switching the language while the session form or a record window
// holds unsaved entries: the question, and what each answer does.
#include "mainwin_fixture.h"

#include "forms/window_entry_points.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "maintenance/form_settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using namespace MainWindowTesting;

namespace {

// Fixture for the close and switch questions: one session type, one client (Anna Berg) and one
// therapist (Tom Grau) are seeded, so a new session can be entered in full through the pickers.
class MainCloseTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Pins the desktop clock before the window opens, so anything the window takes from the
        // clock is the same in every run.
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        Seed::SessionType("Individual").Order(1).Add();
        Seed::Client("Anna", "Berg").Fee1(12000).Add();
        Seed::Therapist("Tom", "Grau").Add();
        settings.DefaultSessionType = 0;
        // Opened last, after the seeded rows exist, so the window's first load already sees them.
        OpenMainWindow();
    }
    void TearDown() override
    {
        // A test may leave the therapists window open. It is deleted here, before the base
        // tear-down deletes the main window and the remaining windows.
        delete Windows::Find(Windows::Therapists);
        // Runs pending deferred deletions now, while the main window still exists.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    void New()
    {
        // Presses the real New button, as a user would. The presets it posts arrive only when
        // Process delivers them.
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process(); // the presets
    }
    // A complete new session with its notes, as the user enters it.
    void EnterNewSession()
    {
        New();
        // Picks the eleventh of the combo's 24 hour entries. The language switch test moves the
        // same combo further for each later session.
        Find<QComboBox>("HourCombo")->setCurrentIndex(10);
        // true picks through the client picker, false through the therapist picker. Each picker
        // closes when Select is pressed.
        Pick(true, "Anna");
        Pick(false, "Tom");
        driver.Attach(Main::Ui().window);
        // The notes are typed last, after both pickers have closed, into the main window's editor.
        driver.Type("NotesEditor", "Typed notes of the session");
    }
    // Counts only boxes offering Save, Discard and Cancel. Boxes from failed checks, and the Yes
    // question of a language switch, are not counted.
    size_t Questions() const { return QuestionsAsked(Platform::Buttons::SaveDiscardCancel); }
    static int StoredSessions()
    {
        // Reads the table directly, so the count does not depend on what the window shows.
        return TestSupport::QueryTestValue("select count(*) from Sessions").toInt();
    }
    QString Notes() { return Find<QTextEdit>("NotesEditor")->toPlainText(); }
    // Closing asks once about the window of that number: Cancel keeps the program and the
    // window open, `answer` then lets both close.
    void ExpectAskedAboutWindow(int window, Platform::Answer answer)
    {
        // Cancel is queued first. ReadyToClose must then refuse, and the record window must stay
        // open, after exactly one question.
        driver.Answer(Platform::Answer::Cancel);
        EXPECT_FALSE(Main::ReadyToClose());
        EXPECT_EQ(Questions(), 1u);
        EXPECT_TRUE(Windows::IsOpen(window));

        // The second call, with the real answer, asks again and now lets both close.
        driver.Answer(answer);
        EXPECT_TRUE(Main::ReadyToClose());
        // The record window goes away through a deferred deletion, which runs only once those
        // events are delivered.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(Windows::IsOpen(window));
    }
};

TEST_F(MainCloseTest, TheCloseBoxAsksAndCancelKeepsTheNewSessionBeingEntered)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Cancel);
    // Closes through the window's own close event rather than ReadyToClose, so the question comes
    // from the close handling itself.
    Main::Ui().window->close();
    ASSERT_EQ(Questions(), 1u);
    // Title and text are compared with the language table, not with literals, so the check holds
    // in any loaded language.
    EXPECT_EQ(desktop->boxes.back().title, Languages::Language("Shared", "Confirm"));
    EXPECT_EQ(desktop->boxes.back().text, Languages::Language("Shared", "UnsavedChanges"));
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    EXPECT_EQ(Notes(), "Typed notes of the session");
    // The client picked before the question is still in the grid after Cancel.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 1);
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, SaveStoresTheSessionThroughTheNormalSave)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Save);
    // Save closes only after the session is stored. The window then browses the stored session.
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(StoredSessions(), 1);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::CurrentSession()->Notes, "Typed notes of the session");
}

TEST_F(MainCloseTest, ASaveThatFailsItsChecksKeepsTheProgramOpen)
{
    New();
    driver.Attach(Main::Ui().window);
    // No client is picked, so the save's checks fail.
    driver.Type("NotesEditor", "Notes without a client");
    driver.Answer(Platform::Answer::Save);
    // A save that fails its checks is treated like Cancel: closing is refused.
    EXPECT_FALSE(Main::ReadyToClose());
    EXPECT_GT(desktop->boxes.size(), 1u); // the question, then what the checks found
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    EXPECT_EQ(Notes(), "Notes without a client");
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, DiscardLetsTheProgramEndWithoutSaving)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Discard);
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, WithoutChangesNothingIsAsked)
{
    // A new session with only its presets, then an edit that changed nothing.
    New();
    // Right after New the form holds only its presets. These do not count as changes, so nothing
    // is asked here.
    EXPECT_TRUE(Main::ReadyToClose());
    EnterNewSession();
    // This Save answers the only question of the test, the one counted at the end.
    driver.Answer(Platform::Answer::Save);
    ASSERT_TRUE(Main::ReadyToClose());
    // An edit with nothing typed is not a change, so the next close asks nothing.
    Main::EditRecord();
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(MainCloseTest, AnOpenRecordWindowWithUnsavedEntriesIsAskedToo)
{
    Therapists::OpenForm_Therapists();
    TestSupport::WindowDriver therapists{desktop};
    // AttachWindow yields null when the window is not open.
    ASSERT_NE(therapists.AttachWindow(Windows::Therapists), nullptr);
    // Edit mode is entered first so the typing lands in the record.
    therapists.Click("EditButton");
    therapists.Type("FirstNameField", "Renamed");
    ExpectAskedAboutWindow(Windows::Therapists, Platform::Answer::Discard);
    // Discard leaves the rename out of the table.
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Therapists where FirstName = "
                                          "'Renamed'"),
              "0");
}

TEST_F(MainCloseTest, AnOpenSettingsWindowWithChangedSettingsIsAskedToo)
{
    Settings::OpenForm_Settings();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Settings), nullptr);
    // The settings window takes typing without an Edit press, and its Save stores the value in the
    // Settings row keyed CompanyName.
    window.Type("CompanyNameField", "Typed Practice");
    ExpectAskedAboutWindow(Windows::Settings, Platform::Answer::Save);
    EXPECT_EQ(
        TestSupport::QueryTestValue("select ValueStr from Settings where KeyStr = 'CompanyName'"),
        "Typed Practice");
}

// A switch of the language meets an entry in progress as closing does: the question first;
// after the switch the form browses a stored session, never a new or edited one over it.
TEST_F(MainCloseTest, ALanguageSwitchAsksBeforeItDropsOrSavesTypedNotes)
{
    // Seeds a German session type as well, so there is one for DE once the language switches.
    Seed::SessionType("Einzel").Language("DE").Order(1).Add();
    EnterNewSession();
    // A stored session exists before the loop starts. Every Discard or Save therefore leaves the
    // form on some stored session.
    Find<QPushButton>("SaveButton")->click();
    ASSERT_EQ(StoredSessions(), 1);
    // Each insert case adds 2. Over the six insert runs the hour goes 12, 14, … 22, which stays
    // within the 24 entries.
    int hour = 10;
    // In insert or edit mode, the notes typed.
    auto enter = [&](bool insert) {
        if (insert) {
            EnterNewSession();
            hour += 2;
            Find<QComboBox>("HourCombo")->setCurrentIndex(hour);
            driver.Type("NotesEditor", QStringLiteral("Notes of the session at %1").arg(hour));
        } else {
            // The edit appends to the stored notes, so the typed text always differs from what is
            // stored.
            Main::EditRecord();
            driver.Type("NotesEditor", Notes() + " and more");
        }
    };
    auto switchTo = [](const char* code) {
        if (QLatin1String(code) == QLatin1String("DE"))
            Main::MenuGerman();
        else
            Main::MenuEnglish();
    };
    struct Case {
        bool insert;
        Platform::Answer answer;
    };
    // Six cases, each run for DE and then EN: twelve switches in all.
    for (const Case c :
         {Case{true, Platform::Answer::Cancel}, Case{false, Platform::Answer::Cancel},
          Case{true, Platform::Answer::Discard}, Case{false, Platform::Answer::Discard},
          Case{true, Platform::Answer::Save}, Case{false, Platform::Answer::Save}}) {
        for (const char* code : {"DE", "EN"}) {
            SCOPED_TRACE(testing::Message() << (c.insert ? "insert " : "edit ") << code << " "
                                            << static_cast<int>(c.answer));
            // From the other language.
            if (settings.Language == QLatin1String(code)) {
                desktop->answers = {Platform::Answer::Yes};
                switchTo(code[0] == 'D' ? "EN" : "DE");
            }
            const QString language = settings.Language;
            // Captured before the switch, while the old language is loaded, because the question
            // is shown in that language.
            const QString question = Languages::Language("Main", "SaveBeforeSwitch");
            enter(c.insert);
            const QString typed = Notes();
            const int sessions = StoredSessions();
            const int mode = Main::CurrentMode();
            const size_t asked = Questions();
            // Yes answers the switch's own question. c.answer then answers the save question for
            // the entries in progress.
            desktop->answers = {Platform::Answer::Yes, c.answer};
            switchTo(code);

            // Exactly one save question per switch.
            ASSERT_EQ(Questions(), asked + 1);
            EXPECT_EQ(desktop->boxes.back().text, question);
            if (c.answer == Platform::Answer::Cancel) {
                EXPECT_EQ(settings.Language, language);
                EXPECT_EQ(Main::CurrentMode(), mode);
                EXPECT_EQ(Notes(), typed);
                EXPECT_EQ(StoredSessions(), sessions);
                // Drops the entries, so the next case starts from browse mode.
                Main::CancelEdit();
                continue;
            }
            EXPECT_EQ(settings.Language, QLatin1String(code));
            EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
            // The status field shows its text after a leading space.
            EXPECT_EQ(Main::Ui().StatusField1->text(),
                      " " + Languages::Language("Shared", "BrowseMode"));
            ASSERT_NE(Main::CurrentSession(), nullptr);
            // The form shows the stored session it now stands on.
            EXPECT_EQ(Notes(), Main::CurrentSession()->Notes);
            // The notes are stored encoded. Decoding the column must give exactly what the editor
            // shows.
            EXPECT_EQ(Notes(), Crypto::Decode(TestSupport::QueryTestValue(
                                   QStringLiteral("select Notes from Sessions where ID = %1")
                                       .arg(Main::CurrentSession()->ID))));
            if (c.answer == Platform::Answer::Discard) {
                EXPECT_EQ(StoredSessions(), sessions);
                // On Discard the typed notes are gone from the form, in insert and in edit mode
                // alike.
                EXPECT_NE(Notes(), typed);
            } else {
                // Save adds a row only for an insert. An edit rewrites the existing one.
                EXPECT_EQ(StoredSessions(), sessions + (c.insert ? 1 : 0));
                EXPECT_EQ(Notes(), typed);
            }
        }
    }
}

// The list view tab met by entries in progress asks the question of closing, in its own words,
// whether the tab is clicked or reached with Ctrl+Tab: Save stores the entries, Discard drops
// them, Cancel stays on the form view with them and the keyboard where it was.
TEST_F(MainCloseTest, TheListViewTabAsksBeforeItDropsOrSavesTypedNotes)
{
    Seed::SessionType("Einzel").Language("DE").Order(1).Add();
    // The keyboard is in the main window (a picker had it).
    const auto activate = [] {
        QApplication::setActiveWindow(Main::Ui().window);
        return QTest::qWaitForWindowActive(Main::Ui().window);
    };
    ASSERT_TRUE(activate());
    auto* panel = Find<QTabWidget>("MainPanel");
    auto* notes = Find<QTextEdit>("NotesEditor");
    EnterNewSession();
    Find<QPushButton>("SaveButton")->click();
    ASSERT_EQ(StoredSessions(), 1);

    enum class Way { Click, CtrlTab };
    const auto toList = [&](Way way) {
        if (way == Way::Click) {
            QTabBar* tabs = panel->tabBar();
            // Tab 1 is the list view, tab 0 the form view. The click lands on the centre of tab
            // 1's rectangle.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        } else {
            // Sent to whichever widget has focus. The enter step leaves that on the notes editor.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        }
    };
    // Incremented before each insert. The twelve insert runs use hours 11 to 22.
    int hour = 10;
    // In insert or edit mode, notes typed into the editor, which keeps the keyboard.
    const auto enter = [&](bool insert) {
        if (insert) {
            EnterNewSession();
            Find<QComboBox>("HourCombo")->setCurrentIndex(++hour);
            ASSERT_TRUE(activate());
        } else {
            // Edit mode is entered through the real button, as a user would.
            QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
        }
        notes->setFocus(Qt::MouseFocusReason);
        // Ctrl+End puts the cursor at the end, so the keystrokes append " typed at N" to any
        // existing notes.
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        TestSupport::WindowDriver::TypeKeys(notes, QStringLiteral(" typed at %1").arg(hour));
    };
    const auto storedNotes = [] {
        return Crypto::Decode(
            TestSupport::QueryTestValue(QStringLiteral("select Notes from Sessions where ID = %1")
                                            .arg(Main::CurrentSession()->ID)));
    };
    // The loop starts with EN, so the first language switch happens only when it reaches DE.
    for (const char* language : {"EN", "DE"}) {
        if (settings.Language != QLatin1String(language))
            Main::SwitchLanguage(QLatin1String(language));
        // Two ways × two modes × three answers: twelve runs per language.
        for (const Way way : {Way::Click, Way::CtrlTab}) {
            for (const bool insert : {true, false}) {
                for (const Platform::Answer answer :
                     {Platform::Answer::Cancel, Platform::Answer::Discard,
                      Platform::Answer::Save}) {
                    SCOPED_TRACE(testing::Message()
                                 << language << (way == Way::Click ? " click " : " Ctrl+Tab ")
                                 << (insert ? "insert " : "edit ") << static_cast<int>(answer));
                    enter(insert);
                    const QString typed = Notes();
                    const QString stored = storedNotes();
                    const int sessions = StoredSessions();
                    const int mode = Main::CurrentMode();
                    const size_t asked = Questions();
                    // Only the save question is expected, so a single answer is queued.
                    desktop->answers = {answer};
                    toList(way);

                    ASSERT_EQ(Questions(), asked + 1);
                    // The list view asks in its own words, not with the close text UnsavedChanges.
                    EXPECT_EQ(desktop->boxes.back().text,
                              Languages::Language("Shared", "SaveBeforeListView"));
                    if (answer == Platform::Answer::Cancel) {
                        // Cancel stays on the form view. The visible Signature button confirms the
                        // form view is shown.
                        EXPECT_EQ(panel->currentIndex(), 0);
                        EXPECT_TRUE(Find<QPushButton>("SignatureButton")->isVisible());
                        EXPECT_EQ(Main::CurrentMode(), mode);
                        ASSERT_EQ(QApplication::focusWidget(), notes);
                        // A space typed without refocusing must reach the editor, which proves the
                        // keyboard stayed there.
                        QTest::keyClick(notes, Qt::Key_Space);
                        EXPECT_EQ(Notes(), typed + " ");
                        EXPECT_EQ(StoredSessions(), sessions);
                        // Ends the entry through the button, so the next run starts from browse
                        // mode.
                        QTest::mouseClick(Find<QPushButton>("CancelButton"), Qt::LeftButton);
                        continue;
                    }
                    EXPECT_EQ(panel->currentIndex(), 1);
                    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
                    // After Save or Discard the keyboard moves to the session list.
                    EXPECT_EQ(QApplication::focusWidget(), Main::Ui().SessionList);
                    ASSERT_NE(Main::CurrentSession(), nullptr);
                    if (answer == Platform::Answer::Discard) {
                        EXPECT_EQ(StoredSessions(), sessions);
                        // After an inserted session is discarded the current session is another
                        // one, so stored notes are compared only for an edit.
                        if (!insert) {
                            EXPECT_EQ(storedNotes(), stored);
                        }
                    } else {
                        EXPECT_EQ(StoredSessions(), sessions + (insert ? 1 : 0));
                        EXPECT_EQ(storedNotes(), typed);
                    }
                    panel->setCurrentIndex(0);
                    // Back on the form view, the editor shows exactly the stored notes of the
                    // current session.
                    EXPECT_EQ(Notes(), storedNotes());
                }
            }
        }
    }

    // Without changes the list view comes without a question, and the edit ends.
    const size_t asked = Questions();
    // Edit with nothing typed. The list tab then opens without a question and ends the edit.
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    toList(Way::Click);
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(panel->currentIndex(), 1);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
}

} // namespace
