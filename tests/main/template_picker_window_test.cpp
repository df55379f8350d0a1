// The template picker applied to the main window's session form.
#include "mainwin_fixture.h"

#include "foundation/ui/windows.h"
#include "main/template_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace MainWindowTesting;
using TestSupport::ExecTestSQL;

namespace {

// Works on the main window's session form, with one stored session to edit and two templates to
// apply: Intake (Group, 7:05, 90 minutes, three clients, Tom) and Solo (Individual, 15:00, 45
// minutes, Bert).
class TemplateWindowTest : public MainWindowTest {
protected:
    int64_t type = 0, group = 0, anna = 0, bert = 0, carl = 0, tom = 0, uma = 0;
    int64_t intake = 0, solo = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        type = Seed::SessionType("Individual").Order(1).Add();
        group = Seed::SessionType("Group").Order(2).Add();
        // Fees are in cents: 123450 is shown in the client grid as "1,234.50", and 5500 as
        // "55.00".
        anna = Seed::Client("Anna", "Zeller").Fee1(123450).Add();
        bert = Seed::Client("Bert", "Adams").Fee1(5500).Add();
        carl = Seed::Client("Carl", "Dahl").Add();
        tom = Seed::Therapist("Tom", "Wood").Add();
        uma = Seed::Therapist("Uma", "Hahn").Add();
        // This stored session is what EditRecord opens: two therapists and the notes "Notes stay",
        // which a template must leave untouched.
        Seed::Session("2020-03-01", 600, 650, type)
            .Client(anna, 100)
            .Therapist(tom)
            .Therapist(uma)
            .Notes("Notes stay")
            .Add();
        // The clients are seeded as Carl, Anna, Bert, but the form lists them as Anna, Bert, Carl,
        // so the grid does not keep the template's seeding order.
        intake = Seed::Template("Intake", group)
                     .Start(425)
                     .Duration(90)
                     .Client(carl)
                     .Client(anna)
                     .Client(bert)
                     .Therapist(tom)
                     .Add();
        solo = Seed::Template("Solo", type).Start(900).Duration(45).Client(bert).Add();
    }
    // Looks the picker up in the window registry, so it returns null once the picker has closed.
    QWidget* Picker() { return Windows::Find(Windows::TemplatePicker); }
    void ChooseRow(int row)
    {
        // setCurrentItem both selects the row and makes it current, and the picker reads its
        // choice from that row.
        Main::TemplateGrid()->setCurrentItem(Main::TemplateGrid()->topLevelItem(row));
    }
    // Clicks the picker's Select button the way a user would, then runs the event loop so that the
    // picker's closing has finished before the test checks for it.
    void Select()
    {
        picker.AttachWindow(Windows::TemplatePicker);
        picker.Click("SelectButton");
        QApplication::processEvents();
    }
    QString Combo(const char* name) { return Find<QComboBox>(name)->currentText(); }
};

} // namespace

TEST_F(TemplateWindowTest, SelectFillsTheFormBeingInsertedAndClosesThePicker)
{
    OpenMainWindow();
    Main::NewRecord();
    Process();
    Find<QTextEdit>("NotesEditor")->setPlainText("typed");
    desktop->boxes.clear();
    // In insert mode the Templates button opens the picker without the overwrite warning.
    QTest::mouseClick(Find<QPushButton>("TemplatesButton"), Qt::LeftButton);
    EXPECT_TRUE(desktop->boxes.empty()); // no warning in insert mode
    ASSERT_NE(Picker(), nullptr);
    ChooseRow(0); // Intake
    Select();
    EXPECT_EQ(Picker(), nullptr);
    // The hour and minute boxes show two digits ("07", "05"), and the duration is right-aligned to
    // three characters with a leading blank (" 90").
    EXPECT_EQ(Combo("HourCombo"), "07");
    EXPECT_EQ(Combo("MinuteCombo"), "05");
    EXPECT_EQ(Combo("DurationCombo"), " 90");
    EXPECT_EQ(Combo("SessionTypeCombo"), "Group");
    EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")),
              (std::vector<QStringList>{{QString::number(anna), "Anna", "Zeller", "1,234.50"},
                                        {QString::number(bert), "Bert", "Adams", "55.00"},
                                        {QString::number(carl), "Carl", "Dahl", "0.00"}}));
    // The first client's fee in the form's data comes from that client's Fee1 value, 123450 cents.
    EXPECT_EQ(Main::Form().clients.at(0).entry.FeeCents, 123450);
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{QString::number(tom), "Tom", "Wood"}}));
    EXPECT_EQ(Find<QLabel>("StatusField0")->text(), " Template has been loaded.");
    // Notes typed before applying the template stay, and the form stays in insert mode.
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "typed");
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
}

TEST_F(TemplateWindowTest, EnterInThePickerPicksTheHighlightedTemplate)
{
    OpenMainWindow();
    Main::NewRecord();
    Process();
    Main::OpenTemplateSelection();
    ASSERT_NE(Picker(), nullptr);
    ChooseRow(1); // Solo
    Main::TemplateGrid()->setFocus();
    // Return on the focused grid applies the highlighted row, just as the Select button does.
    QTest::keyClick(Main::TemplateGrid(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(Combo("HourCombo"), "15");
    EXPECT_EQ(Find<QLabel>("StatusField0")->text(), " Template has been loaded.");
}

// After a switch to German a template of an English session type fills that type in, shown
// with its language, and the new session is saved with it.
TEST_F(TemplateWindowTest, ATemplateOfTheOtherLanguageFillsInItsSessionType)
{
    // A German session type with the same order as "Individual"; after the switch to German it is
    // the only type in the combo.
    const int64_t einzel = Seed::SessionType("Einzel").Order(1).Language("DE").Add();
    Seed::Template("Deutsch", einzel).Start(600).Duration(50).Client(bert).Therapist(tom).Add();
    OpenMainWindow();
    // MenuGerman asks a question before switching; Yes is queued as its answer.
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    auto* types = Find<QComboBox>("SessionTypeCombo");
    Main::NewRecord();
    Process();
    ASSERT_EQ(types->count(), 1);
    struct Case {
        int row; // Deutsch, Intake, Solo
        QString shown;
    };
    // A template of an English type adds that type to the combo with its language, making two
    // items; choosing Einzel afterwards drops the added item again. Choosing Solo twice in a row
    // checks that the item is not added a second time.
    for (const Case& c : {Case{1, "Group (EN)"}, Case{2, "Individual (EN)"},
                          Case{2, "Individual (EN)"}, Case{0, "Einzel"}, Case{1, "Group (EN)"}}) {
        Main::OpenTemplateSelection();
        ASSERT_NE(Picker(), nullptr);
        ChooseRow(c.row);
        Select();
        EXPECT_EQ(Picker(), nullptr);
        EXPECT_EQ(types->currentText(), c.shown) << c.row;
        EXPECT_EQ(types->count(), c.shown.endsWith("(EN)") ? 2 : 1) << c.row;
    }

    Find<QTextEdit>("NotesEditor")->setPlainText("from a template");
    desktop->boxes.clear();
    Find<QPushButton>("SaveButton")->click();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    // The newest session is taken as the one with the highest ID; the last case applied Intake, so
    // it was saved with the Group type.
    const QString saved = TestSupport::QueryTestValue("select max(ID) from Sessions");
    EXPECT_EQ(TestSupport::QueryTestValue("select SessionTypeID from Sessions where ID = ?",
                                          {DBLib::Value::Text(saved)}),
              QString::number(group));
    EXPECT_EQ(types->currentText(), "Group (EN)");
    // The list names the type as the database does, without its language.
    int row = 0;
    // Searches the session list for the saved row by its ID column and stops at the first match.
    while (row < Main::Ui().SessionModel->rowCount() && ListText(row, Main::ColSessionID) != saved)
        ++row;
    EXPECT_EQ(ListText(row, Main::ColSessionType), "Group");
}

TEST_F(TemplateWindowTest, EditModeWarnsAndATemplateWithoutTherapistsEmptiesTheirGrid)
{
    OpenMainWindow();
    Main::EditRecord();
    // The stored session has two therapists, so emptying the grid shows that the template replaced
    // them.
    ASSERT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 2);
    Main::OpenTemplateSelection();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    ASSERT_NE(Picker(), nullptr);
    ChooseRow(1); // Solo, by a double click
    // The clicks below go to the viewport at the item's position, so the window must be shown
    // before the row geometry means anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Picker()));
    const QPoint at =
        Main::TemplateGrid()->visualItemRect(Main::TemplateGrid()->topLevelItem(1)).center();
    // A single click first selects the row; the double click that follows applies it and closes
    // the picker.
    QTest::mouseClick(Main::TemplateGrid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Main::TemplateGrid()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(Combo("HourCombo"), "15");
    EXPECT_EQ(Combo("MinuteCombo"), "00");
    EXPECT_EQ(Combo("SessionTypeCombo"), "Individual");
    // Solo has no therapists, so the therapist grid is emptied rather than kept; its one client,
    // Bert, replaces the session's clients.
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 1);
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "Notes stay");
}

TEST_F(TemplateWindowTest, SelectDoesNothingOnceTheFormIsBackInBrowseMode)
{
    OpenMainWindow();
    Main::EditRecord();
    Main::OpenTemplateSelection();
    // Cancelling returns the form to browse mode while the picker stays open; the Select that
    // follows changes neither the clients nor the status, and the picker is not closed.
    Main::CancelEdit();
    ASSERT_EQ(Main::CurrentMode(), Main::BrowseMode);
    const auto clientsBefore = Rows(Find<QTreeWidget>("ClientGrid"));
    const QString statusBefore = Find<QLabel>("StatusField0")->text();
    ChooseRow(0);
    Select();
    EXPECT_NE(Picker(), nullptr);
    EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")), clientsBefore);
    EXPECT_EQ(Find<QLabel>("StatusField0")->text(), statusBefore);
    // The test closes the picker itself, because Select left it open.
    Picker()->close();
}

TEST_F(TemplateWindowTest, AFailedLoadOfThePeopleIsReportedAndNotCalledLoaded)
{
    OpenMainWindow();
    Main::NewRecord();
    Process();
    Main::OpenTemplateSelection();
    // The table is renamed only after the picker has loaded its list, so the list is there but
    // reading the chosen template's people fails.
    ExecTestSQL("alter table TemplateClients rename to OldTemplateClients");
    desktop->boxes.clear();
    ChooseRow(0);
    Select();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
    // After the failure the status does not say "loaded", and the picker stays open for another
    // try.
    EXPECT_NE(Find<QLabel>("StatusField0")->text(), " Template has been loaded.");
    EXPECT_NE(Picker(), nullptr);
    Picker()->close();
}

TEST_F(TemplateWindowTest, ClosingTheTemplatesWindowRefreshesTheOpenPicker)
{
    OpenMainWindow();
    Main::NewRecord();
    Process();
    Main::OpenTemplateSelection();
    ASSERT_EQ(Main::TemplateGrid()->topLevelItemCount(), 2);
    Seed::Template("Another", type).Start(600).Duration(60).Add();
    // Posting EventTemplatesChanged to the picker window makes it reload its list; "Another" sorts
    // ahead of Intake and Solo.
    EventLoop::Post(EventLoop::EventTemplatesChanged, Windows::TemplatePicker);
    Process();
    EXPECT_EQ(Main::TemplateGrid()->topLevelItemCount(), 3);
    EXPECT_EQ(Main::TemplateGrid()->topLevelItem(0)->text(1), "Another");
    Picker()->close();
}

// What the user entered or changed since the edit or insert began is replaced only when the
// user agrees; presets and the stored session (warned about on opening) need no question.
TEST_F(TemplateWindowTest, ATemplateAsksBeforeReplacingWhatTheUserEntered)
{
    // The question asked when the user has entered or changed start, duration, type or people
    // since the insert or edit began.
    const QString question = "The template replaces the start time, duration, session type and "
                             "people of the session that you have entered or changed. Apply the "
                             "template?";
    struct Case {
        const char* what;
        bool edit;
        std::function<void()> enter; // what the user does before choosing
        Platform::Answer answer;
        bool asked;
        bool applied;
    };
    // Opens the person picker from the form and takes its first row, which counts as something the
    // user entered.
    auto pickClient = [this] {
        QTest::mouseClick(Find<QPushButton>("ClientsButton"), Qt::LeftButton);
        picker.AttachWindow(Windows::PersonPicker);
        picker.SetCurrentRow(0, "PickerGrid");
        picker.Click("SelectButton");
    };
    // Moves the hour one step down by key, a change the user made by hand.
    auto laterHour = [this] {
        auto* hour = Find<QComboBox>("HourCombo");
        hour->setFocus();
        QTest::keyClick(hour, Qt::Key_Down);
    };
    auto notes = [this] { QTest::keyClicks(Find<QTextEdit>("NotesEditor"), "more"); };
    // Typed notes and untouched presets need no question; a picked client or a changed hour does,
    // and the answer No keeps the form. In edit mode the stored values alone need no question
    // either.
    const std::vector<Case> cases = {
        {"presets only", false, [] {}, Platform::Answer::No, false, true},
        {"notes typed", false, notes, Platform::Answer::No, false, true},
        {"client picked, kept", false, pickClient, Platform::Answer::No, true, false},
        {"client picked, replaced", false, pickClient, Platform::Answer::Yes, true, true},
        {"hour chosen, kept", false, laterHour, Platform::Answer::No, true, false},
        {"stored session", true, [] {}, Platform::Answer::No, false, true},
        {"stored session, hour chosen", true, laterHour, Platform::Answer::No, true, false},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit)
            Main::EditRecord();
        else
            Main::NewRecord();
        Process();
        c.enter();
        Process();
        const auto clientsBefore = Rows(Find<QTreeWidget>("ClientGrid"));
        const QString hourBefore = Combo("HourCombo");
        desktop->boxes.clear();
        // In edit mode the first Yes answers the overwrite warning shown when the picker opens; in
        // insert mode no box is shown and the answers are reset below anyway.
        desktop->answers = {Platform::Answer::Yes, c.answer}; // the edit-mode warning has OK
        QTest::mouseClick(Find<QPushButton>("TemplatesButton"), Qt::LeftButton);
        ChooseRow(1); // Solo
        // The boxes are cleared so that BoxShown only sees what Select brings up, with c.answer as
        // its only queued answer.
        desktop->boxes.clear();
        desktop->answers = {c.answer};
        Select();
        const bool asked = picker.BoxShown(question);
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            // The question has No preselected, so a bare Enter keeps what the user entered.
            EXPECT_EQ(desktop->boxes.back().preselected, Platform::Answer::No);
        }
        if (c.applied) {
            EXPECT_EQ(Picker(), nullptr);
            EXPECT_EQ(Combo("HourCombo"), "15");
            EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")).size(), 1u);
        } else {
            ASSERT_NE(Picker(), nullptr);
            EXPECT_EQ(Combo("HourCombo"), hourBefore);
            EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")), clientsBefore);
            Picker()->close();
        }
        // Each case ends by cancelling, so the next one starts its insert or edit from browse mode
        // with nothing changed.
        Main::CancelEdit();
        Process();
    }

    // After switching to German the same situation asks the question in German; No keeps the
    // picker open.
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    Main::NewRecord();
    Process();
    laterHour();
    Main::OpenTemplateSelection();
    ChooseRow(1);
    desktop->boxes.clear();
    desktop->answers = {Platform::Answer::No};
    Select();
    EXPECT_TRUE(picker.BoxShown("Die Vorlage ersetzt die Startzeit, die Dauer, den Sitzungstyp"));
    ASSERT_NE(Picker(), nullptr);
    Picker()->close();
}

// A choice that the form cannot take any more is not dropped without a word; the picker stays
// for an edit begun now.
TEST_F(TemplateWindowTest, SelectOnceTheFormIsBackInBrowseModeSaysNothingWasTaken)
{
    struct Case {
        bool german;
        QString text;
    };
    OpenMainWindow();
    // The message that nothing was taken is in the current language; the German case switches
    // language first, which asks a question answered Yes.
    for (const Case& c :
         {Case{false, "Nothing was taken: the window you are choosing for is not in edit or "
                      "insert mode."},
          Case{true, "Es wurde nichts übernommen: Das Fenster, für das Sie auswählen, ist weder "
                     "im Editier- noch im Einfügemodus."}}) {
        if (c.german) {
            desktop->answers = {Platform::Answer::Yes};
            Main::MenuGerman();
        }
        Main::NewRecord();
        Process();
        Main::OpenTemplateSelection();
        // Cancelling after the picker has opened leaves a picker that is choosing for a form no
        // longer in insert or edit mode.
        Main::CancelEdit();
        ChooseRow(0);
        desktop->boxes.clear();
        Select();
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_TRUE(desktop->boxes[0].text.startsWith(c.text)) << desktop->boxes[0].text;
        ASSERT_NE(Picker(), nullptr);
        // An edit begun now takes the choice.
        Main::NewRecord();
        Process();
        desktop->boxes.clear();
        Select();
        EXPECT_EQ(Picker(), nullptr);
        EXPECT_TRUE(desktop->boxes.empty());
        EXPECT_EQ(Combo("MinuteCombo"), "05");
        Main::CancelEdit();
    }
}
