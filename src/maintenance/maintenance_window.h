#pragma once

// The tool windows (database, backup, restore, archiving): the window frame owned by no window,
// with a status bar of one field and the grey body above it.

#include "foundation/ui/window_frame.h"

#include <QString>

class QLineEdit;

namespace Maintenance {

class ToolWindow : public Windows::Frame {
public:
    // The status field shows results as one blank followed by the message.
    ToolWindow(int number, const QString& name, const QString& caption, int width, int height);

protected:
    // The destination panel of the backup and archiving windows: the title, the folder field
    // (read-only, filled only by the folder dialog of the button beside it, which starts in
    // the user's home), the file field, which has the keyboard as the window opens, and the
    // line that names the mandatory extension.
    struct Destination {
        QWidget* frame = nullptr;
        QLineEdit* folder = nullptr;
        QLineEdit* file = nullptr;
    };
    struct DestinationTexts {
        QString title;
        QString fileLabel;
        QString extensionLine;
        QString dialogTitle;
        int labelWidth;
    };
    Destination AddDestination(const DestinationTexts& texts);
};

} // namespace Maintenance
