#pragma once

// A row of the table of windows: each subsystem describes its windows once, in its own folder
// (its WindowTable::...Rows()), and the main window gathers the rows (main/window_table.h) to
// build its menus and their texts and to open a window by its number. The tests take their
// lists of windows from the same rows.

#include <QString>

#include <functional>

namespace Windows {

// The menus of the main window's menu bar, left to right.
enum class Menu { None, Maintain, Reports, Misc, Languages, Help };

// A text of the text tables; where the practice speaks of patients, the patient key instead
// (none: the same text for both).
struct TextKey {
    const char* group = nullptr;
    const char* key = nullptr;
    const char* patientKey = nullptr;
};

// Where the main window's menu bar offers an item: its menu, its place there (items are
// ordered by place, top to bottom; the places leave gaps for new items) and whether a line
// separates it from the item above.
struct MenuPlace {
    Menu menu = Menu::None;
    int place = 0;
    bool separated = false;
};

struct Row {
    // The window's number (Windows::Number).
    int number = 0;
    // Its text group, and its help topic unless help says otherwise.
    const char* module = "";
    // Opens it; none for a window that only another window opens.
    std::function<void()> open = {};
    // Its item in the main window's menu bar, if any: the place, picture and text.
    MenuPlace menu = {};
    int picture = 0;
    TextKey caption = {};
    // Its help topic when not the module; "" for a window without one.
    const char* help = nullptr;

    // The topic its Help button opens, empty for a window without one.
    QString HelpTopic() const { return QLatin1String(help ? help : module); }
};

} // namespace Windows
