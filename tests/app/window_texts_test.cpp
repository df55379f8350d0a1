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

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace {

namespace Seed = TestSupport::Seed;
using Driver = TestSupport::WindowDriver;

QString Shown(QString text)
{
    return text.remove(QLatin1Char('&'));
}

int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool InsideCombo(const QWidget* control)
{
    for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

// A control the window hid on purpose is not checked; the pages of a tab panel are.
bool HiddenByTheWindow(const QWidget* control, const QWidget* window)
{
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return true;
    return false;
}

// What does not fit, one line per text: "control: 'text' needs N of M pixels"; the room left
// beside a text is the least any style leaves (button frame, box arrow, check mark).
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    const auto check = [&cut](const QWidget* control, const QString& text, int needed, int room) {
        if (!text.isEmpty() && needed > room)
            cut << QStringLiteral("%1: '%2' needs %3 of %4 pixels")
                       .arg(control->objectName(), text)
                       .arg(needed)
                       .arg(room);
    };
    for (QWidget* control : Driver::Inside(window)) {
        if (control->window() != window || HiddenByTheWindow(control, window))
            continue;
        const QFontMetrics metrics(control->font());
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            check(control, Shown(button->text()),
                  metrics.horizontalAdvance(Shown(button->text())) + icon, button->width() - 8);
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            const QString text = Shown(static_cast<QAbstractButton*>(control)->text());
            check(control, text, metrics.horizontalAdvance(text) + 16, control->width());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            if (label->wordWrap() || !label->pixmap().isNull() ||
                Qt::mightBeRichText(label->text()))
                continue;
            check(control, label->text(), WidestLine(metrics, Shown(label->text())),
                  label->contentsRect().width());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (combo->isEditable() || InsideCombo(combo))
                continue;
            check(control, combo->currentText(), metrics.horizontalAdvance(combo->currentText()),
                  combo->width() - 20);
        } else if (auto* box = qobject_cast<QAbstractSpinBox*>(control)) {
            const QString text = box->text(); // what its line edit displays
            check(control, text, metrics.horizontalAdvance(text), box->width() - 20);
        } else if (auto* header = qobject_cast<QHeaderView*>(control)) {
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
                    continue;
                const QString text =
                    header->model()->headerData(section, header->orientation()).toString();
                check(header->parentWidget(), text, WidestLine(metrics, text) + 4,
                      header->sectionSize(section));
            }
        }
    }
    return cut;
}

// The controls a user sees, not the inner parts of a list, box or tab bar.
bool IsControl(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QAbstractScrollArea*>(parent) ||
        qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QTabBar*>(parent))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

// Where a control draws in its parent: a label only its text (its box may reach under its
// neighbours without harm).
QRect DrawnRect(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || !label->pixmap().isNull() || label->text().isEmpty() || label->wordWrap() ||
        Qt::mightBeRichText(label->text()))
        return w->geometry();
    const QRect text =
        QFontMetrics(label->font())
            .boundingRect(label->contentsRect(), int(label->alignment()), Shown(label->text()));
    return text.translated(label->pos()) & label->geometry();
}

QString Where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controls of one parent that draw over each other, one line per pair.
QStringList Overlaps(QWidget* window)
{
    QStringList overlaps;
    QList<QWidget*> parents = Driver::Inside(window);
    parents.prepend(window);
    for (QWidget* parent : parents) {
        if (parent->window() != window || !parent->isVisible())
            continue;
        QList<QWidget*> controls;
        for (QWidget* child : Driver::Inside(parent, {}, true))
            if (!child->isHidden() && !child->isWindow() && IsControl(child))
                controls << child;
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                if (DrawnRect(controls[i]).intersects(DrawnRect(controls[j])))
                    overlaps << QStringLiteral("%1 %2 and %3 %4")
                                    .arg(controls[i]->objectName(), Where(DrawnRect(controls[i])),
                                         controls[j]->objectName(), Where(DrawnRect(controls[j])));
    }
    return overlaps;
}

// Controls whose font is not the program's Arial (Liberation Sans on this desktop).
QStringList ForeignFonts(QWidget* window)
{
    QStringList foreign;
    QList<QWidget*> controls = Driver::Inside(window);
    controls.prepend(window);
    for (QWidget* control : controls) {
        if (control->window() != window)
            continue;
        const QString family = QFontInfo(control->font()).family();
        if (family != QLatin1String("Liberation Sans"))
            foreign << control->objectName() + QStringLiteral(": ") + family;
    }
    return foreign;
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
        window->show();
        QApplication::processEvents();
        const QStringList cut = CutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << name << " (" << GetParam() << "):\n  "
                                   << cut.join(QStringLiteral("\n  ")).toStdString();
        // Every page of a tab panel as the user turns to it.
        QStringList overlaps = Overlaps(window);
        EveryWindow::TurnTabPages(window, [&] { overlaps << Overlaps(window); });
        overlaps.removeDuplicates();
        EXPECT_TRUE(overlaps.isEmpty()) << name << " (" << GetParam() << ") overlapping:\n  "
                                        << overlaps.join(QStringLiteral("\n  ")).toStdString();
        const QStringList fonts = ForeignFonts(window);
        EXPECT_TRUE(fonts.isEmpty()) << name << " (" << GetParam() << "):\n  "
                                     << fonts.join(QStringLiteral("\n  ")).toStdString();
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
    EXPECT_TRUE(CutTexts(Main::Ui().window).filter(QStringLiteral("SessionTypeCombo")).isEmpty())
        << CutTexts(Main::Ui().window).join(QStringLiteral("\n")).toStdString();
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
