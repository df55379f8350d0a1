#pragma once

// What every window of the program meets, whatever it shows: its texts fit their controls in
// the program's font, no two controls draw over each other, a tick's label stands by its tick,
// and its help pages are there. The
// windows of the table of windows are checked in tests/app; a window kept outside the table
// (the recipe's) calls the same checks. Each gives one line per fault, none when it holds.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace TestSupport {

// Which pages of a window's tab panels are turned to.
enum class Pages {
    All,
    Reachable, // those a person can turn to: of a panel shown, and enabled
};

// Turns each tab panel of the window to its pages in turn, `visit` on each, and back to the
// page it showed.
void TurnTabPages(QWidget* window, const std::function<void()>& visit, Pages pages = Pages::All);

// Texts that do not fit: "control: 'text' needs N of M pixels".
QStringList CutTexts(QWidget* window);
// Controls of one parent that draw over each other, one line per pair.
QStringList Overlaps(QWidget* window);
// Controls whose font is not drawn in the family the program's font is drawn in on this desktop
// (Arial, or its nearest where Arial is missing).
QStringList ForeignFonts(QWidget* window);
// Labels on the right of a tick without a text of its own whose text begins further than 10
// pixels from the tick (a label beside a tick reads from its left: the record kit's LabelLeft).
QStringList FarTickLabels(QWidget* window);
// All four on the shown window, the overlaps and the tick labels on every page of its tab panels.
QStringList LayoutFaults(QWidget* window);

// What a help page must be in its language ("EN", "DE"): there, marked with its language, with
// a title and more than 200 characters of text, its links leading to pages that exist.
QStringList HelpPageFaults(const QString& page, const QString& language);

} // namespace TestSupport
