/*
 * Builds the program's framed windows from a FrameSpec, setting owner, size, centring and staying
 * on top by setting. A numbered frame is registered as it is made and withdrawn on its first
 * accepted close or on destruction; an unnumbered one gets EquipWindow and CloseOnEscape instead.
 * The status bar, grey body, panels, labels and buttons come from helpers called after
 * construction. AddBody leaves room for the status bar only when AddStatusBar ran before it.
 */
#include "foundation/ui/window_frame.h"

#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>

namespace Windows {

namespace {

// WhenSticky takes any nonzero StickyWindows setting, WhenStickyIsOne only 1; the last return
// covers a value outside the cases.
bool StaysOnTop(OnTop onTop)
{
    switch (onTop) {
    case OnTop::WhenSticky:
        return Settings::Current().StickyWindows != 0;
    case OnTop::WhenStickyIsOne:
        return Settings::Current().StickyWindows == 1;
    case OnTop::Always:
        return true;
    }
    return false;
}

// Without autoFillBackground the palette's Window colour is not painted behind the widget.
void Fill(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

const QColor Grey(0xDE, 0xDE, 0xDE);

} // namespace

Frame::Frame(const FrameSpec& spec)
    : TabByLayout(spec.ownedByMain ? Find(Main) : spec.owner, spec.flags), number_(spec.number)
{
    setObjectName(spec.name);
    if (spec.deleteOnClose)
        setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(spec.caption);
    setFont(Lib::FontNormal());
    if (spec.fixedSize)
        setFixedSize(spec.width, spec.height);
    else
        resize(spec.width, spec.height);
    Lib::CentreOnScreen(this, spec.width, spec.height);
    if (StaysOnTop(spec.onTop))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (number_ != 0) {
        RegisterCounted(number_, this);
    } else {
        EquipWindow(this);
        Lib::CloseOnEscape(this);
    }
}

// Destruction withdraws as well, so a frame deleted without a close event leaves no entry under
// its number.
Frame::~Frame()
{
    Withdraw();
}

void Frame::Withdraw()
{
    // A later window of the same number keeps its place.
    if (number_ != 0 && Find(number_) == this)
        Unregister(number_);
}

void Frame::closeEvent(QCloseEvent* event)
{
    // closed_ runs MayCloseFrame and FrameClosed once at most; a close event after the first
    // accepted one is accepted straight away.
    if (!closed_ && !MayCloseFrame()) {
        event->ignore();
        return;
    }
    if (!closed_) {
        closed_ = true;
        Withdraw();
        FrameClosed();
    }
    event->accept();
}

void Frame::AddStatusBar(int fields, int lastFieldWidth)
{
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    // Only the last field can take a fixed width, at the right; the others share the rest with
    // stretch 1. With 3 fields and lastFieldWidth 80, StatusField0 and StatusField1 stretch and
    // StatusField2 is 80 wide.
    for (int i = 0; i < fields; ++i) {
        auto* field = new QLabel(statusBar_);
        field->setObjectName(QStringLiteral("StatusField%1").arg(i));
        if (i == fields - 1 && lastFieldWidth > 0) {
            field->setFixedWidth(lastFieldWidth);
            statusBar_->addPermanentWidget(field);
        } else {
            Lib::KeepStatusFieldWidth(field);
            statusBar_->addWidget(field, 1);
        }
    }
    SetStatus(QStringLiteral(" ..."));
    PlaceStatusBar();
}

// The bar is placed by hand at its size hint, so it does not follow a later resize of the frame.
void Frame::PlaceStatusBar()
{
    const int h = StatusHeight();
    statusBar_->setGeometry(0, height() - h, width(), h);
}

void Frame::AddBody()
{
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Background"));
    body_->setGeometry(0, 0, width(), height() - StatusHeight());
    Fill(body_, Grey);
}

void Frame::PaintGrey()
{
    Fill(this, Grey);
}

int Frame::StatusHeight() const
{
    return statusBar_ ? statusBar_->sizeHint().height() : 0;
}

void Frame::SetStatus(const QString& text, int field)
{
    if (!statusBar_)
        return;
    // Fields are found by the names AddStatusBar gave them; with no bar, or no field of that
    // number, nothing changes.
    if (auto* label = statusBar_->findChild<QLabel*>(QStringLiteral("StatusField%1").arg(field)))
        label->setText(text);
}

QString Frame::Status(int field) const
{
    if (!statusBar_)
        return {};
    const auto* label = statusBar_->findChild<QLabel*>(QStringLiteral("StatusField%1").arg(field));
    // An empty string likewise when the bar or the field is missing.
    return label ? label->text() : QString();
}

QWidget* Frame::AddPanel(QWidget* parent, const QString& name, const QRect& at,
                         std::optional<QColor> fill)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(at);
    if (fill)
        Fill(panel, *fill);
    return panel;
}

QLabel* Frame::AddLabel(QWidget* parent, const QString& name, const QString& text, const QRect& at,
                        std::optional<QFont> font, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(at);
    if (font)
        label->setFont(*font);
    label->setAlignment(alignment);
    return label;
}

QLabel* Frame::AddHeading(QWidget* panel, const QString& name, const QString& text, int width)
{
    return AddLabel(panel, name, text, QRect(20, 10, width, 25), Lib::FontBoldLarge());
}

QPushButton* Frame::AddButton(QWidget* parent, const QString& name, const QString& text,
                              const QString& tooltip, const QRect& at,
                              std::function<void()> clicked)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(Lib::FontNormal());
    button->setToolTip(tooltip);
    button->setGeometry(at);
    // With the button as context, the handler is dropped when the button is destroyed.
    if (clicked)
        QObject::connect(button, &QPushButton::clicked, button, std::move(clicked));
    return button;
}

bool BringToFront(int number)
{
    QWidget* window = Find(number);
    // False when no window is registered under the number.
    if (!window)
        return false;
    BringForward(window);
    return true;
}

void BringForward(QWidget* window)
{
    window->show();
    // Only the minimized bit is cleared, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace Windows
