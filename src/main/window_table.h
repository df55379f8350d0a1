#pragma once

// The table of windows: the rows that every subsystem gives of its windows, gathered. The main
// window builds its menus and their texts from it and opens a window by number through it.

#include "foundation/ui/window_table.h"

#include <vector>

namespace WindowTable {

// The rows of the main window's own windows (the pickers, the login).
std::vector<Windows::Row> MainRows();
// Every window of the program, subsystem by subsystem.
const std::vector<Windows::Row>& All();
// The row of the window number; null when the table has none.
const Windows::Row* Find(int number);
// Opens the window of the number; false when the table cannot open it.
bool Open(int number);

} // namespace WindowTable
