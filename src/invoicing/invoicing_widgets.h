#pragma once

// The few controls the invoicing windows build, each at its fixed place with its name.

#include "foundation/ui/window_frame.h"

#include <QString>

#include <functional>

class QFont;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace Invoicing {

// A grey window frame of the given inner size without resizing; number 0 for the editors,
// which carry none.
Windows::Frame* MakeWindow(int number, const QString& name, const QString& caption, int width,
                           int height, bool ownedByMain = false);
// A grey window like MakeWindow's that closes only when `mayClose` allows it; `closed` runs
// once it has closed, however it was closed.
Windows::Frame* MakeGuardedWindow(int number, const QString& name, const QString& caption,
                                  int width, int height, std::function<bool()> mayClose,
                                  std::function<void()> closed);
// The grey window of an editor: a guarded window without a number.
Windows::Frame* MakeEditorWindow(const QString& name, const QString& caption, int width, int height,
                                 std::function<bool()> mayClose, std::function<void()> closed);
// A borderless container in the system's window colour.
QWidget* MakePanel(QWidget* parent, const QString& name, int x, int y, int w, int h);
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h, const QFont& font, bool rightAligned = false);
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& tooltip, int x, int y, int w, int h);
// A status bar along the bottom of the window; its fields are labels named StatusField0....
QStatusBar* MakeStatusBar(Windows::Frame* window, int fields, int lastFieldWidth = 0);
void SetStatus(QStatusBar* bar, int field, const QString& text);
// Runs the action when the window closes, by its close box or from the program.
void OnClose(QWidget* window, std::function<void()> action);

} // namespace Invoicing
