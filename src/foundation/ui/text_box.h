#pragma once

// The multi-line field of the record windows: plain text, wrapped at the field's width. Tab
// and Shift+Tab move on as in every other field; Ctrl+Tab types a tab character where one is
// wanted. A paste or drop leaves out what the store cannot keep (foundation/ui/entry_guard.h).

#include "foundation/ui/entry_guard.h"

namespace Lib {

class TextBox : public GuardedTextEdit {
public:
    explicit TextBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace Lib
