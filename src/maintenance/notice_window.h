#pragma once

// The small information windows of this subsystem: owned by no window, always on top, fixed
// in size, counted as open from opening to closing.

#include "foundation/ui/window_frame.h"

namespace Notices {

class NoticeWindow final : public Windows::Frame {
public:
    NoticeWindow(int number, const QString& name, int width, int height);
};

// Closes the open window of that number (its close event lowers the count).
void CloseWindow(int number);

// The French and Spanish notices: the flag and "Future feature - not yet implemented.".
void OpenLanguageNotice(int number, int flagImage);

} // namespace Notices
