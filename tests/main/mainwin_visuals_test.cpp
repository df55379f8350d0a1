// What the user sees of the main window's lists and locked form: selections readable without
// the focus, alternating row colours actually drawn, rows of one line, browse mode readable.
#include "mainwin_fixture.h"
#include "support/seed.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>

#include <cstdlib>

using namespace MainWindowTesting;

namespace {

// Blue is the background the tests expect on the first and third rows of a list, and White the one
// on the second. Both are compared with exact equality, so the program must paint these very
// values.
const QColor Blue(0xE6, 0xF0, 0xFA);
const QColor White(Qt::white);

// Near sums the absolute differences of the three channels and accepts a total below 40. For
// example, (230,240,250) against (220,235,250) gives 10+5+0=15, which counts as near. Text is
// antialiased, so an exact match would miss its edge pixels.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
}

// True when some pixel of the area is close to colour (text drawn in it).
bool AreaHasColour(const QImage& image, const QRect& area, const QColor& colour)
{
    // Both loops include bottom() and right(), which for a QRect are the last pixel rows and
    // columns inside it. The scan stops at the first near pixel, and an empty area yields false.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(image.pixelColor(x, y), colour))
                return true;
    return false;
}

class MainVisualsTest : public MainWindowTest {
protected:
    // These are the IDs returned by the seeding in SetUp. Both sessions held by each client give
    // every client a history to list.
    int64_t anna = 0, carl = 0, tom = 0;

    // The first session has both clients. Its notes have leading spaces, a "\n" break, a "\r\n"
    // break and trailing blank lines, which the one-line test needs. The window is shown and
    // pending events processed before any test grabs pixels, so the views are laid out and
    // painted.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        using namespace TestSupport::Seed;
        const int64_t type = SessionType("Individual").Order(1).Add();
        anna = Client("Anna", "Zeller").Fee1(12345).Add();
        carl = Client("Carl", "Dahl").Fee1(8000).Add();
        tom = Therapist("Tom", "Wood").Add();
        Session("2020-03-01", 9 * 60, 10 * 60, type)
            .Client(anna, 12345)
            .Client(carl, 8000)
            .Therapist(tom)
            .Notes("  First line\nsecond line\r\nthird line\n\n")
            .Add();
        Session("2020-03-02", 10 * 60, 11 * 60, type)
            .Client(carl, 8000)
            .Therapist(tom)
            .Notes("Short")
            .Add();
        Session("2020-03-03", 11 * 60, 12 * 60, type)
            .Client(anna, 12345)
            .Therapist(tom)
            .Notes("Third")
            .Add();
        OpenMainWindow();
        Main::Ui().window->show();
        Process();
    }

    // The colour drawn two pixels inside the cell's left edge (left of any text).
    static QColor CellColour(QAbstractItemView* view, const QModelIndex& index)
    {
        // The viewport is grabbed afresh on each call, so the colour reflects the selection at
        // that moment. It is sampled two pixels in from the left edge at mid-height.
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(index);
        return image.pixelColor(cell.left() + 2, cell.center().y());
    }
    static bool CellHasColour(QAbstractItemView* view, const QModelIndex& index,
                              const QColor& colour)
    {
        // The cell is shrunk by one pixel on each side, so a border shared with a neighbour cell
        // cannot count as a match.
        return AreaHasColour(view->viewport()->grab().toImage(),
                             view->visualRect(index).adjusted(1, 1, -1, -1), colour);
    }
};

// The list's own selection and current index are cleared first, so the three rows show their plain
// alternating backgrounds of Blue, White and Blue.
TEST_F(MainVisualsTest, SessionListRowsAlternateAndTheSelectionShowsWithoutTheFocus)
{
    QTreeView* list = Main::Ui().SessionList;
    QAbstractItemModel* model = Main::Ui().SessionModel;
    // Tab 1 of MainPanel is made current so the session list is on screen and gets painted.
    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    Process();
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    EXPECT_EQ(CellColour(list, model->index(0, Main::ColStartTime)), Blue);
    EXPECT_EQ(CellColour(list, model->index(1, Main::ColStartTime)), White);
    EXPECT_EQ(CellColour(list, model->index(2, Main::ColStartTime)), Blue);

    // The focus then moves to RecordCountField, leaving the list unfocused. The selected row must
    // still be painted with the Active highlight, not an Inactive one. The ASSERT_NE guards the
    // text check: equal colours would make it meaningless. Row 0 must keep its Blue background.
    SelectListRow(1);
    Find<QLineEdit>("RecordCountField")->setFocus();
    Process();
    ASSERT_FALSE(list->hasFocus());
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlighted = list->palette().color(QPalette::Active, QPalette::HighlightedText);
    ASSERT_NE(highlight, highlighted);
    const QModelIndex selected = model->index(1, Main::ColDate);
    EXPECT_EQ(CellColour(list, selected), highlight);
    EXPECT_TRUE(CellHasColour(list, selected, highlighted));
    EXPECT_EQ(CellColour(list, model->index(0, Main::ColStartTime)), Blue);
}

TEST_F(MainVisualsTest, EverySessionRowIsOneLineWithTheFullNotesAsTooltip)
{
    QTreeView* list = Main::Ui().SessionList;
    const QModelIndex notes = Main::Ui().SessionModel->index(0, Main::ColNotes);
    // In the display role the outer whitespace is trimmed, and each "\n" or "\r\n" inside becomes
    // one space. The tooltip keeps the inner breaks exactly as stored, including "\r\n", but loses
    // the outer spaces and trailing blank lines.
    EXPECT_EQ(notes.data().toString(), "First line second line third line");
    EXPECT_EQ(notes.data(Qt::ToolTipRole).toString(), "First line\nsecond line\r\nthird line");
    // Each row's height must be at least one line spacing and below two. This holds even for row
    // 0, whose notes span three lines.
    const int line = list->fontMetrics().lineSpacing();
    for (int row = 0; row < 3; ++row) {
        const int height = list->visualRect(Main::Ui().SessionModel->index(row, 0)).height();
        EXPECT_GE(height, line) << row;
        EXPECT_LT(height, 2 * line) << row;
    }
}

TEST_F(MainVisualsTest, ClientGridSelectionIsReadableInBrowseMode)
{
    auto* grid = Find<QTreeWidget>("ClientGrid");
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    // A disabled grid must still show the alternating backgrounds, and its selection in the Active
    // highlight colours, checked below.
    ASSERT_FALSE(grid->isEnabled()); // browse mode locks the form
    grid->clearSelection();
    Process();
    const QModelIndex first = grid->model()->index(0, 0);
    const QModelIndex second = grid->model()->index(1, 0);
    EXPECT_EQ(CellColour(grid, first), Blue);
    EXPECT_EQ(CellColour(grid, second), White);

    SelectRow(grid, 0);
    Process();
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor highlighted = grid->palette().color(QPalette::Active, QPalette::HighlightedText);
    EXPECT_EQ(CellColour(grid, first), highlight);
    // The highlighted text colour is looked for in column 1 of the selected row. The unselected
    // second row must keep White.
    EXPECT_TRUE(CellHasColour(grid, grid->model()->index(0, 1), highlighted));
    EXPECT_EQ(CellColour(grid, second), White);
}

TEST_F(MainVisualsTest, BrowseModeKeepsTheNotesReadOnlyInTheNormalTextColour)
{
    auto* notes = Find<QTextEdit>("NotesEditor");
    // In browse mode the notes editor is both read-only and disabled. Its palette maps Disabled
    // text to the Active text colour, and the grab confirms that text in that colour is actually
    // drawn.
    EXPECT_TRUE(notes->isReadOnly());
    EXPECT_FALSE(notes->isEnabled());
    const QPalette palette = notes->palette();
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text),
              palette.color(QPalette::Active, QPalette::Text));
    const QImage image = notes->grab().toImage();
    EXPECT_TRUE(
        AreaHasColour(image, image.rect(), palette.color(QPalette::Active, QPalette::Text)));
    // The duration list must show up to 20 entries before it scrolls.
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->maxVisibleItems(), 20);
}

} // namespace
