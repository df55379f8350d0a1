// Phrase boxes built from the database, their colours, the "@@" word, inserting phrases and
// the signature, and the copy of the notes.
#include "main/phrase_boxes.h"
#include "session_test_data.h"
#include "support/window_driver.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace SessionTestData;
using TestSupport::ExecTestSQL;

namespace {

class PhraseTest : public TestSupport::DatabaseTest {
protected:
    // The phrase gadgets are freed before the database is torn down, so boxes and map entries from
    // one test never reach the next.
    void TearDown() override
    {
        Main::FreePhraseGadgets();
        DatabaseTest::TearDown();
    }
};

std::vector<QPlainTextEdit*> Boxes(QWidget* inner)
{
    // The boxes are sorted by their y position, so index i is the i-th box from the top. The tests
    // index them this way.
    std::vector<QPlainTextEdit*> boxes;
    for (QPlainTextEdit* box : TestSupport::WindowDriver::Inside<QPlainTextEdit>(
             inner, QStringLiteral("PhraseBox"), true))
        boxes.push_back(box);
    std::sort(boxes.begin(), boxes.end(),
              [](QPlainTextEdit* a, QPlainTextEdit* b) { return a->y() < b->y(); });
    return boxes;
}

} // namespace

// The seeding runs against the expected order. Category "Later" (order 2) comes before "First"
// (order 1), and phrase F2 comes before F1. Loading must sort by category order, then phrase
// order, giving F1, F2, L1. L1's phrase "  later one " comes back trimmed. After loading, the main
// connection must be closed again.
TEST_F(PhraseTest, RowsComeInCategoryAndPhraseOrderAndEachCategoryChangeMovesTheColour)
{
    const int64_t later = Seed::Lookup("PHC", "Later").Order(2).Add();
    const int64_t first = Seed::Lookup("PHC", "First").Order(1).Add();
    Seed::Phrase(later, "L1", "  later one ").Order(1).Add();
    Seed::Phrase(first, "F2", "first two").Order(2).Add();
    Seed::Phrase(first, "F1", "first one").Order(1).Add();
    std::vector<Main::PhraseRow> rows;
    ASSERT_TRUE(Main::LoadPhraseRows(rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "F1");
    EXPECT_EQ(rows[1].name, "F2");
    EXPECT_EQ(rows[2].phrase, "later one");
    // Colour indices start at 1 and change only when the category changes from one row to the
    // next. Here that gives 1 for both of First's rows and 2 for Later's.
    EXPECT_EQ(Main::PhraseColourIndices(rows), (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    // Six categories: the fifth gets colour 0, the sixth colour 1 again.
    std::vector<Main::PhraseRow> six;
    // The expected indices 1,1,2,3,4,0,1,1 equal the category's ordinal (1 to 6) taken modulo 5.
    // Consecutive rows of one category, such as the two 7s and the two 12s, share an index.
    for (int category : {7, 7, 8, 9, 10, 11, 12, 12})
        six.push_back({0, category, "n", "p"});
    EXPECT_EQ(Main::PhraseColourIndices(six), (std::vector<int>{1, 1, 2, 3, 4, 0, 1, 1}));
    EXPECT_EQ(Main::PhraseColour(0), QColor(0xFE, 0xEB, 0xC9));
    EXPECT_EQ(Main::PhraseColour(1), QColor(0xE0, 0xF3, 0xB0));
    EXPECT_EQ(Main::PhraseColour(4), QColor(0xFF, 0xFF, 0xB0));
}

TEST_F(PhraseTest, FailuresAreReportedAndLeaveNoRows)
{
    // The row vector starts non-empty to show that a failure clears it. Dropping the Phrases table
    // makes the query fail; the box must name the error and "LoadPhrases".
    std::vector<Main::PhraseRow> rows{{1, 1, "x", "y"}};
    ExecTestSQL("drop table Phrases");
    EXPECT_FALSE(Main::LoadPhraseRows(rows));
    EXPECT_TRUE(rows.empty());
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_TRUE(desktop->boxes.back().text.contains("Error loading phrases"));
    EXPECT_TRUE(desktop->boxes.back().text.contains("LoadPhrases"));

    desktop->boxes.clear();
    // A database file that does not exist gives exactly one box, the open error, and again no
    // rows.
    UseDatabaseFile(TestSupport::HomeFolder() + "/missing.DB3");
    EXPECT_FALSE(Main::LoadPhraseRows(rows));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error opening database: "));
}

TEST_F(PhraseTest, TheAreaHoldsEveryBoxAndBoxesShowNamesButInsertTheirPhrase)
{
    // With DisplayPhraseNames at 1, boxes show the name. The 60 rows fall into three categories,
    // since 1 + i/20 gives 1 for i 0–19, 2 for 20–39 and 3 for 40–59.
    settings.DisplayPhraseNames = 1;
    std::vector<Main::PhraseRow> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({i + 1, 1 + i / 20, QStringLiteral("Name %1").arg(i),
                        QStringLiteral("Phrase %1").arg(i)});

    // The inner widget starts 2000 pixels high. Building must resize it to 60 boxes × 40 = 2400,
    // with each box 185 wide at y = i × 40. The scroll bar's maximum is then 2400 minus the
    // viewport height.
    QScrollArea area;
    area.resize(210, 420);
    auto* inner = new QWidget;
    inner->resize(185, 2000);
    area.setWidget(inner);
    std::vector<QString> inserted;
    Main::BuildPhraseBoxes(inner, rows, [&](const QString& p) { inserted.push_back(p); });
    area.show();
    // The window is activated and the test waits for it, so the clicks and key presses below reach
    // the boxes and focus can move.
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    const auto boxes = Boxes(inner);
    ASSERT_EQ(boxes.size(), 60u);
    EXPECT_EQ(Main::PhraseBoxMap().size(), 60u);
    EXPECT_EQ(inner->height(), 60 * 40);
    const QPlainTextEdit* last = boxes.back();
    EXPECT_EQ(last->geometry(), QRect(0, 59 * 40, 185, 40));
    // The 60th box can be scrolled into view, below the old 2000-pixel limit.
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 60 * 40 - area.viewport()->height());
    EXPECT_EQ(boxes[0]->toPlainText(), "Name 0");
    // Box 0 is in the first category, so it gets colour index 1. Box 20 is the first of the second
    // category and gets index 2.
    EXPECT_EQ(boxes[0]->palette().color(QPalette::Base), QColor(0xE0, 0xF3, 0xB0));
    EXPECT_EQ(boxes[20]->palette().color(QPalette::Base), QColor(0xBF, 0xD5, 0xE8));

    // Each click inserts, the focus in the box or not; Tab passes on to the next box without a
    // word, where Space or Return inserts; other keys insert nothing.
    QTest::mouseClick(boxes[3]->viewport(), Qt::LeftButton);
    QTest::mouseClick(boxes[3]->viewport(), Qt::LeftButton);
    QTest::keyClick(boxes[3], Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), boxes[4]);
    QTest::keyClick(boxes[4], Qt::Key_Space);
    QTest::keyClick(boxes[4], Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), boxes[3]);
    QTest::keyClick(boxes[3], Qt::Key_Return);
    QTest::keyClick(boxes[3], Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(boxes[3], Qt::Key_X);
    area.ensureWidgetVisible(boxes[59]);
    QTest::mouseClick(boxes[59]->viewport(), Qt::LeftButton);
    // Tracing the events gives the list: two clicks on box 3 add "Phrase 3" twice, and Tab to box
    // 4 adds nothing. Space there adds "Phrase 4", Backtab adds nothing, and Return on box 3 adds
    // "Phrase 3". Ctrl+Space and X add nothing. The click on box 59, once scrolled into view, adds
    // "Phrase 59".
    EXPECT_EQ(inserted,
              (std::vector<QString>{"Phrase 3", "Phrase 3", "Phrase 4", "Phrase 3", "Phrase 59"}));

    // Rebuilding frees the old boxes.
    settings.DisplayPhraseNames = 0;
    // This rebuild uses two rows, an empty callback and names switched off, so the boxes show the
    // phrase text. The map shrinks to 2 entries and the inner height to 2 × 40 = 80.
    Main::BuildPhraseBoxes(inner, {rows[0], rows[1]}, {});
    const auto rebuilt = Boxes(inner);
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(rebuilt[1]->toPlainText(), "Phrase 1");
    EXPECT_EQ(Main::PhraseBoxMap().size(), 2u);
    EXPECT_EQ(inner->height(), 80);
}

TEST_F(PhraseTest, EveryAtAtBecomesThePersonWord)
{
    struct Case {
        const char* language;
        int clientNaming;
        const char* expected;
    };
    const Case cases[] = {
        {"EN", 1, "The client told the client's story."},
        {"EN", 0, "The patient told the patient's story."},
        {"DE", 1, "The Klient told the Klient's story."},
        {"DE", 0, "The Patient told the Patient's story."},
    };
    // Each language and naming choice is loaded before the call, and every "@@" is replaced,
    // including the one directly before "'s".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        settings.Language = c.language;
        settings.UseClientNaming = c.clientNaming;
        Languages::LoadLanguage();
        EXPECT_EQ(Main::ReplacePersonWord("The @@ told the @@'s story."), c.expected);
    }
    // Text without "@@" comes back unchanged.
    EXPECT_EQ(Main::ReplacePersonWord("no word"), "no word");
}

TEST_F(PhraseTest, PhrasesAndTheSignatureAreAppendedAtTheEnd)
{
    settings.UseClientNaming = 1;
    // A phrase is appended with "@@" replaced and one "\n" after it, and nothing is put in front
    // of it. So " more" after "open line" keeps its own leading space.
    QString notes = Main::NotesWithPhrase("", "One @@.");
    notes = Main::NotesWithPhrase(notes, "Two.");
    EXPECT_EQ(notes, "One client.\nTwo.\n");
    EXPECT_EQ(Main::NotesWithPhrase("open line", " more"), "open line more\n");
    // The signature is the notes, then "\n\n", then the three lines joined by "\n", with empty
    // lines kept and no trailing break. For "Notes", "A", "" and "C" that is "Notes\n\nA\n\nC".
    // With everything empty, only the 2+1+1 = 4 breaks are left.
    EXPECT_EQ(Main::NotesWithSignature("Notes", "A", "", "C"), "Notes\n\nA\n\nC");
    EXPECT_EQ(Main::NotesWithSignature("", "", "", ""), "\n\n\n\n");
}

TEST_F(PhraseTest, SignatureLinesComeFromTheTherapistRow)
{
    const int64_t full =
        Seed::Therapist("Tom", "Grau").Signature("Tom Grau", "Therapist", "Town").Add();
    const int64_t empty = Seed::Therapist("Uma", "Hahn").Add();
    QString lines[3];
    // A therapist with no signature, and the unknown ID 999, both still return true. They fill the
    // lines with empty text and show no box.
    ASSERT_TRUE(Main::ReadSignatureLines(full, lines));
    EXPECT_EQ(lines[0], "Tom Grau");
    EXPECT_EQ(lines[1], "Therapist");
    EXPECT_EQ(lines[2], "Town");
    ASSERT_TRUE(Main::ReadSignatureLines(empty, lines));
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "");
    ASSERT_TRUE(Main::ReadSignatureLines(999, lines));
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(PhraseTest, TheClipboardCopyConfirmsRefusesOrReportsItsFailure)
{
    desktop->clipboard = "held";
    // Notes of whitespace only are refused with an information box, and the clipboard keeps its
    // earlier text. Other notes are copied exactly as given, surrounding whitespace included. A
    // failing clipboard gives a warning box with the Warning icon.
    Main::CopyTextToClipboard("   ");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");
    EXPECT_EQ(desktop->boxes[0].text, "No notes to copy");
    EXPECT_EQ(desktop->clipboard, "held");

    Main::CopyTextToClipboard(" notes\n");
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[1].text, "Notes have been copied to the clipboard");
    EXPECT_EQ(desktop->clipboard, " notes\n");

    desktop->clipboardFails = true;
    Main::CopyTextToClipboard("other");
    ASSERT_EQ(desktop->boxes.size(), 3u);
    EXPECT_EQ(desktop->boxes[2].title, "Warning");
    EXPECT_EQ(desktop->boxes[2].icon, Platform::Icon::Warning);
    EXPECT_EQ(desktop->boxes[2].text, "The notes could not be copied to the clipboard.");
}
