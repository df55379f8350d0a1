#pragma once

// The program's state ended, as when it closes, so that a test can start it again.

#include "foundation/lib_db.h"
#include "main/instance_lock.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

// Every top-level window deleted, the instance lock released and the databases closed. A window
// owned by another (a menu, a drop-down's list) goes with its owner: deleted before it, it would
// be used once freed, as a drop-down hides its list when its window goes.
inline void EndProgram()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    Main::ReleaseInstanceLock();
    DBLib::CloseAllDatabases();
}
