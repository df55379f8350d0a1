/*
 * Builds the invoicing windows and their controls, each at a fixed rectangle under a given object
 * name. Every window is a grey frame with only a title and a close box. A guarded one lets its
 * mayClose callback decide through the frame's MayCloseFrame hook and runs its closed callback
 * from FrameClosed. Panels, labels and buttons come from the frame's static helpers. SetStatus
 * finds a status field by its object name, and OnClose attaches a close-event filter that the
 * window owns.
 */
#include "invoicing/invoicing_widgets.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

namespace Invoicing {

namespace {

// Runs its action on every Close event the watched object receives, including one sent from the
// program.
class CloseWatcher final : public QObject {
public:
    CloseWatcher(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            action_();
        // Returning false passes the event on, so watching never stops or swallows a close.
        return false;
    }

private:
    std::function<void()> action_;
};

// Routes the frame's two close hooks to the callbacks given, so the window itself holds no logic
// about closing.
class GuardedFrame final : public Windows::Frame {
public:
    GuardedFrame(const Windows::FrameSpec& spec, std::function<bool()> mayClose,
                 std::function<void()> closed)
        : Frame(spec), mayClose_(std::move(mayClose)), onClosed_(std::move(closed))
    {
    }

protected:
    bool MayCloseFrame() override { return mayClose_(); }
    void FrameClosed() override { onClosed_(); }

private:
    std::function<bool()> mayClose_;
    std::function<void()> onClosed_;
};

Windows::FrameSpec GreyFrame(int number, const QString& name, const QString& caption, int width,
                             int height, bool ownedByMain)
{
    // The fixed-size dialog hint and the absence of minimize and maximize hints keep the window at
    // its given inner size.
    return {.number = number,
            .name = name,
            .caption = caption,
            .width = width,
            .height = height,
            .ownedByMain = ownedByMain,
            .flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                     Qt::MSWindowsFixedSizeDialogHint};
}

} // namespace

Windows::Frame* MakeWindow(int number, const QString& name, const QString& caption, int width,
                           int height, bool ownedByMain)
{
    auto* window = new Windows::Frame(GreyFrame(number, name, caption, width, height, ownedByMain));
    window->PaintGrey();
    return window;
}

Windows::Frame* MakeGuardedWindow(int number, const QString& name, const QString& caption,
                                  int width, int height, std::function<bool()> mayClose,
                                  std::function<void()> closed)
{
    // Guarded windows are never owned by the main window: ownedByMain is always false here.
    auto* window = new GuardedFrame(GreyFrame(number, name, caption, width, height, false),
                                    std::move(mayClose), std::move(closed));
    window->PaintGrey();
    return window;
}

Windows::Frame* MakeEditorWindow(const QString& name, const QString& caption, int width, int height,
                                 std::function<bool()> mayClose, std::function<void()> closed)
{
    // Editors carry no window number, so they pass 0.
    return MakeGuardedWindow(0, name, caption, width, height, std::move(mayClose),
                             std::move(closed));
}

QWidget* MakePanel(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    // The panel is filled with the parent's Base palette colour, not a fixed grey.
    return Windows::Frame::AddPanel(parent, name, QRect(x, y, w, h),
                                    parent->palette().color(QPalette::Base));
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h, const QFont& font, bool rightAligned)
{
    // Text is always centred vertically; only the horizontal side follows rightAligned.
    return Windows::Frame::AddLabel(parent, name, text, QRect(x, y, w, h), font,
                                    (rightAligned ? Qt::AlignRight : Qt::AlignLeft) |
                                        Qt::AlignVCenter);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& tooltip, int x, int y, int w, int h)
{
    return Windows::Frame::AddButton(parent, name, text, tooltip, QRect(x, y, w, h));
}

QStatusBar* MakeStatusBar(Windows::Frame* window, int fields, int lastFieldWidth)
{
    window->AddStatusBar(fields, lastFieldWidth);
    return window->StatusBar();
}

void SetStatus(QStatusBar* bar, int field, const QString& text)
{
    // A missing bar, or a field with no such label, leaves the status as it was. For field 2, the
    // label searched for is "StatusField2".
    if (!bar)
        return;
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("StatusField%1").arg(field)))
        label->setText(text);
}

void OnClose(QWidget* window, std::function<void()> action)
{
    // The watcher is parented to the window, so it is deleted together with it.
    window->installEventFilter(new CloseWatcher(window, std::move(action)));
}

} // namespace Invoicing
