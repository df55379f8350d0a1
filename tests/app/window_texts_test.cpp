// Every window's texts fit their controls in English and German, in the program's fonts; a
// list cell that cuts its text shows it whole as its tooltip.
#include "app/every_window.h"

#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_select.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"
#include "main/window_table.h"
#include "support/window_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

namespace {

namespace Seed = TestSupport::Seed;
using Driver = TestSupport::WindowDriver;

QString Shown(QString text)
{
    return text.remove(QLatin1Char('&'));
}

class WindowTexts : public EveryWindow::Test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EveryWindow::Test::SetUp();
        OpenMainWindowOnRecords(GetParam());
    }

    static void Expect(QWidget* window, const char* name)
    {
        ASSERT_NE(window, nullptr) << name;
        // Every page of a tab panel as the user turns to it.
        const QStringList faults = TestSupport::LayoutFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << name << " (" << GetParam() << "):\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
};

TEST_P(WindowTexts, EveryCaptionFitsItsControlInTheProgramsFont)
{
    EveryWindow::Visit(desktop, QDate(2024, 3, 15), [](QWidget* window, const std::string& name) {
        Expect(window, name.c_str());
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts, ::testing::Values("EN", "DE"));

class TextsThatFit : public WindowTexts {};

// The language switch shrinks a caption that no longer fits and gives the font back when it
// fits again; a drop-down refits when its entries change.
TEST_P(TextsThatFit, FontsFollowTheTextsTheyShow)
{
    QPushButton* clipboard = Find<QPushButton>("ClipboardButton");
    ASSERT_NE(clipboard, nullptr);
    const QFont normal = Lib::FontNormal();
    const auto fits = [](QPushButton* button) {
        return QFontMetrics(button->font()).horizontalAdvance(Shown(button->text())) <=
               button->width() - 8;
    };
    Main::SwitchLanguage(QStringLiteral("DE"));
    EXPECT_EQ(clipboard->text(), "Zwischenablage");
    EXPECT_TRUE(fits(clipboard));
    EXPECT_LT(clipboard->font().pointSizeF(), normal.pointSizeF());
    EXPECT_GE(clipboard->font().pointSizeF(), 7.0);
    Main::SwitchLanguage(QStringLiteral("EN"));
    EXPECT_TRUE(fits(clipboard));
    EXPECT_EQ(clipboard->font().pointSizeF(), normal.pointSizeF());

    // A long session type arrives after the window was built (the window speaks English now)
    // and is shown the way a record shows it, without a signal of the box.
    const int64_t family = Seed::SessionType("Family counselling session").Order(2).Add();
    Main::LoadSessionTypeCombo();
    auto* types = Find<QComboBox>("SessionTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_TRUE(Lib::SelectItemByData(types, family));
    types->repaint();
    EXPECT_TRUE(TestSupport::CutTexts(Main::Ui().window)
                    .filter(QStringLiteral("SessionTypeCombo"))
                    .isEmpty())
        << TestSupport::CutTexts(Main::Ui().window).join(QStringLiteral("\n")).toStdString();
    EXPECT_LT(types->font().pointSizeF(), Lib::FontBold().pointSizeF());
}

TEST_P(TextsThatFit, ACutListCellShowsItsWholeTextAsTooltip)
{
    const QString name = QStringLiteral("Tuesday afternoon group session for the whole family");
    Seed::Template(name, Seed::SessionType("Group").Order(2).Language(GetParam()).Add())
        .Start(600)
        .Duration(90)
        .Add();
    Main::OpenTemplatePicker(false);
    QTreeWidget* grid = Main::TemplateGrid();
    ASSERT_NE(grid, nullptr);
    QApplication::processEvents();
    const auto tipAt = [grid](int row, int column) {
        QToolTip::hideText();
        QApplication::processEvents();
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QHelpEvent event(QEvent::ToolTip, cell.center(),
                         grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Rows by name: "Monday", then the long one.
    ASSERT_EQ(grid->topLevelItem(1)->text(1), name);
    EXPECT_EQ(tipAt(0, 1), QString());
    EXPECT_EQ(tipAt(1, 1), name);
}

// A field filled by the program shows the start of a text too long for it, as it did when
// the window opened, whichever record it shows.
TEST_P(TextsThatFit, AFilledFieldShowsTheStartOfItsText)
{
    Seed::Therapist("Maximiliane", "Schwarzenberger-Lindqvist").Add();
    Seed::Therapist("Bartholomew", "Featherstonehaugh-Montgomery").Add();
    Therapists::OpenForm_Therapists();
    Driver therapists(desktop);
    QWidget* window = therapists.AttachWindow(Windows::Therapists);
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    auto* last = therapists.Find<QLineEdit>("LastNameField");
    ASSERT_NE(last, nullptr);
    QStringList seen;
    for (int step = 0; step < 5; ++step) {
        last->repaint();
        seen << last->text();
        if (QFontMetrics(last->font()).horizontalAdvance(last->text()) > last->width()) {
            EXPECT_EQ(last->cursorPosition(), 0) << last->text().toStdString();
        }
        therapists.Press("NextButton");
        QApplication::processEvents();
    }
    // Both long names were among the records shown.
    EXPECT_GE(seen.filter(QStringLiteral("-")).size(), 2) << seen.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsThatFit, ::testing::Values("EN", "DE"));

} // namespace
