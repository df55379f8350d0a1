#pragma once

// A step of a window that can take longer than a moment (a report, a month's invoices, a copy
// of the database, a mail). Everything runs on the one thread, so while the step works nothing
// is painted and no input is handled; input that comes meanwhile waits in the queue.
//
// Made after the window has set the step's status text, a LongStep disables the controls it is
// handed (the step's own button), paints the program's windows as they now stand (painting
// only: no input is handled) and shows the busy cursor. A button that had the keyboard hands it
// back to the field written last in its window (or its first field), not on to the next button
// nor, once the step ends, back to itself, where the next Space would press it. The mouse and key
// input that came during the step reaches nothing: it is dropped before any box or dialog of the
// step shows (see Pause), so only what is done once a question is on screen answers it, and again
// when the step ends, so a click made meanwhile does not start the step again; then the controls
// are enabled, the cursor is restored, and the notifications the step posted (EventLoop::Post) go
// on to their receivers, after the handler has returned as always.
//
//     SetStatus(QStringLiteral(" ..."));
//     const Lib::LongStep step({repairButton});
//     ... the work, its result in the status ...
//
// A step inside another changes nothing of this; the outer one ends it.
//
// Keys typed on through the step's end would still answer its question the moment it shows,
// before anyone has read it: a box the step shows, or shows as it ends, takes no key or click
// until it has stood on the screen for TimeToSeeABox (see Pause).

#include "foundation/ui/eventloop.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <initializer_list>
#include <vector>

class QDialog;

namespace Lib {

// How long a step's box stands on the screen before it takes a key or a click: long enough to
// see that a box came up, short enough not to be waited for.
inline constexpr std::chrono::milliseconds TimeToSeeABox{500};

class LongStep {
public:
    explicit LongStep(std::initializer_list<QWidget*> disabled = {});
    ~LongStep();
    LongStep(const LongStep&) = delete;
    LongStep& operator=(const LongStep&) = delete;

    // A box or dialog that waits for the user during a step: the input made while the step
    // worked is dropped before it shows, it shows the usual cursor, and the windows it covered
    // are painted again once it has gone. The desktop's boxes and dialogs take one.
    //
    // A message box handed in, when a step shows it or shows it as the step ends (before the
    // program waits for input again), takes no key or click until it has stood on the screen
    // for TimeToSeeABox, its buttons greyed meanwhile; neither what was typed or clicked by then
    // and read only afterwards, the program being busy, nor the repeats of a key held down since
    // then nor the letting go of a key or button pressed then answer it afterwards.
    class Pause {
    public:
        explicit Pause(QDialog* box = nullptr);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        bool paused_ = false;
    };

private:
    EventLoop::Hold notifications_; // let go last, after the input is dropped
    std::vector<QPointer<QWidget>> disabled_;
    bool outermost_ = false; // drops the input of all
    bool cursor_ = false;    // shows the busy cursor
};

// Follows the field of the window that had the keyboard last, to which a step hands the
// keyboard back (Windows::EquipWindow calls it for every window).
void FollowTheFieldBeingWritten(QWidget* window);

} // namespace Lib
