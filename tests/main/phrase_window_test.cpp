// Phrase boxes, the signature and the clipboard copy driven through the main window.
#include "mainwin_fixture.h"

#include "main/phrase_boxes.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <cstring>
#include <functional>

using namespace MainWindowTesting;
using TestSupport::ExecTestSQL;

namespace {

class PhraseWindowTest : public MainWindowTest {
protected:
    // These are the IDs made in SetUp and used by the tests to pick or check clients and
    // therapists.
    int64_t type = 0, anna = 0, tom = 0, uma = 0;

    // Tom's signature has two lines, so the third is empty, and Uma has none. The one session has
    // Anna and Tom with the notes "Start", so the phrase texts below can be matched exactly. The
    // 55 phrases "The @@ i." are ordered by i and use an ID from Seed::SessionType as their
    // category.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        type = Seed::SessionType("Individual").Order(1).Add();
        anna = Seed::Client("Anna", "Berg").Add();
        tom = Seed::Therapist("Tom", "Grau").Signature("Tom Grau", "Therapist").Add();
        uma = Seed::Therapist("Uma", "Hahn").Add();
        Seed::Session("2020-03-01", 600, 650, type)
            .Client(anna, 0)
            .Therapist(tom)
            .Notes("Start")
            .Add();
        const int64_t category = Seed::SessionType("Openings").Order(1).Add();
        for (int i = 0; i < 55; ++i)
            Seed::Phrase(category, QStringLiteral("Name %1").arg(i),
                         QStringLiteral("The @@ %1.").arg(i))
                .Order(i)
                .Add();
    }
    // Phrases are loaded after the window opens. The window is then activated and waited for, so
    // focus changes and key events reach the boxes and the notes.
    void Open()
    {
        OpenMainWindow();
        Main::LoadPhrases();
        Main::Ui().window->show();
        QApplication::setActiveWindow(Main::Ui().window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main::Ui().window));
    }
    std::vector<QPlainTextEdit*> Boxes()
    {
        auto list = TestSupport::WindowDriver::Inside<QPlainTextEdit>(Main::Ui().PhraseAreaInner,
                                                                      "PhraseBox");
        std::vector<QPlainTextEdit*> boxes(list.begin(), list.end());
        std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return boxes;
    }
    // The box is scrolled into view first, so the click lands on it even when it sits below the
    // visible part of the phrase area.
    void Click(QPlainTextEdit* box)
    {
        Main::Ui().PhraseArea->ensureWidgetVisible(box);
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
    }
    QString Notes() { return Find<QTextEdit>("NotesEditor")->toPlainText(); }
};

} // namespace

// There are 55 boxes, each 185 wide. Box 54 sits at 54 × 40 = 2160 and shows its phrase with "@@"
// unreplaced.
TEST_F(PhraseWindowTest, BoxesAppendTheirPhraseInEditModeOnly)
{
    settings.UseClientNaming = 1;
    Open();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 55u);
    EXPECT_EQ(boxes[54]->toPlainText(), "The @@ 54.");
    EXPECT_EQ(boxes[54]->y(), 54 * 40);
    EXPECT_EQ(boxes[0]->width(), 185);

    // Browse mode locks the phrase area: a click inserts nothing.
    Click(boxes[1]);
    // A click in browse mode leaves the notes as "Start".
    EXPECT_EQ(Notes(), "Start");

    Main::EditRecord();
    Click(boxes[1]);
    Click(boxes[54]); // beyond the old 2000-pixel area
    // In edit mode each click appends the replaced phrase plus "\n" directly after the existing
    // text. "Start" has no trailing break, so the first phrase joins it on the same line. Reaching
    // box 54 must have scrolled the area.
    EXPECT_EQ(Notes(), "StartThe client 1.\nThe client 54.\n");
    EXPECT_GT(Main::Ui().PhraseArea->verticalScrollBar()->value(), 0);

    // Saving the phrases again rebuilds the boxes.
    ExecTestSQL("delete from Phrases where DisplayOrder > 2");
    // The deletion keeps the phrases with orders 0, 1 and 2, so reloading must leave 3 boxes.
    Main::LoadPhrases();
    EXPECT_EQ(Boxes().size(), 3u);
}

// Tom is the session's only therapist. The signature adds "\n\n", "Tom Grau\n", "Therapist\n" and
// an empty third line, shows no box and disables the button. Cancelling the edit restores "Start".
TEST_F(PhraseWindowTest, TheSignatureOfTheOneTherapistIsInsertedOnce)
{
    Open();
    Main::EditRecord();
    auto* signature = Find<QPushButton>("SignatureButton");
    ASSERT_TRUE(signature->isEnabled());
    QTest::mouseClick(signature, Qt::LeftButton);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Notes(), "Start\n\nTom Grau\nTherapist\n");
    EXPECT_FALSE(signature->isEnabled());
    Main::CancelEdit();
    EXPECT_EQ(Notes(), "Start");

    // No therapist, or two: only the box.
    struct Case {
        std::vector<int64_t> therapists;
        const char* text;
    };
    // Each case checks the therapist IDs shown in the grid's first column before pressing the
    // button. The button must then show one information box, leave the notes alone and stay
    // enabled. Each case ends by cancelling, so the next one starts again from Tom alone.
    for (const Case& c : {Case{{}, "No therapist selected - cannot insert signature."},
                          Case{{tom, uma},
                               "Multiple therapists specified - cannot insert "
                               "signature."}}) {
        SCOPED_TRACE(c.text);
        Main::EditRecord();
        // The session's Tom removed, or Uma added to him.
        auto* grid = Find<QTreeWidget>("TherapistGrid");
        if (c.therapists.empty()) {
            SelectRow(grid, 0);
            // The Yes answer is queued for the confirmation that removing the therapist asks for.
            desktop->answers = {Platform::Answer::Yes};
            Main::RemoveTherapistFromSession();
        } else {
            Pick(false, "Uma");
        }
        QStringList ids, shown;
        for (int64_t id : c.therapists)
            ids << QString::number(id);
        for (const QStringList& row : Rows(grid))
            shown << row[0];
        ASSERT_EQ(shown, ids);
        desktop->boxes.clear();
        QTest::mouseClick(signature, Qt::LeftButton);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, "Information");
        EXPECT_EQ(desktop->boxes[0].text, c.text);
        EXPECT_EQ(Notes(), "Start");
        EXPECT_TRUE(signature->isEnabled());
        Main::CancelEdit();
    }
}

// Copying works in browse mode. With the clipboard set to fail, the second press must add the
// failure message as the second box.
TEST_F(PhraseWindowTest, TheClipboardButtonCopiesTheNotesOrReportsTheFailure)
{
    Open();
    QTest::mouseClick(Find<QPushButton>("ClipboardButton"), Qt::LeftButton);
    EXPECT_EQ(desktop->clipboard, "Start");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, "Notes have been copied to the clipboard");

    desktop->clipboardFails = true;
    desktop->clipboard = "before";
    QTest::mouseClick(Find<QPushButton>("ClipboardButton"), Qt::LeftButton);
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[1].text, "The notes could not be copied to the clipboard.");
}

// A phrase click must hand the keyboard to the notes with the cursor at the end. The typed text,
// non-ASCII letters included, then lands right after the phrase's "\n". Saving shows no box, and
// the stored Notes value passes through Crypto::Decode before it matches.
TEST_F(PhraseWindowTest, AfterAPhraseTheKeyboardIsInTheNotesAndWhatIsTypedIsStored)
{
    settings.UseClientNaming = 1;
    Open();
    const int64_t id = LastID("Sessions");
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    Click(Boxes()[1]);
    auto* notes = Find<QTextEdit>("NotesEditor");
    ASSERT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(notes->textCursor().position(), notes->toPlainText().size());

    const QString typed = QStringLiteral("Wichtig: Suizidalität klar verneint, Notfallplan "
                                         "besprochen.");
    TestSupport::WindowDriver::TypeKeys(QApplication::focusWidget(), typed);
    EXPECT_EQ(Notes(), "StartThe client 1.\n" + typed);
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Crypto::Decode(TestSupport::QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(id))),
              "StartThe client 1.\n" + typed);
}

// The keyboard passes through the boxes both ways and inserts nothing; a click, Return and
// Space each insert the box's phrase once and hand the keyboard to the notes after it.
class PhraseKeysTest : public PhraseWindowTest,
                       public ::testing::WithParamInterface<const char*> {};

// The test runs once per parameter, "EN" and "DE". The person word expected below depends on it.
TEST_P(PhraseKeysTest, TabPassesThroughTheBoxesAndAClickReturnOrSpaceInsertsOnce)
{
    settings.UseClientNaming = 1;
    UseLanguage(GetParam(), 0);
    Open();
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 55u);
    auto* notes = Find<QTextEdit>("NotesEditor");
    auto* invoiceDate = Find<QLineEdit>("InvoiceDateField");
    // Each press goes to whichever widget has the focus at that moment, so it follows the keyboard
    // rather than a fixed widget.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    };
    // The box the keyboard is in can be seen.
    const auto inView = [](QWidget* box) {
        const QWidget* viewport = Main::Ui().PhraseArea->viewport();
        const QRect place(box->mapTo(viewport, QPoint(0, 0)), box->size());
        return viewport->rect().contains(place);
    };

    // Starting from InvoiceDateField, 55 Tabs must visit boxes 0 to 54 in order, and one more must
    // reach the notes. Backtab retraces the path down to InvoiceDateField. None of this may insert
    // anything.
    invoiceDate->setFocus(Qt::MouseFocusReason);
    for (QPlainTextEdit* box : boxes) {
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_TRUE(inView(box));
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), notes);
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), *box);
        EXPECT_TRUE(inView(*box));
    }
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), invoiceDate);
    EXPECT_EQ(Notes(), "Start");

    struct Way {
        const char* name;
        size_t box;
        std::function<void(QPlainTextEdit*)> choose;
    };
    // The four ways use different boxes (3, 7, 8 and 40), so each insertion can be told apart.
    // Keypad Enter is sent with KeypadModifier.
    const Way ways[] = {
        {"click", 3, [this](QPlainTextEdit* box) { Click(box); }},
        {"Return", 7,
         [&](QPlainTextEdit* box) {
             box->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Return);
         }},
        {"Enter", 8,
         [&](QPlainTextEdit* box) {
             box->setFocus(Qt::BacktabFocusReason);
             press(Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"Space", 40,
         [&](QPlainTextEdit* box) {
             box->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }},
    };
    QString expected = QStringLiteral("Start");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.choose(boxes[way.box]);
        // Each way appends the language's phrase with the box number, then "\n". After each one
        // the keyboard must be back in the notes, with the cursor at the end.
        expected += (std::strcmp(GetParam(), "EN") == 0 ? QStringLiteral("The client %1.\n")
                                                        : QStringLiteral("The Klient %1.\n"))
                        .arg(way.box);
        EXPECT_EQ(Notes(), expected);
        ASSERT_EQ(QApplication::focusWidget(), notes);
        EXPECT_EQ(notes->textCursor().position(), notes->toPlainText().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PhraseKeysTest, ::testing::Values("EN", "DE"));

namespace {

// --- The keyboard after the Signature button and in a phrase box ----------------------------

// The signature goes in and the button greys itself out: the keyboard is at the end of the
// notes, as after a phrase, never on the next button (Cancel), where the next Space would throw
// the session away. For an edit and for a new session, saved into the file.
TEST_F(PhraseWindowTest, AfterTheSignatureTheNextSpaceLandsInTheNotes)
{
    // The clock is set before a new session is started, so nothing in the loop reads the real
    // time.
    Open();
    desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
    auto* signature = Find<QPushButton>("SignatureButton");
    auto* notes = Find<QTextEdit>("NotesEditor");
    // The existing session is edited first, then a new one is made with hour index 11, Anna and
    // Tom. The edit types " typed" after "Start"; the new session types "typed" into its notes.
    for (const char* start : {"EditButton", "NewButton"}) {
        SCOPED_TRACE(start);
        const bool edit = std::strcmp(start, "EditButton") == 0;
        QTest::mouseClick(Find<QPushButton>(start), Qt::LeftButton);
        Process(); // the new session's presets
        const int mode = Main::CurrentMode();
        if (!edit) {
            Find<QComboBox>("HourCombo")->setCurrentIndex(11);
            Pick(true, "Anna");
            Pick(false, "Tom");
        }
        notes->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        TestSupport::WindowDriver::TypeKeys(notes, edit ? " typed" : "typed");
        const QString before = Notes();

        QTest::mouseClick(signature, Qt::LeftButton);
        ASSERT_FALSE(signature->isEnabled());
        ASSERT_EQ(QApplication::focusWidget(), notes);
        EXPECT_EQ(notes->textCursor().position(), notes->toPlainText().size());
        // The Space and "ok" must land in the notes, after the signature's final "\n". The
        // unchanged mode shows that no button took the Space.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        TestSupport::WindowDriver::TypeKeys(QApplication::focusWidget(), "ok");
        EXPECT_EQ(Main::CurrentMode(), mode);
        const QString expected = before + "\n\nTom Grau\nTherapist\n ok";
        EXPECT_EQ(Notes(), expected);
        EXPECT_TRUE(desktop->boxes.empty());

        QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
        EXPECT_TRUE(desktop->boxes.empty());
        EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
        EXPECT_EQ(Crypto::Decode(TestSupport::QueryTestValue(
                      QStringLiteral("select Notes from Sessions where ID = %1")
                          .arg(LastID("Sessions")))),
                  expected);
        // Saving returns to browse mode. The edit keeps one session row, and the new session makes
        // it two.
        EXPECT_EQ(TestSupport::CountRows("Sessions"), edit ? 1 : 2);
    }
}

// Every button of the session form that greys itself out leaves the keyboard on no other
// button: a Space typed next presses nothing.
TEST_F(PhraseWindowTest, AButtonThatGreysItselfOutLeavesTheKeyboardOnNoOtherButton)
{
    // The cases run in order, and each ends back in browse mode. DeleteButton comes last, because
    // it removes the only session that the cases before it edit.
    Open();
    auto* notes = Find<QTextEdit>("NotesEditor");
    struct Case {
        const char* button;
        std::function<void()> before; // what the user did first
    };
    const auto edit = [this] {
        QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    };
    const auto editAndType = [&] {
        edit();
        notes->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        TestSupport::WindowDriver::TypeKeys(notes, " more");
    };
    const Case cases[] = {
        {"EditButton", [] {}},
        {"NewButton", [] {}},
        {"CancelButton", edit},
        {"SaveButton", editAndType},
        {"SignatureButton", edit},
        // The only session goes: Delete greys itself out.
        {"DeleteButton", [this] { desktop->answers = {Platform::Answer::Yes}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.before();
        auto* button = Find<QPushButton>(c.button);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        Process();
        ASSERT_FALSE(button->isEnabled());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr)
            << "the keyboard is on " << focus->objectName().toStdString();

        const int mode = Main::CurrentMode();
        const QString typed = Notes();
        const size_t boxes = desktop->boxes.size();
        // Space in a combo box opens its list, and presses nothing either.
        if (!qobject_cast<QComboBox*>(focus))
            QTest::keyClick(focus, Qt::Key_Space);
        // Mode and box count must be unchanged after the Space. The notes may change only when the
        // keyboard is in them, where a Space is typed.
        EXPECT_EQ(Main::CurrentMode(), mode);
        EXPECT_EQ(desktop->boxes.size(), boxes);
        if (focus != notes) {
            EXPECT_EQ(Notes(), typed);
        }
        // Any case left in edit mode is cancelled, so the next button starts from browse mode.
        if (Main::CurrentMode() != Main::BrowseMode)
            Main::CancelEdit();
    }
    // The edits were cancelled or saved, the new session was cancelled, and the only session was
    // deleted, so no row is left.
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 0);
}

// A box the keyboard reached by Tab: typed letters, Backspace, Delete, the pastes and cuts by
// key and by the context menu change nothing in it, nor in the notes; Space still inserts the
// phrase once and Tab still passes on without inserting.
TEST_F(PhraseWindowTest, APhraseBoxKeepsItsPhraseWhateverIsTypedOrPasted)
{
    // Box 0 is reached by Tab from InvoiceDateField, as a user would reach it. The clipboard holds
    // "pasted" so the paste paths have text to offer.
    settings.UseClientNaming = 1;
    Open();
    const int64_t id = LastID("Sessions");
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    const auto boxes = Boxes();
    auto* notes = Find<QTextEdit>("NotesEditor");
    Find<QLineEdit>("InvoiceDateField")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QPlainTextEdit* box = boxes[0];
    ASSERT_EQ(QApplication::focusWidget(), box);
    QApplication::clipboard()->setText("pasted");

    struct Keys {
        const char* name;
        std::function<void()> press;
    };
    // Each entry built here is a closure that clicks one key, with optional modifiers, on the box.
    const auto key = [box](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [box, k, m] { QTest::keyClick(box, k, m); };
    };
    // A choice in the box's own context menu, opened as a right click opens it.
    const auto fromMenu = [box](const char* action) {
        return [box, action] {
            const QPoint at = box->viewport()->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->viewport()->mapToGlobal(at));
            QApplication::sendEvent(box->viewport(), &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* item : menu->actions())
                if (item->objectName() == QLatin1String(action) && item->isEnabled())
                    item->trigger();
            menu->close();
        };
    };
    const Keys keys[] = {
        {"letters", [box] { TestSupport::WindowDriver::TypeKeys(box, "late"); }},
        {"Backspace", key(Qt::Key_Backspace)},
        {"Delete", key(Qt::Key_Delete)},
        {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},
        {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier)},
        {"Ctrl+A, Ctrl+X",
         [box] {
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
         }},
        {"menu Paste", fromMenu("edit-paste")},
        {"menu Cut",
         [box, fromMenu] {
             // The whole text is selected before the cut and delete choices, so they have a
             // selection to act on.
             box->selectAll();
             fromMenu("edit-cut")();
         }},
        {"menu Delete",
         [box, fromMenu] {
             box->selectAll();
             fromMenu("edit-delete")();
         }},
    };
    // Focus is given back to the box before each case, since a menu or key may have moved it. The
    // box must still read "The @@ 0." and the notes "Start".
    for (const Keys& k : keys) {
        SCOPED_TRACE(k.name);
        box->setFocus(Qt::TabFocusReason);
        k.press();
        EXPECT_EQ(box->toPlainText(), "The @@ 0.");
        EXPECT_EQ(Notes(), "Start");
    }

    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(Notes(), "StartThe client 0.\n");
    ASSERT_EQ(QApplication::focusWidget(), notes);
    // Tab passes on from the box without a word.
    box->setFocus(Qt::TabFocusReason);
    // Space on box 0 has already inserted once and moved the keyboard to the notes. A box
    // refocused and left with Tab must pass the focus to box 1 without adding text. Saving must
    // then store just the one phrase.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), boxes[1]);
    EXPECT_EQ(Notes(), "StartThe client 0.\n");

    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Crypto::Decode(TestSupport::QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(id))),
              "StartThe client 0.\n");
}

} // namespace
