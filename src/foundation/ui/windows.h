#pragma once

// Window numbers and the registry of open windows, by number.

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace Windows {

// Window numbers by name. A list report keeps its number in its definition alone
// (documents/list_report.h), as a record window that gives its own row does in its row.
enum Number : int {
    Main = 200,
    FirstRun = 201,
    About = 202,
    Backup = 203,
    Restore = 204,
    Clients = 205,
    Phrases = 206,
    Settings = 207,
    Therapists = 208,
    Lookups = 209,
    Database = 210,
    Providers = 211,
    Templates = 212,
    TemplatePicker = 213,
    MailToClient = 214,
    Invoicing = 217,
    IntakeReport = 219,
    SessionReport = 220,
    Help = 221,
    PrepareInvoices = 222,
    Login = 223,
    Archiving = 224,
    PersonPicker = 225,
    Spanish = 226,
    French = 227,
    UpdateInformation = 228,
};

// A window registers itself when it opens; the registry forgets it when the widget is
// destroyed or when it unregisters. Registering a number again replaces the earlier window.
// A registered window's texts, shared or not, are fitted to its controls each time it is
// shown (Lib::FitTexts), its drop-downs open as lists of reasonable height (Lib::StyleCombo),
// its line fields take nothing the store cannot keep nor more than they hold
// (Lib::GuardLineFields), and on its first show it is fitted to the screen (FitToScreen). Enter
// presses its button that has the keyboard (Lib::PressFocusedButtonOnEnter); its field written
// last is followed, for a step to hand the keyboard back to (Lib::FollowTheFieldBeingWritten).
// Escape closes a window registered here, as its close box does (Lib::CloseOnEscape), the main
// window excepted. A window with an owner (its parent widget) stays above it (KeepAboveOwner); a
// window registers before it is first shown.
void Register(int number, QWidget* window);
// The same for one of the program's sub windows, which counts as open from here until it
// unregisters or is destroyed (the main window and its small helpers do not count).
void RegisterCounted(int number, QWidget* window);
void Unregister(int number);
// How many sub windows are open (the language switch waits for none).
int OpenCount();
// The same fitting and Enter for a window that carries no number (the invoice editors).
void EquipWindow(QWidget* window);
// Tells the window system the owner of a window that has one, so that the window stays above
// it under any window manager; its title bar and boxes stay as they are. A window without an
// owner stays free. Before the window is first shown.
void KeepAboveOwner(QWidget* window);

// Places the window in the screen's free area (or the given area), frame included: a
// window that fits is moved inside it, never above its top edge; a larger one is cut to it,
// its body scrolling while its status bar and button bar (the widget named "ButtonBar") stay
// along its bottom edge. A window that fits keeps its size. Before the desktop has framed the
// window, the frame it gave the program's other windows is reckoned with.
void FitToScreen(QWidget* window, const QRect& area = {});
// Once the desktop has framed the window, fits it again with that frame where it is not the
// one reckoned with, from where it was asked to be; false while its frame is not known.
bool FitToItsFrame(QWidget* window);
// The largest inner size a window that is not yet shown can take on the screen's free area,
// its frame allowed for: for a window that lays itself out to the room it has.
QSize RoomOnScreen();
// How much taller a window built `height` high is than that room: what a form that lays itself
// out to the room gives up, so its controls stay in sight. None on a screen that holds it.
int ShortOnScreen(int height);
// The gap TightenRows leaves between rows that are still told apart at a glance.
constexpr int TightGap = 5;
// Closes up the rows of the widget's controls to gaps of at most `gap` pixels, top to bottom,
// the first one from the widget's top edge; controls that overlap in height are one row.
// Returns the height that was saved.
int TightenRows(QWidget* form, int gap);
// TightenRows for a box `height` high, which gives up the room below its last row too: returns
// the box's new height.
int TightenBox(QWidget* box, int height, int gap);
// The size a window lays its body out at: its own size, and while it is cut to the screen at
// least the size it was built at.
QSize LaidOutSize(const QWidget* window);
// The program's shown window that lies over the others, which a box opens over so that no
// window of the program hides it: an open box or dialog; else the window that stays on top and
// came last (the login over the first-run notice), the active one when it is one of those;
// else the active window; else the last one shown. nullptr when none is shown.
QWidget* Topmost();
// The registered window of the number (shared windows are not seen here, so events never
// reach them).
bool IsOpen(int number);
QWidget* Find(int number);

// Windows that share their number with other windows (the two mail windows carry 214): each
// stays registered beside the others, none replaces another, until it is destroyed or
// withdrawn. They are never found by Find or IsOpen, so no event reaches them.
void RegisterShared(int number, QWidget* window);
void UnregisterShared(QWidget* window);
// The live shared windows of the number, in the order they registered.
std::vector<QWidget*> FindShared(int number);

} // namespace Windows
