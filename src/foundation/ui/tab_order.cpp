#include "foundation/ui/tab_order.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace Lib {

namespace {

struct Item {
    QWidget* widget;
    QRect place;
};

using Items = std::vector<Item>;

// A tick that carries its own text: a choice of its own, not the tick of the field beside it.
bool NamedTick(const QWidget* widget)
{
    const auto* tick = qobject_cast<const QCheckBox*>(widget);
    return tick && !tick->text().isEmpty();
}

// Where something is entered: a field, a box, an editor, a list or a named tick (not a button
// or a label).
bool TakesEntries(const QWidget* widget)
{
    return NamedTick(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool HoldsEntries(const Items& items)
{
    return std::any_of(items.begin(), items.end(), [](const Item& item) {
        if (TakesEntries(item.widget))
            return true;
        const QList<QWidget*> inside = item.widget->findChildren<QWidget*>();
        return std::any_of(inside.begin(), inside.end(), TakesEntries);
    });
}

bool HoldsTick(const Items& items)
{
    return std::any_of(items.begin(), items.end(), [](const Item& item) {
        return qobject_cast<QCheckBox*>(item.widget) && !NamedTick(item.widget);
    });
}

// The items in parts between which a strip free of them runs across the container: side by
// side (the strip runs from top to bottom), or one below the other. Boxes that only touch
// stand apart: a right-aligned label's box may begin where the field before it ends.
std::vector<Items> Split(Items items, bool sideBySide)
{
    const auto begin = [sideBySide](const Item& i) {
        return sideBySide ? i.place.left() : i.place.top();
    };
    const auto end = [sideBySide](const Item& i) {
        return sideBySide ? i.place.left() + i.place.width() : i.place.top() + i.place.height();
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& a, const Item& b) { return begin(a) < begin(b); });
    std::vector<Items> parts;
    int reach = 0;
    for (const Item& item : items) {
        if (parts.empty() || begin(item) >= reach) {
            parts.emplace_back();
            reach = end(item);
        }
        parts.back().push_back(item);
        reach = std::max(reach, end(item));
    }
    return parts;
}

// The blocks of fields side by side. Strips of labels, buttons and ticks without a field
// belong to a block beside them: a tick, and the strip of its labels right after it, to the
// block on its left (the field it is the tick of); any other to the block on its right (the
// labels and buttons of the fields after them).
std::vector<Items> Blocks(Items items)
{
    std::vector<Items> parts = Split(std::move(items), true);
    // Buttons alone (a button bar) stand side by side as they are.
    if (std::none_of(parts.begin(), parts.end(), HoldsEntries))
        return parts;
    std::vector<Items> blocks;
    Items pending;
    bool afterTick = false;
    for (Items& part : parts) {
        const auto join = [&part](Items& to) { to.insert(to.end(), part.begin(), part.end()); };
        if (HoldsEntries(part)) {
            part.insert(part.begin(), pending.begin(), pending.end());
            pending.clear();
            blocks.push_back(std::move(part));
            afterTick = false;
        } else if (!blocks.empty() && pending.empty() && (HoldsTick(part) || afterTick)) {
            afterTick = HoldsTick(part);
            join(blocks.back());
        } else {
            afterTick = false;
            join(pending);
        }
    }
    blocks.back().insert(blocks.back().end(), pending.begin(), pending.end());
    return blocks;
}

Items Joined(std::vector<Items>::const_iterator from, std::vector<Items>::const_iterator to)
{
    Items joined;
    for (auto part = from; part != to; ++part)
        joined.insert(joined.end(), part->begin(), part->end());
    return joined;
}

// The rows one below the other, in bands: the most rows from the top down whose fields stand
// in blocks side by side (two columns of fields above a field as wide as both, say) make one
// band, to be read block by block; a row that starts no such band is a band of its own.
std::vector<Items> Bands(Items items)
{
    const std::vector<Items> rows = Split(std::move(items), false);
    std::vector<Items> bands;
    for (auto first = rows.begin(); first != rows.end();) {
        auto end = first + 1;
        for (auto last = rows.end(); last - first > 1; --last) {
            if (Blocks(Joined(first, last)).size() > 1) {
                end = last;
                break;
            }
        }
        bands.push_back(Joined(first, end));
        first = end;
    }
    return bands;
}

bool TakesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A heading: a top row of texts and pictures alone, which the Tab key passes over.
bool Heading(const Items& row)
{
    return std::all_of(row.begin(), row.end(), [](const Item& item) {
        return qobject_cast<const QLabel*>(item.widget) && !TakesTab(item.widget);
    });
}

// A heading and the rest below it, which is read apart from it: the heading must not join one
// of the blocks below, however wide it is. None when the top row is no heading.
std::vector<Items> HeadingAndRest(Items items)
{
    const std::vector<Items> rows = Split(std::move(items), false);
    if (rows.size() < 2 || !Heading(rows.front()))
        return {};
    return {rows.front(), Joined(rows.begin() + 1, rows.end())};
}

// Three blocks or more side by side whose fields line up in rows, every row of fields (the
// fields at one top) holding fields of two blocks or more, are a grid of labelled rows: label,
// field, label, field along each row. It is read row by row, not down each of its narrow
// columns; two blocks side by side stay two columns. Blocks of frames or panels are no grid.
bool Grid(const std::vector<Items>& blocks)
{
    if (blocks.size() < 3)
        return false;
    std::map<int, std::set<size_t>> blocksOfRow;
    for (size_t block = 0; block < blocks.size(); ++block) {
        for (const Item& item : blocks[block]) {
            if (TakesEntries(item.widget))
                blocksOfRow[item.place.top()].insert(block);
            else if (HoldsEntries({item}))
                return false;
        }
    }
    return std::all_of(blocksOfRow.begin(), blocksOfRow.end(),
                       [](const auto& row) { return row.second.size() > 1; });
}

// A grid's rows from the top down, each left to right: a row holds what begins within the
// height of its first control (the highest, and of those the lowest), so a field taller than
// its row (a multi-line field beside the row below) is read in the row it begins in.
void ReadGrid(Items items, std::vector<QWidget*>& ordered)
{
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top()
                                              : a.place.height() < b.place.height();
    });
    std::vector<Items> rows;
    int end = 0;
    for (const Item& item : items) {
        if (rows.empty() || item.place.top() >= end) {
            rows.emplace_back();
            end = item.place.top() + item.place.height();
        }
        rows.back().push_back(item);
    }
    for (Items& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Item& a, const Item& b) {
            return a.place.left() < b.place.left();
        });
        for (const Item& item : row)
            ordered.push_back(item.widget);
    }
}

void Read(Items items, std::vector<QWidget*>& ordered)
{
    if (items.size() > 1) {
        std::vector<Items> parts = HeadingAndRest(items);
        if (parts.empty()) {
            parts = Blocks(items);
            if (Grid(parts)) {
                ReadGrid(std::move(items), ordered);
                return;
            }
        }
        if (parts.size() == 1)
            parts = Bands(std::move(items));
        if (parts.size() > 1) {
            for (Items& part : parts)
                Read(std::move(part), ordered);
            return;
        }
        items = std::move(parts.front());
        // Lying over each other: by their tops, then their left edges.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.place.top() != b.place.top() ? a.place.top() < b.place.top()
                                                  : a.place.left() < b.place.left();
        });
    }
    for (const Item& item : items)
        ordered.push_back(item.widget);
}

// A control whose inner parts are its own (the edit of a date box, the pages of a list).
bool WholeControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           (qobject_cast<const QAbstractScrollArea*>(widget) &&
            !qobject_cast<const QScrollArea*>(widget));
}

void Collect(QWidget* container, QWidget* window, QList<QWidget*>& stops)
{
    Items items;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            items.push_back({widget, widget->geometry()});
    }
    std::vector<QWidget*> ordered;
    Read(std::move(items), ordered);
    for (QWidget* widget : ordered) {
        if (TakesTab(widget) && widget->isEnabled() && widget->isVisibleTo(window))
            stops << widget;
        if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            if (scroll->widget())
                Collect(scroll->widget(), window, stops);
        } else if (!WholeControl(widget)) {
            Collect(widget, window, stops);
        }
    }
}

// A control in a scrolled area comes into view whole, its top left where it cannot (the
// area's ensureWidgetVisible shows only an editor's text cursor).
void ShowInArea(QScrollArea* area, QWidget* control)
{
    if (!area->widget() || !area->widget()->isAncestorOf(control))
        return;
    const QRect place(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
    area->ensureVisible(place.right(), place.bottom(), 1, 1);
    area->ensureVisible(place.left(), place.top(), 0, 0);
}

} // namespace

QList<QWidget*> TabStops(QWidget* window)
{
    QList<QWidget*> stops;
    if (window)
        Collect(window, window, stops);
    return stops;
}

bool FocusNextTabStop(QWidget* window, bool next)
{
    const QList<QWidget*> stops = TabStops(window);
    if (stops.isEmpty())
        return false;
    // The focus may lie in a part of a control (the edit of a date box).
    qsizetype at = -1;
    for (QWidget* w = window->focusWidget(); w && w != window && at < 0; w = w->parentWidget())
        at = stops.indexOf(w);
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget* stop = stops[to];
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* w = stop->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            ShowInArea(area, stop);
    return true;
}

} // namespace Lib
