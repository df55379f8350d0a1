#pragma once

// What the fields of a form hold, as one comparable list: taken when an edit or insert begins
// and again when the window is about to close, it tells whether anything was changed.

#include <QStringList>

#include <initializer_list>

class QWidget;

namespace RecordForm {

// Every field under the given widgets (each widget itself included): line edits, text editors,
// combo boxes (the item chosen), spin and date boxes, check boxes and the rows of person grids,
// in a fixed order.
QStringList EntriesOf(std::initializer_list<const QWidget*> roots);

} // namespace RecordForm
