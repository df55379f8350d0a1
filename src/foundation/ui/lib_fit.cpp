// Texts that fit their controls: a smaller font where a text is wider than its control, the
// whole text as the tooltip of a list cell that cuts it.
#include "foundation/ui/lib_widgets.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace Lib {

namespace {

// With PointStep an 11 pt font can shrink eight times, 10.5 down to 7.0, and no lower.
constexpr double SmallestPointSize = 7.0;
constexpr double PointStep = 0.5;

// Kept on each control: the font before fitting, the font fitting set, and whether filters were
// installed (set once).
const char* const DesignFontProperty = "LibDesignFont";
const char* const FittedFontProperty = "LibFittedFont";
const char* const HookedProperty = "LibFitHooked";

QFont Arial(int pointSize, bool bold)
{
    return QFont(QStringLiteral("Arial"), pointSize, bold ? QFont::Bold : QFont::Normal);
}

// The text as drawn: "&Save" shows "Save", "&&" one "&".
QString WithoutMnemonic(const QString& text)
{
    // "&Save" gives "Save" and "a&&b" gives "a&b"; a lone "&" at the end has nothing after it and
    // is kept.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Each line is measured on its own, so "ab\nabcd" needs the width of "abcd".
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool Fits(const TextRoom& room)
{
    // A text exactly as wide as its room fits.
    return room.needed <= room.available;
}

std::optional<TextRoom> PushButtonRoom(const QPushButton* button, const QFont& font)
{
    const QString text = WithoutMnemonic(button->text());
    // A button without text gives no room, so FitControl gives it back its design font.
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    // The default button's extra frame is only counted when the option says it is one.
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    // The style's frame and margins around the contents (a text-less option has no minimum).
    const int frame = button->style()
                          ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), button)
                          .width();
    int needed = QFontMetrics(font).horizontalAdvance(text);
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    // The icon and a 4 px gap take part of the width, and the room is what is left of the button
    // once the style's frame is taken off.
    return TextRoom{needed, button->width() - frame};
}

std::optional<TextRoom> CheckRoom(const QAbstractButton* button, const QFont& font, bool radio)
{
    const QString text = WithoutMnemonic(button->text());
    if (text.isEmpty())
        return std::nullopt;
    const QStyle* style = button->style();
    const int indicator =
        style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                           nullptr, button) +
        style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                 : QStyle::PM_CheckBoxLabelSpacing,
                           nullptr, button);
    // The indicator and its spacing, plus 2 px, are added to the text; the room is the whole
    // button width.
    return TextRoom{QFontMetrics(font).horizontalAdvance(text) + indicator + 2, button->width()};
}

std::optional<TextRoom> LabelRoom(const QLabel* label, const QFont& font)
{
    const QString text = label->text();
    // Labels showing a pixmap or rich text are never fitted.
    if (text.isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return std::nullopt;
    const QFontMetrics metrics(font);
    // The margin is taken off every side of the contents rect, then the indent off the left side
    // only.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    if (label->indent() > 0)
        room.adjust(label->indent(), 0, 0, 0);
    if (label->wordWrap()) {
        // The tall rectangle leaves the height free, so the text's height after wrapping at the
        // room's width comes out.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
        // A word longer than the line is cut too.
        if (needed.width() > room.width())
            return TextRoom{needed.width(), room.width()};
        // A wrapped label that needs no more width is judged by the height it needs against the
        // height it has.
        return TextRoom{needed.height(), room.height()};
    }
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // Unwrapped lines that overflow the height are judged by height; otherwise the widest line
    // decides.
    if (lines > 1 && lines * metrics.lineSpacing() > room.height())
        return TextRoom{lines * metrics.lineSpacing(), room.height()};
    return TextRoom{WidestLine(metrics, WithoutMnemonic(text)), room.width()};
}

// The entry the box shows; the open list is as wide as its longest entry.
std::optional<TextRoom> ComboRoom(const QComboBox* combo, const QFont& font)
{
    // Editable combos, or those with nothing chosen or empty text, keep their font.
    if (combo->isEditable() || combo->currentIndex() < 0 || combo->currentText().isEmpty())
        return std::nullopt;
    int needed = QFontMetrics(font).horizontalAdvance(combo->currentText());
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        needed += combo->iconSize().width() + 4;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // The width of the style's edit field, less 2 px.
    return TextRoom{needed, field.width() - 2};
}

// A date, time or number box shows its text in its own line edit.
std::optional<TextRoom> SpinRoom(const QAbstractSpinBox* box, const QFont& font)
{
    const auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (!edit || edit->displayText().isEmpty())
        return std::nullopt;
    const QMargins margins = edit->textMargins();
    // A line edit keeps two pixels free on either side of its text.
    return TextRoom{QFontMetrics(font).horizontalAdvance(edit->displayText()),
                    edit->contentsRect().width() - margins.left() - margins.right() - 4};
}

std::optional<TextRoom> LineEditRoom(const QLineEdit* edit, const QFont& font)
{
    // Only read-only line edits are fitted; a field the user types in keeps its font.
    if (!edit->isReadOnly() || edit->displayText().isEmpty())
        return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect field = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The style's contents rect, less the text margins and 2 px on each side.
    return TextRoom{QFontMetrics(font).horizontalAdvance(edit->displayText()),
                    field.width() - margins.left() - margins.right() - 4};
}

std::optional<TextRoom> GroupBoxRoom(const QGroupBox* group, const QFont& font)
{
    if (group->title().isEmpty())
        return std::nullopt;
    // The title needs 16 px more than its text, and the room is the whole box width.
    return TextRoom{QFontMetrics(font).horizontalAdvance(WithoutMnemonic(group->title())) + 16,
                    group->width()};
}

// A panel's tabs side by side need the panel's width from where they begin; what they lack
// beyond it the scroll arrows would cover. Each tab keeps its frame and margins, its text takes
// the width it has at the font.
std::optional<TextRoom> TabBarRoom(const QTabBar* bar, const QFont& font)
{
    // Only a tab bar inside a QTabWidget is fitted.
    const auto* panel = qobject_cast<const QTabWidget*>(bar->parentWidget());
    if (!panel || bar->count() == 0)
        return std::nullopt;
    const QFontMetrics shown(bar->font());
    const QFontMetrics metrics(font);
    int needed = 0;
    for (int tab = 0; tab < bar->count(); ++tab) {
        const QString text = WithoutMnemonic(bar->tabText(tab));
        // A tab 80 px wide whose text is 50 px at the bar's font and 44 px at the candidate font
        // needs 74 px.
        needed += bar->tabRect(tab).width() - shown.horizontalAdvance(text) +
                  metrics.horizontalAdvance(text);
    }
    // The room runs from the bar's left edge to the panel's right edge.
    return TextRoom{needed, panel->width() - bar->x()};
}

// The header section that lacks the most room decides for the whole header.
std::optional<TextRoom> HeaderRoom(const QHeaderView* header, const QFont& font)
{
    const QAbstractItemModel* model = header->model();
    if (!model)
        return std::nullopt;
    const QFontMetrics metrics(font);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    std::optional<TextRoom> worst;
    for (int section = 0; section < header->count(); ++section) {
        // Hidden, zero-width and text-less sections have no say.
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, header->orientation()).toString();
        if (text.isEmpty())
            continue;
        int needed = WidestLine(metrics, text) + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            needed += mark + margin;
        const TextRoom room{needed, header->sectionSize(section)};
        // The shortfall decides: 120 needed in 100 (20 short) beats 90 in 80 (10 short); when no
        // section counts, the header keeps its font.
        if (!worst || room.needed - room.available > worst->needed - worst->available)
            worst = room;
    }
    return worst;
}

// A list cell's text is cut when it is wider than the text part of the cell.
bool CellCutsText(const QAbstractItemView* view, const QModelIndex& index, QString* text)
{
    *text = index.data(Qt::DisplayRole).toString();
    if (text->isEmpty())
        return false;
    const QVariant ownFont = index.data(Qt::FontRole);
    // A cell with a font of its own is measured in that font.
    const QFont font = ownFont.isValid() ? ownFont.value<QFont>() : view->font();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.text = *text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (!index.data(Qt::DecorationRole).isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        // An icon takes the view's icon size, or 16x16 when the view gives none.
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    }
    if (index.data(Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = view->style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The text rect the style gives the cell, less the focus frame margin plus 1 px on each side.
    return WidestLine(option.fontMetrics, *text) > textRect.width() - 2 * margin;
}

// Shows a cut cell's whole text as its tooltip; a cell with a tooltip of its own keeps it.
class CutTextTips final : public QObject {
public:
    // Parented to the view; view_ becomes null once the view is gone, and the filter then lets
    // everything pass.
    explicit CutTextTips(QAbstractItemView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !view_ || watched != view_->viewport())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view_->indexAt(help->pos());
        // Outside any cell, or on a cell with its own tooltip, the view's normal tooltip handling
        // goes on.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return false;
        QString text;
        if (CellCutsText(view_, index, &text))
            QToolTip::showText(help->globalPos(), text, view_->viewport(),
                               view_->visualRect(index));
        else
            QToolTip::hideText();
        // The event is always taken, so a cell that is not cut hides any tooltip still shown.
        return true;
    }

private:
    QPointer<QAbstractItemView> view_;
};

bool InsideComboBox(const QWidget* widget)
{
    // A combo's own parts, its line edit and its list, are left to the combo.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w))
            return true;
    return false;
}

QFont Smaller(QFont font)
{
    // A font sized in points loses half a point per step, one sized in pixels loses one pixel.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() - PointStep);
    else
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

bool CanShrink(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF() - PointStep >= SmallestPointSize;
    // The pixel floor is 7 pt at 4/3 px per point, about 9.33 px: 11 px may go to 10 px, but 10 px
    // may not go to 9 px.
    return font.pixelSize() - 1 >= SmallestPointSize * 4 / 3;
}

void FitControl(QWidget* control);

// What the control shows and the room it has; a fitted control whose key changed is fitted
// again before it is drawn, however its text, size or font was changed.
QString FitKey(const QWidget* control)
{
    // A line edit's key ends in 'r' or 'w', so a change of read-only state refits it.
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(control))
        text = combo->currentText();
    else if (auto* edit = qobject_cast<const QLineEdit*>(control))
        text = edit->displayText() + (edit->isReadOnly() ? u'r' : u'w');
    else if (auto* group = qobject_cast<const QGroupBox*>(control))
        text = group->title();
    else if (auto* box = qobject_cast<const QAbstractSpinBox*>(control))
        text = box->text();
    else if (auto* bar = qobject_cast<const QTabBar*>(control)) {
        for (int tab = 0; tab < bar->count(); ++tab)
            text += bar->tabText(tab) + u'\t';
        // A tab bar's key holds the panel width and a header's its section sizes (0 when hidden),
        // since their rooms depend on them.
        if (bar->parentWidget())
            text += QString::number(bar->parentWidget()->width());
    } else if (auto* header = qobject_cast<const QHeaderView*>(control)) {
        for (int section = 0; header->model() && section < header->count(); ++section)
            text += header->model()->headerData(section, header->orientation()).toString() + u'\t' +
                    QString::number(
                        header->isSectionHidden(section) ? 0 : header->sectionSize(section)) +
                    u'\t';
    }
    // For example "120x24|<font key>|Save": size, font and text together, so a change to any of
    // them differs from the stored key.
    return QString::number(control->width()) + u'x' + QString::number(control->height()) + u'|' +
           control->font().key() + u'|' + text;
}

const char* const KeyProperty = "LibFitKey";

class RefitBeforePainting final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only paint events are looked at, and none is consumed.
        if (event->type() != QEvent::Paint)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        // A date or number box draws its text in its own line edit.
        if (auto* box = qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            control = box;
        // FitControl stores the key it ends with, so a repaint with nothing changed does not fit
        // again.
        if (control->property(KeyProperty).toString() != FitKey(control))
            FitControl(control);
        return false;
    }
};

void WatchChanges(QWidget* control)
{
    // The filter is installed once per control, and one watcher owned by the application serves
    // all controls; it is made again if it was destroyed.
    if (control->property(HookedProperty).toBool())
        return;
    control->setProperty(HookedProperty, true);
    static QPointer<RefitBeforePainting> watcher;
    if (!watcher)
        watcher = new RefitBeforePainting(QCoreApplication::instance());
    QWidget* painted = control;
    // A spin box's text is painted by its inner line edit, so that edit's paints are watched and
    // the box is refitted.
    if (qobject_cast<QAbstractSpinBox*>(control))
        painted = control->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (painted)
        painted->installEventFilter(watcher);
}

const char* const ShownTextProperty = "LibShownText";

// A field the program filled shows the start of its text, as a field does that was filled
// before it was shown; its end only while the user works in it.
void ShowStartOfNewText(QLineEdit* edit)
{
    const QString shown = edit->displayText();
    // The shown text is remembered, so the cursor is moved only once per new text and never while
    // the user has focus.
    if (edit->property(ShownTextProperty).toString() == shown)
        return;
    edit->setProperty(ShownTextProperty, shown);
    if (!edit->hasFocus() && edit->cursorPosition() != 0)
        edit->setCursorPosition(0);
}

void FitControl(QWidget* control)
{
    // A control not yet laid out is skipped and keeps no key, so its first paint with a width fits
    // it.
    if (control->width() <= 0)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        ShowStartOfNewText(edit);
    // The font the window gave the control; a font set since the last fitting replaces it.
    QFont design = control->font();
    const QVariant fitted = control->property(FittedFontProperty);
    // If the control still has the font fitting gave it, the saved design font is the starting
    // point; a different font was set since and becomes the design.
    if (fitted.isValid() && fitted.value<QFont>() == control->font())
        design = control->property(DesignFontProperty).value<QFont>();
    QFont font = design;
    std::optional<TextRoom> room = TextRoomOf(control, font);
    // Half a point per step until the text fits or the floor is reached; a text that never fits
    // keeps the smallest font.
    while (room && !Fits(*room) && CanShrink(font)) {
        font = Smaller(font);
        room = TextRoomOf(control, font);
    }
    // A control with nothing to fit gets its design font back.
    if (!room)
        font = design;
    // The font is only set when it differs.
    if (control->font() != font)
        control->setFont(font);
    control->setProperty(DesignFontProperty, design);
    // The font is read back from the control, so the comparison with the fitted font at the next
    // fitting matches.
    control->setProperty(FittedFontProperty, control->font());
    // The key is taken with the final font; a later font change by the program makes it differ.
    control->setProperty(KeyProperty, FitKey(control));
}

const char* const FreeBottomProperty = "LibFreeBottom";

// A caption's box may reach under the control below it (a box of the usual height over a field
// close beneath): its text is centred in the part of the box that stays free, so it never runs
// into that control's frame. Worked out again at each fitting, with the caption's font.
void KeepCaptionClearOfControlsBelow(QLabel* label)
{
    QMargins margins = label->contentsMargins();
    const int given = label->property(FreeBottomProperty).toInt();
    // The bottom margin added at the last fitting is taken off first, so each fitting starts from
    // the label's own margins.
    margins.setBottom(margins.bottom() - given);
    int covered = 0;
    // Only single-line, unwrapped, vertically centred labels that have a parent are adjusted; any
    // other label gets its earlier freed margin taken back.
    if (!label->wordWrap() && !label->text().contains(QLatin1Char('\n')) &&
        (label->alignment() & Qt::AlignVertical_Mask) == Qt::AlignVCenter &&
        label->parentWidget()) {
        const QRect box = label->geometry();
        // Only what lies under the text's own width and starts in the lower half of the box.
        const QRect text = QFontMetrics(label->font())
                               .boundingRect(label->contentsRect(), int(label->alignment()),
                                             WithoutMnemonic(label->text()))
                               .translated(box.topLeft());
        for (const QWidget* sibling :
             label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == label || sibling->isHidden() || sibling->isWindow() ||
                qobject_cast<const QLabel*>(sibling))
                continue;
            const QRect other = sibling->geometry();
            // A box from y 10 to 33 has its centre at 21; a sibling beginning at 28 under the text
            // covers 33 - 28 + 1 = 6 rows.
            if (other.top() >= box.center().y() && other.top() <= box.bottom() &&
                other.left() <= text.right() && other.right() >= text.left())
                covered = std::max(covered, box.bottom() - other.top() + 1);
        }
        // With a 24 px box, no margins and a 16 px font, 8 rows are spare, so the 6 are freed in
        // full; more is never freed than keeps the text its height.
        const int spare =
            box.height() - margins.top() - margins.bottom() - QFontMetrics(label->font()).height();
        covered = std::clamp(covered, 0, std::max(spare, 0));
    }
    // Margins that are unchanged are not set again.
    if (covered == given)
        return;
    margins.setBottom(margins.bottom() + covered);
    label->setContentsMargins(margins);
    label->setProperty(FreeBottomProperty, covered);
}

} // namespace

QFont FontNormal()
{
    // The window font FitTexts gives a window that has no font of its own.
    return Arial(11, false);
}
QFont FontBold()
{
    return Arial(11, true);
}
QFont FontBoldLarge()
{
    return Arial(13, true);
}

std::optional<TextRoom> TextRoomOf(const QWidget* control, const QFont& font)
{
    if (!control)
        return std::nullopt;
    // Widgets of any kind not tested here give no room and keep their design font.
    if (auto* button = qobject_cast<const QPushButton*>(control))
        return PushButtonRoom(button, font);
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return CheckRoom(check, font, false);
    if (auto* radio = qobject_cast<const QRadioButton*>(control))
        return CheckRoom(radio, font, true);
    if (auto* label = qobject_cast<const QLabel*>(control))
        return LabelRoom(label, font);
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return ComboRoom(combo, font);
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return SpinRoom(spin, font);
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return LineEditRoom(edit, font);
    if (auto* group = qobject_cast<const QGroupBox*>(control))
        return GroupBoxRoom(group, font);
    if (auto* header = qobject_cast<const QHeaderView*>(control))
        return HeaderRoom(header, font);
    if (auto* bar = qobject_cast<const QTabBar*>(control))
        return TabBarRoom(bar, font);
    return std::nullopt;
}

void FitTexts(QWidget* window)
{
    if (!window)
        return;
    // A font set on the window itself is kept.
    if (!window->testAttribute(Qt::WA_SetFont))
        window->setFont(FontNormal());
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        // Controls of windows of their own, such as a dialog opened from this one, are left to
        // those windows.
        if (control->window() != window || InsideComboBox(control))
            continue;
        // A spin box's inner line edit is fitted through its box.
        if (qobject_cast<QLineEdit*>(control) &&
            qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            continue;
        auto* view = qobject_cast<QAbstractItemView*>(control);
        // Item views other than headers only get the cut-text tooltips, once each; headers are
        // fitted like other controls.
        if (view && !qobject_cast<QHeaderView*>(control)) {
            if (!view->property(HookedProperty).toBool()) {
                view->setProperty(HookedProperty, true);
                view->viewport()->installEventFilter(new CutTextTips(view));
            }
            continue;
        }
        // The freed bottom is worked out first, so LabelRoom measures the contents rect that is
        // left after it.
        if (auto* label = qobject_cast<QLabel*>(control))
            KeepCaptionClearOfControlsBelow(label);
        // Watching starts before the first fitting, so a control skipped for having no width is
        // still fitted at its first paint.
        WatchChanges(control);
        FitControl(control);
    }
}

} // namespace Lib
