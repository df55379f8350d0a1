#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

// The program's top-level windows, as the fixtures see them without a widget of their own: each
// test main defines these (the programs without widgets have none).
namespace TestSupport::TopLevelWindows {

// Every top-level window there is now, menus and drop-downs included.
std::vector<QPointer<QObject>> All();
// Closes the windows as the user closes them, so each lets go of its state, and deletes them;
// one owned by another window goes with that window.
void CloseAndDelete(const std::vector<QPointer<QObject>>& windows);
// The window's name and class for the report of one left open; empty for one that goes with its
// parent (a menu, a drop-down).
QString LeftOpen(QObject* window);

} // namespace TestSupport::TopLevelWindows
