#pragma once

// The program's state ended, as when it closes, so that a test can start it again.

#include "foundation/lib_db.h"
#include "main/instance_lock.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

// Every top-level window deleted (menus are top-level widgets owned by their window: what is
// still there goes too), the instance lock released and the databases closed.
inline void EndProgram()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    Main::ReleaseInstanceLock();
    DBLib::CloseAllDatabases();
}
