#include "foundation/ui/on_top_pause.h"

#include <QWindow>

namespace Windows {

namespace {

void StayOnTop(QWidget* window, bool onTop)
{
    // Told to the window system as it stands: QWidget::setWindowFlags would hide a shown window
    // and show it anew, which hands the keyboard to it.
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

} // namespace

OnTopPause::OnTopPause(QWidget* window)
{
    if (!window || !window->isWindow() || !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    window_ = window;
    StayOnTop(window, false);
}

OnTopPause::~OnTopPause()
{
    if (window_)
        StayOnTop(window_, true);
}

} // namespace Windows
