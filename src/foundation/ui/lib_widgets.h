#pragma once

// The widget helpers every window shares. Combo boxes are QComboBox with the item's integer as
// its data (Qt::UserRole, a qint64); report-style lists are QTreeWidget with one top-level item
// per row.

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class QAbstractItemView;
class QColor;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace Lib {

// ---- combo boxes and lists ------------------------------------------------------------------
// Selecting from code raises no signal of the combo box.

// False, leaving the selection as it was, for -1, an empty box or data no item has.
bool SelectItemByData(QComboBox* combo, int64_t data);
// The first item with the data, selected; 0 and the selection unchanged when none has it.
int SelectItemByDataIndex(QComboBox* combo, int64_t data);
// The first item whose text matches (blanks trimmed, case ignored), selected; 0 when none.
int SelectItemByText(QComboBox* combo, const QString& text);
// The selected item's data; 0 when none is selected.
int64_t GetSelectedItemData(QComboBox* combo);
QString GetItemTextByData(QComboBox* combo, int64_t data);

// True when no row has exactly this text in column 0 (also for an empty control).
bool ItemTextIsUnique(QTreeWidget* list, const QString& text);
bool ItemTextIsUnique(QComboBox* combo, const QString& text);

// Mode 1 centred, 2 right-aligned, anything else left-aligned; holds for rows added later.
void SetColumnAlignment(QTreeWidget* list, int column, int mode);

// lock 1 disables each control (a container with its contents) and makes multi-line text
// read-only; lock 0 undoes it. Controls that no longer exist are skipped.
void LockGadgets(const QList<QPointer<QWidget>>& controls, int64_t lock);
// Every list of the program: the selected row keeps the focused colours whether or not the
// list has the focus or is locked, row colours given by the model (BackgroundRole) give way
// to the selection, rows alternate light blue and white when alternate is set, and thin grid
// lines part the cells when gridLines is set.
void StyleList(QAbstractItemView* view, bool alternate, bool gridLines);
// A drop-down opens as a list of at most 20 rows with a scroll bar, and passes on the keys that
// type no printable character (Ctrl+Tab to the tab panel around it), as every field does.
void StyleCombo(QComboBox* combo);
// A status-bar field that a long message does not widen into its neighbour. A message too wide
// for the field, even in the smallest font FitTexts gives it, shows its start and its end around
// an ellipsis, and the whole message as the field's tooltip (status_field.cpp).
void KeepStatusFieldWidth(QLabel* field);
// What the status field shows of its text: the whole text, or its start and its end.
QString StatusFieldShows(const QLabel* field);
// A field filled only by the program (a chosen folder or file): read-only, on a grey ground
// that tells it cannot be typed into.
void MakeReadOnly(QLineEdit* field);
// A locked (disabled) container keeps its texts in their normal colour; only the background
// tells that it is locked.
void KeepTextReadableWhenLocked(QWidget* container);
// The light blue of the first of every two list rows.
QColor ListRowColour(int row);
// ---- keys -----------------------------------------------------------------------------------
// Enter in the window presses the button while it is enabled, as a dialog's default button
// would: from a single-line field, a list or a drop-down; a multi-line editor keeps its Enter,
// and another button with the keyboard is pressed itself.
void PressOnEnter(QWidget* window, QPushButton* button);
// Enter (and the keypad's Enter) on a button that has the keyboard, a push button or a picture
// button such as First and Last, presses it, as Space does; Qt does so only for push buttons
// in dialogs. Every window of the registry gets this (Windows::Register).
void PressFocusedButtonOnEnter(QWidget* window);
// Escape closes the window as its close box does, so a window with unsaved entries asks first.
void CloseOnEscape(QWidget* window);

// Moves a window of the given size to the centre of the primary screen.
void CentreOnScreen(QWidget* window, int width, int height);

// The program's three window fonts (Arial 11, Arial 11 bold, Arial 13 bold); where Arial is
// missing the system draws them in its nearest family at the same size.
QFont FontNormal();
QFont FontBold();
QFont FontBoldLarge();

// Every text of the window fits its control: a caption, label, button, header, drop-down,
// date box or tab panel's row of tabs whose text is wider than its room gets a smaller font (its
// geometry stays; the font goes back up when a shorter text fits again), and a list cell that cuts
// its text shows the whole text as its tooltip. A window without a font of its own takes
// FontNormal. Registered windows (Windows::Register) get this each time they are shown; a window
// calls it again after it relabels itself (the language switch). Drop-downs, date boxes and
// read-only fields refit when the text they show changes. A field whose text changes while the user
// is not in it shows the start of that text, not its end.
void FitTexts(QWidget* window);
// The room a control's text needs and has, in pixels, at the given font (nothing for a control
// with no text of its own to fit, such as an editable field).
struct TextRoom {
    int needed = 0;
    int available = 0;
};
std::optional<TextRoom> TextRoomOf(const QWidget* control, const QFont& font);

} // namespace Lib
