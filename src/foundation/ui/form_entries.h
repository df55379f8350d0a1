#pragma once

// What the fields of a form hold, as one comparable list: taken when an edit or insert begins
// and again when the window is about to close, it tells whether anything was changed. The
// question asked about unsaved entries is the same for every form.

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QWidget;

namespace RecordForm {

// Every field under the given widgets (each widget itself included) in their window: line
// edits, text editors, combo boxes (the item chosen), spin and date boxes, check boxes and the
// rows of person grids, each named by its control, sorted.
QStringList EntriesOf(std::initializer_list<const QWidget*> roots);

// Before unsaved entries are closed away or replaced: Save, Discard or Cancel, asked with the
// text (the closing question when none is given). Save runs `save`, the form's normal save
// with its checks. True when the caller may go on: saved, or discarded.
bool KeepOrDropEntries(const std::function<bool()>& save, const QString& text = {});

} // namespace RecordForm
