#include "foundation/ui/lib_widgets.h"
#include "foundation/lib.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariantMap>

namespace Lib {

namespace {

// The program's style opens a non-editable drop-down as a menu as tall as its items,
// screen-high for a long list; this style opens it as a list that keeps to the visible-item
// count. One instance for the whole run, owned by the application.
class ListPopupStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* SharedListPopupStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ListPopupStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// A drop-down that takes no typing searches its items for the text of any key, and so swallows
// Ctrl+Tab ("\t") before the tab panel around it can turn the page. A key that types no
// printable character searches nothing here: it goes on to the controls around the drop-down,
// as from every other field.
class PassOnControlKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (static_cast<QComboBox*>(watched)->isEditable() || text.isEmpty() || text[0].isPrint())
            return false;
        // Ignored, the key goes up to the drop-down's parents.
        key->ignore();
        return true;
    }
};

const char* const ComboKeysProperty = "LibComboPassesControlKeys";

int64_t ItemData(const QComboBox* combo, int index)
{
    return combo->itemData(index).toLongLong();
}

int FindData(const QComboBox* combo, int64_t data)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ItemData(combo, i) == data)
            return i;
    return -1;
}

// Selecting from code is not the user's choice, so no handler of the box runs.
void SelectQuietly(QComboBox* combo, int index)
{
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

Qt::Alignment AlignmentOfMode(int mode)
{
    switch (mode) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

const char* const AlignmentProperty = "LibColumnAlignments";

void AlignRows(QTreeWidget* list, int first, int last)
{
    const QVariantMap alignments = list->property(AlignmentProperty).toMap();
    for (auto it = alignments.constBegin(); it != alignments.constEnd(); ++it) {
        const int column = it.key().toInt();
        const Qt::Alignment alignment = Qt::Alignment::fromInt(it.value().toInt());
        for (int row = first; row <= last && row < list->topLevelItemCount(); ++row)
            list->topLevelItem(row)->setTextAlignment(column, alignment);
    }
}

// Paints a list's cells: the selection in the focused colours in every state, the model's
// row colour or the alternating one underneath, grid lines on top.
class ListDelegate final : public QStyledItemDelegate {
public:
    ListDelegate(QObject* parent, bool alternate, bool gridLines)
        : QStyledItemDelegate(parent), alternate_(alternate), gridLines_(gridLines)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!gridLines_)
            return;
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            option->backgroundBrush = Qt::NoBrush;
        else if (alternate_ && option->backgroundBrush.style() == Qt::NoBrush)
            option->backgroundBrush = ListRowColour(index.row());
        for (const auto group : {QPalette::Inactive, QPalette::Disabled})
            for (const auto role : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Text})
                option->palette.setColor(group, role,
                                         option->palette.color(QPalette::Active, role));
    }

private:
    bool alternate_;
    bool gridLines_;
};

const char* const LockedProperty = "LibLockedReadOnly";

// Multi-line text locked with its container turns read-only; one read-only of its own stays so.
void LockEditor(QWidget* editor, bool locked)
{
    auto* rich = qobject_cast<QTextEdit*>(editor);
    auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    if (!rich && !plain)
        return;
    const bool readOnly = rich ? rich->isReadOnly() : plain->isReadOnly();
    if (locked == readOnly)
        return;
    if (!locked && !editor->property(LockedProperty).toBool())
        return;
    editor->setProperty(LockedProperty, locked);
    if (rich)
        rich->setReadOnly(locked);
    else
        plain->setReadOnly(locked);
}

// A button keeps the look of a disabled button in a locked container, whose texts are kept
// readable: it does nothing there, and should not look as if it did.
void LookDisabledWhenLocked(QWidget* widget)
{
    if (!qobject_cast<QPushButton*>(widget) && !qobject_cast<QToolButton*>(widget))
        return;
    QPalette palette = widget->palette();
    const QPalette standard = QGuiApplication::palette();
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
    widget->setPalette(palette);
}

} // namespace

QColor ListRowColour(int row)
{
    return row % 2 == 0 ? QColor(0xE6, 0xF0, 0xFA) : QColor(Qt::white);
}

void StyleList(QAbstractItemView* view, bool alternate, bool gridLines)
{
    if (!view)
        return;
    view->setItemDelegate(new ListDelegate(view, alternate, gridLines));
    QPalette palette = view->palette();
    for (const auto group : {QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Text})
            palette.setColor(group, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

void StyleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    if (!combo->property(ComboKeysProperty).toBool()) {
        combo->setProperty(ComboKeysProperty, true);
        combo->installEventFilter(new PassOnControlKeys(combo));
    }
    combo->setMaxVisibleItems(20);
    // A style rather than a per-widget style sheet: a style sheet gives every drop-down a style
    // object of its own, and Qt could crash hiding such a drop-down while its window was destroyed.
    if (!combo->isEditable() && combo->style() != SharedListPopupStyle())
        combo->setStyle(SharedListPopupStyle());
}

void MakeReadOnly(QLineEdit* field)
{
    if (!field)
        return;
    field->setReadOnly(true);
    QPalette grey = field->palette();
    grey.setColor(QPalette::Base, QColor(0xE6, 0xE6, 0xE6));
    field->setPalette(grey);
}

void KeepTextReadableWhenLocked(QWidget* container)
{
    if (!container)
        return;
    QPalette palette = container->palette();
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    container->setPalette(palette);
}

bool SelectItemByData(QComboBox* combo, int64_t data)
{
    if (!combo || data == -1 || combo->count() == 0)
        return false;
    const int index = FindData(combo, data);
    if (index < 0)
        return false;
    SelectQuietly(combo, index);
    return true;
}

int SelectItemByDataIndex(QComboBox* combo, int64_t data)
{
    if (!combo)
        return 0;
    const int index = FindData(combo, data);
    if (index < 0)
        return 0;
    SelectQuietly(combo, index);
    return index;
}

int SelectItemByText(QComboBox* combo, const QString& text)
{
    if (!combo)
        return 0;
    const QString wanted = TrimChars(text, QStringLiteral(" ")).toLower();
    for (int i = 0; i < combo->count(); ++i) {
        if (TrimChars(combo->itemText(i), QStringLiteral(" ")).toLower() == wanted) {
            SelectQuietly(combo, i);
            return i;
        }
    }
    return 0;
}

int64_t GetSelectedItemData(QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return ItemData(combo, combo->currentIndex());
}

QString GetItemTextByData(QComboBox* combo, int64_t data)
{
    if (!combo)
        return QString();
    const int index = FindData(combo, data);
    return index < 0 ? QString() : combo->itemText(index);
}

bool ItemTextIsUnique(QTreeWidget* list, const QString& text)
{
    if (!list)
        return true;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(0) == text)
            return false;
    return true;
}

bool ItemTextIsUnique(QComboBox* combo, const QString& text)
{
    if (!combo)
        return true;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text)
            return false;
    return true;
}

void SetColumnAlignment(QTreeWidget* list, int column, int mode)
{
    if (!list || column < 0)
        return;
    const Qt::Alignment alignment = AlignmentOfMode(mode);
    QVariantMap alignments = list->property(AlignmentProperty).toMap();
    const bool hooked = !alignments.isEmpty();
    alignments.insert(QString::number(column), alignment.toInt());
    list->setProperty(AlignmentProperty, alignments);

    if (QTreeWidgetItem* header = list->headerItem())
        header->setTextAlignment(column, alignment);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        list->topLevelItem(row)->setTextAlignment(column, alignment);

    // A list view aligns a column once for all its rows, also those added later.
    if (!hooked) {
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                         [list](const QModelIndex& parent, int first, int last) {
                             if (!parent.isValid())
                                 AlignRows(list, first, last);
                         });
    }
}

void LockGadgets(const QList<QPointer<QWidget>>& controls, int64_t lock)
{
    for (const QPointer<QWidget>& control : controls) {
        if (!control)
            continue;
        const bool locked = lock != 0;
        control->setEnabled(!locked);
        QList<QWidget*> editors = control->findChildren<QWidget*>();
        editors.prepend(control.data());
        for (QWidget* editor : editors) {
            LockEditor(editor, locked);
            LookDisabledWhenLocked(editor);
        }
    }
}

void CentreOnScreen(QWidget* window, int width, int height)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(0, 0, width, height);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace Lib
