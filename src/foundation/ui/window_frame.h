#pragma once

// The frame every sub window is built on: a top-level window registered under its number and
// counted as open until it closes, at its size in the middle of the screen, in the normal font,
// closed by Escape as by its close box, on top of other windows as the StickyWindows setting
// asks, with (when the window wants them)
// a status bar along its bottom edge and the grey body above it. The helpers put the usual
// panels, labels and buttons on it in the program's fonts.

#include "foundation/ui/tab_order.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStatusBar;

namespace Windows {

// How a window answers the StickyWindows setting.
enum class OnTop {
    WhenSticky,      // while the setting is not 0
    WhenStickyIsOne, // while it is 1
    Always,
};

struct FrameSpec {
    // 0: a window without a number of its own (the invoice editors), neither registered nor
    // counted, fitted to the screen and closed by Escape all the same.
    int number = 0;
    QString name; // the object name
    QString caption;
    int width = 0;
    int height = 0;
    // The main window owns it unless it stands alone (then `owner`, or none).
    bool ownedByMain = true;
    QWidget* owner = nullptr;
    Qt::WindowFlags flags =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    OnTop onTop = OnTop::WhenSticky;
    // A window the user may size keeps only its starting size.
    bool fixedSize = true;
    bool deleteOnClose = true;
};

class Frame : public Lib::TabByLayout<QWidget> {
public:
    explicit Frame(const FrameSpec& spec);
    ~Frame() override;

    int Number() const { return number_; }
    // A status field's text (StatusField0, 1, ...).
    void SetStatus(const QString& text, int field = 0);
    QString Status(int field = 0) const;
    QStatusBar* StatusBar() const { return statusBar_; }
    int StatusHeight() const;
    // The grey body above the status bar (AddBody).
    QWidget* Body() const { return body_; }

    // A borderless container, filled with the colour when one is given (else see-through).
    static QWidget* AddPanel(QWidget* parent, const QString& name, const QRect& at,
                             std::optional<QColor> fill = std::nullopt);
    // A label, left-aligned unless told, in the window's font unless given one.
    static QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text,
                            const QRect& at, std::optional<QFont> font = std::nullopt,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A panel's heading at (20, 10) in the large bold font.
    static QLabel* AddHeading(QWidget* panel, const QString& name, const QString& text,
                              int width = 300);
    // A button in the normal font with its tooltip, calling `clicked`.
    static QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text,
                                  const QString& tooltip, const QRect& at,
                                  std::function<void()> clicked = {});

    // The status bar along the bottom edge: `fields` fields, the first showing " ..." and the
    // last `lastFieldWidth` pixels wide when that is given; the others share what is left.
    void AddStatusBar(int fields = 1, int lastFieldWidth = 0);
    // Puts the status bar back along the bottom edge (after the window's size changed).
    void PlaceStatusBar();
    // The grey body that fills the window above the status bar.
    void AddBody();
    // Paints the window itself grey (windows without a body).
    void PaintGrey();

protected:
    // False keeps the window open (the user keeps typed entries).
    virtual bool MayCloseFrame() { return true; }
    // Once, when the window closes (before it is destroyed).
    virtual void FrameClosed() {}
    void closeEvent(QCloseEvent* event) override;

private:
    void Withdraw();

    int number_;
    bool closed_ = false;
    QStatusBar* statusBar_ = nullptr;
    QWidget* body_ = nullptr;
};

// Brings the open window of the number forward (raised, activated, no longer minimised); false
// when none is open.
bool BringToFront(int number);
// The same for a window that carries no number (the invoice editors).
void BringForward(QWidget* window);

} // namespace Windows
