#include "foundation/ui/tab_order.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace Lib {

namespace {

struct Item {
    QWidget* widget;
    QRect place;
};

using Items = std::vector<Item>;

// Where something is entered: a field, a box, an editor or a list (not a button or a label).
bool TakesEntries(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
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
    return std::any_of(items.begin(), items.end(),
                       [](const Item& item) { return qobject_cast<QCheckBox*>(item.widget); });
}

// The items in parts between which a strip free of them runs across the container: side by
// side (the strip runs from top to bottom and is at least a pixel wide), or one below the
// other.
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
        if (parts.empty() || begin(item) > reach || (!sideBySide && begin(item) == reach)) {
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

void Read(Items items, std::vector<QWidget*>& ordered)
{
    if (items.size() > 1) {
        std::vector<Items> parts = Blocks(items);
        if (parts.size() == 1) {
            // The top row (a heading, say), then the rest read anew: below it blocks may
            // stand side by side.
            parts = Split(std::move(items), false);
            if (parts.size() > 2) {
                Items rest;
                for (size_t i = 1; i < parts.size(); ++i)
                    rest.insert(rest.end(), parts[i].begin(), parts[i].end());
                parts.resize(1);
                parts.push_back(std::move(rest));
            }
        }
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

bool TakesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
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
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace Lib
