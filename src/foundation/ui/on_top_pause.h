#pragma once

// A window that stays on top of other windows steps back among the ordinary ones for a while,
// so that a window that stays on top is in front of it whatever is clicked: the window system
// keeps the windows that stay on top in a layer above all others, and within one layer a click
// raises the window clicked.

#include <QPointer>
#include <QWidget>

namespace Windows {

class OnTopPause {
public:
    // A window that does not stay on top, or none, is left as it is.
    explicit OnTopPause(QWidget* window);
    // The window stays on top again, if it is still open.
    ~OnTopPause();
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace Windows
