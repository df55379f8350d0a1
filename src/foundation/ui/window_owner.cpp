// Owned windows: Qt gives a top-level window's parent to the window system as its owner
// (WM_TRANSIENT_FOR on X11) only when the window is of a dialog's type. A window of the plain
// type is free there, and one click on its owner hides it behind.
#include "foundation/ui/windows.h"

#include <QWidget>

namespace Windows {

void KeepAboveOwner(QWidget* window)
{
    // Changing the type of a shown window would hide it.
    if (!window || !window->isWindow() || !window->parentWidget() || window->isVisible())
        return;
    // The flags as Qt completed them, with the title bar and boxes of the plain type.
    const Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window)
        window->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
}

} // namespace Windows
