#pragma once

// A date entry met as a person meets it (after Tab, after Shift+Tab, over a part clicked or
// chosen), and a text pasted into it through the real clipboard.

#include <QDateEdit>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace TestSupport {

// Where the character at the position of the entry's text stands, in its edit: a click there
// puts the caret before it.
QPoint DatePartAt(QDateEdit* entry, int position);

// Puts the focus on the control before the entry in its window's Tab chain (after it, when
// `backwards`) and presses Tab (Shift+Tab) there; whether the entry has the focus then.
bool TabInto(QDateEdit* entry, bool backwards = false);

// A state the entry is reached in, by the keys and the mouse; false when it was not reached.
struct DateState {
    const char* name;
    std::function<bool(QDateEdit*)> reach;
};
// After Tab, after Shift+Tab, the month after Tab and Right, the month chosen by a click.
std::vector<DateState> DateStates();
// A click into the entry's text at the position, as the desktop sends it: a press and a
// release there.
void ClickInto(QDateEdit* entry, int position);
// Chooses the part at the position (9: the day) by a double-click on it; the text selected.
QString ChoosePart(QDateEdit* entry, int position = 9);
// Chooses the part at the position by dragging the mouse over its digits, and with hyphenToo
// over the hyphen beside them as well; the text selected.
QString DragOverPart(QDateEdit* entry, int position, bool hyphenToo = false);

// The keys that open the calendar, as in the desktop's other drop-down fields.
struct CalendarKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
inline const CalendarKey CalendarKeys[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier},
                                           {"F4", Qt::Key_F4, {}}};

// The ways a text is pasted into the entry that has the focus.
enum class PasteWay { CtrlV, ShiftInsert, Menu };
inline constexpr PasteWay PasteWays[] = {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::Menu};
const char* PasteWayName(PasteWay way);
// Puts the text on the clipboard and pastes it that way.
void PasteDate(QDateEdit* entry, const QString& text, PasteWay way = PasteWay::CtrlV);

} // namespace TestSupport
