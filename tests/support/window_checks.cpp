/*
 * Checks a shown window for faults a user would see: texts cut short, controls drawing over each
 * other, fonts other than the program's, and labels too far from a check box without text.
 * LayoutFaults runs the overlap and label checks on the page shown and, through TurnTabPages, on
 * every tab page, then joins all results with prefixes and without repeats. HelpPageFaults checks
 * a help page's language mark, links, title and length. Only widgets whose window() is the window
 * itself are judged.
 */
#include "support/window_checks.h"

#include "support/file_bytes.h"
#include "support/window_driver.h"

#include "foundation/ui/lib_widgets.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

#include <algorithm>

namespace TestSupport {

namespace {

using Driver = WindowDriver;

// The window and the widgets in it that are its own, not those of a window it holds.
QList<QWidget*> OwnWidgets(QWidget* window)
{
    // The window itself is included, so its own font is checked too. Widgets of a dialog or popup
    // parented inside it belong to that other window and are left out.
    QList<QWidget*> own{window};
    for (QWidget* widget : Driver::Inside(window))
        if (widget->window() == window)
            own << widget;
    return own;
}

QString Shown(QString text)
{
    // Removes every ampersand, so "&Save" is measured as "Save".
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
    // A hidden page of a QStackedWidget does not count as hidden on purpose; any other hidden
    // widget on the way up to the window does.
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return true;
    return false;
}

// The controls a user sees, not the inner parts of a list, box or tab bar.
bool IsControl(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    // Children of scroll areas, combo boxes, spin boxes and tab bars are inner parts of those
    // widgets, so they are not compared as controls of their own.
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
    // Labels with a pixmap, no text, wrapping or rich text keep their whole geometry, since only a
    // plain text's extent is measured here.
    if (!label || !label->pixmap().isNull() || label->text().isEmpty() || label->wordWrap() ||
        Qt::mightBeRichText(label->text()))
        return w->geometry();
    const QRect text =
        QFontMetrics(label->font())
            .boundingRect(label->contentsRect(), int(label->alignment()), Shown(label->text()));
    // The text rectangle is in the label's own coordinates; moving it by the label's position and
    // clipping it to the geometry puts it in the parent's coordinates, where Overlaps compares it.
    return text.translated(label->pos()) & label->geometry();
}

QString Where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void TurnTabPages(QWidget* window, const std::function<void()>& visit, Pages pages)
{
    for (QTabWidget* tabs : Driver::Inside<QTabWidget>(window)) {
        // Pages::Reachable skips panels the user cannot see and disabled tabs; otherwise every
        // page is turned.
        if (pages == Pages::Reachable && !tabs->isVisibleTo(window))
            continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (pages == Pages::Reachable && !tabs->isTabEnabled(page))
                continue;
            tabs->setCurrentIndex(page);
            // Processing events after each switch lets the new page lay out and show before visit
            // measures it.
            QApplication::processEvents();
            visit();
        }
        // The page shown before is restored, so later checks see the window as it was.
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
}

// The room left beside a text is the least any style leaves (button frame, box arrow, check
// mark).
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
            // An icon adds its width plus 4 for the gap before the text; the 8 taken off the
            // button's width stands for its frame.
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
            // An editable box shows its text in a line edit of its own, which is checked on its
            // own; a combo inside another combo is part of that one.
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
                // The fault is reported under the view that holds the header; 4 pixels are kept
                // for the section's margin.
                check(header->parentWidget(), text, WidestLine(metrics, text) + 4,
                      header->sectionSize(section));
            }
        } else if (auto* bar = qobject_cast<QTabBar*>(control)) {
            // A panel's tabs lie side by side within it, none cut by the scroll arrows.
            auto* panel = qobject_cast<QTabWidget*>(bar->parentWidget());
            if (!panel)
                continue;
            QStringList texts;
            int needed = 0;
            for (int tab = 0; tab < bar->count(); ++tab) {
                texts << Shown(bar->tabText(tab));
                needed += bar->tabRect(tab).width();
            }
            // The tab widths, added up, must fit between the bar's left edge and the panel's right
            // edge. Three tabs of 80 pixels need 240, so a panel 230 wide with its bar at x 0 is
            // reported.
            check(panel, texts.join(QStringLiteral(" | ")), needed, panel->width() - bar->x());
        }
    }
    return cut;
}

QStringList Overlaps(QWidget* window)
{
    QStringList overlaps;
    for (QWidget* parent : OwnWidgets(window)) {
        if (!parent->isVisible())
            continue;
        QList<QWidget*> controls;
        for (QWidget* child : Driver::Inside(parent, {}, true))
            if (!child->isHidden() && !child->isWindow() && IsControl(child))
                controls << child;
        // Each pair is compared once, j always after i; widgets that are windows of their own are
        // already left out.
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                if (DrawnRect(controls[i]).intersects(DrawnRect(controls[j])))
                    overlaps << QStringLiteral("%1 %2 and %3 %4")
                                    .arg(controls[i]->objectName(), Where(DrawnRect(controls[i])),
                                         controls[j]->objectName(), Where(DrawnRect(controls[j])));
    }
    return overlaps;
}

QStringList ForeignFonts(QWidget* window)
{
    // The family the desktop draws the program's font in: Arial itself, or its nearest.
    const QString chosen = QFontInfo(Lib::FontNormal()).family();
    QStringList foreign;
    for (QWidget* control : OwnWidgets(window)) {
        const QString family = QFontInfo(control->font()).family();
        // Both sides are the family the desktop actually draws, so a control is reported only when
        // its drawn family differs from the program font's.
        if (family != chosen)
            foreign << control->objectName() + QStringLiteral(": ") + family;
    }
    return foreign;
}

QStringList FarTickLabels(QWidget* window)
{
    constexpr int MostApart = 10;
    QStringList far;
    for (QCheckBox* tick : Driver::Inside<QCheckBox>(window)) {
        if (tick->window() != window || !tick->text().isEmpty() || HiddenByTheWindow(tick, window))
            continue;
        const QRect t = tick->geometry();
        const int tickEnd = t.x() + t.width();
        for (QLabel* label : Driver::Inside<QLabel>(tick->parentWidget(), {}, true)) {
            const QRect l = label->geometry();
            // A label is beside the tick when its box starts between one pixel before the tick's
            // end and 10 pixels past it, and the two overlap vertically. Its drawn text is then
            // measured: with the tick ending at 20, a box at 25 whose right-aligned text starts at
            // 60 is reported as 40 apart.
            const bool beside = l.x() >= tickEnd - 1 && l.x() <= tickEnd + MostApart &&
                                l.y() < t.y() + t.height() && t.y() < l.y() + l.height();
            if (!beside || label->isHidden() || label->text().isEmpty())
                continue;
            const int apart = DrawnRect(label).x() - tickEnd;
            if (apart > MostApart)
                far << QStringLiteral("%1 begins %2 pixels from its tick %3")
                           .arg(label->objectName())
                           .arg(apart)
                           .arg(tick->objectName());
        }
    }
    return far;
}

QStringList LayoutFaults(QWidget* window)
{
    // Showing the window and processing events first gives every widget its final geometry before
    // anything is measured.
    window->show();
    QApplication::processEvents();
    QStringList overlaps = Overlaps(window);
    QStringList far = FarTickLabels(window);
    TurnTabPages(window, [&] {
        overlaps << Overlaps(window);
        far << FarTickLabels(window);
    });
    // Widgets outside the tab panels are checked again on every page turned, so their faults would
    // otherwise repeat.
    overlaps.removeDuplicates();
    for (QString& overlap : overlaps)
        overlap.prepend(QStringLiteral("overlapping: "));
    far.removeDuplicates();
    for (QString& label : far)
        label.prepend(QStringLiteral("tick label: "));
    // Cut texts and foreign fonts are checked only on the page shown, after the tabs are turned
    // back.
    return CutTexts(window) + overlaps + ForeignFonts(window) + far;
}

QStringList HelpPageFaults(const QString& page, const QString& language)
{
    if (!QFileInfo::exists(page))
        return {page + QStringLiteral(": missing")};
    QStringList faults;
    const QString html = QString::fromUtf8(ReadBytes(page));
    // The language is expected in lower case within single quotes, as <html lang='de'> for "DE".
    if (!html.contains(QStringLiteral("<html lang='%1'>").arg(language.toLower())))
        faults << page + QStringLiteral(": not marked as ") + language;
    // Links within the guide lead to pages that exist.
    static const QRegularExpression link(QStringLiteral("href='([^':]+)'"));
    // The pattern takes single-quoted href targets without a colon, so links with a scheme are
    // skipped; each target is resolved against the page's own folder.
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (!QFileInfo::exists(QFileInfo(page).dir().filePath(target)))
            faults << page + QStringLiteral(": a link to the missing ") + target;
    }
    QTextDocument document;
    document.setHtml(html);
    if (document.metaInformation(QTextDocument::DocumentTitle).isEmpty())
        faults << page + QStringLiteral(": no title");
    const qsizetype size = document.toPlainText().size();
    // A page with 200 or fewer characters of plain text is reported.
    if (size <= 200)
        faults << page + QStringLiteral(": %1 characters of text, not more than 200").arg(size);
    return faults;
}

} // namespace TestSupport
