#pragma once

// The Tab key follows what the window shows, not the order in which its controls were made.
// A container's controls (labels and frames included, for their room) are read as a page is:
// blocks of fields that stand side by side, with a free strip between them, left to right,
// each down to its end before the next; within a block its rows, top to bottom; within a row,
// left to right. Where the strip ends at a row that runs across it (a heading, a field as
// wide as both columns), the columns above it are read so, then the rows from there on. A
// heading on top is read apart from the blocks below it; a tick with a text of its own is a
// field, a bare tick belongs to the field on its left. Three blocks or more side by side whose
// fields line up in rows (every row of fields, the fields at one top, reaching into two blocks
// or more) are a grid of labelled rows, read row by row, each left to right; a field taller
// than its row is read in the row it begins in. Two blocks side by side stay two columns.
// Frames, panels and the shown page of a tab panel are read the same way where they stand.

#include <QList>
#include <QWidget>

namespace Lib {

// The controls the Tab key reaches in the window (visible, enabled, taking the focus by Tab),
// in that order.
QList<QWidget*> TabStops(QWidget* window);

// Moves the focus from the window's focus control to the next (or previous) tab stop, around
// from the last to the first; false when the window has none.
bool FocusNextTabStop(QWidget* window, bool next);

// A window (Base: QWidget or one of its kind) whose Tab key moves along its tab stops.
template <class Base> class TabByLayout : public Base {
public:
    using Base::Base;

protected:
    bool focusNextPrevChild(bool next) override
    {
        return FocusNextTabStop(this, next) || Base::focusNextPrevChild(next);
    }
};

} // namespace Lib
