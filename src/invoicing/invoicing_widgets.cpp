#include "invoicing/invoicing_widgets.h"

#include "foundation/lib.h"
#include "foundation/records.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

namespace Invoicing {

namespace {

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
        return false;
    }

private:
    std::function<void()> action_;
};

void Paint(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

QWidget* MakeWindow(const QString& name, const QString& caption, int width, int height,
                    QWidget* owner)
{
    auto* window = new QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                          Qt::MSWindowsFixedSizeDialogHint);
    window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setFixedSize(width, height);
    window->setFont(Lib::FontNormal());
    Paint(window, QColor(222, 222, 222));
    if (SettingsRecord.StickyWindows != 0)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Lib::CentreOnScreen(window, width, height);
    Windows::FitOnEveryShow(window);
    return window;
}

QWidget* MakePanel(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(x, y, w, h);
    Paint(panel, parent->palette().color(QPalette::Base));
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h, const QFont& font, bool rightAligned)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setFont(font);
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& tooltip, int x, int y, int w, int h)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(x, y, w, h);
    button->setToolTip(tooltip);
    button->setFont(Lib::FontNormal());
    return button;
}

QStatusBar* MakeStatusBar(QWidget* window, int fields, int lastFieldWidth)
{
    auto* bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < fields; ++i) {
        auto* field = new QLabel(bar);
        field->setObjectName(QStringLiteral("StatusField%1").arg(i));
        if (i == fields - 1 && lastFieldWidth > 0) {
            field->setFixedWidth(lastFieldWidth);
            bar->addPermanentWidget(field);
        } else {
            Lib::KeepStatusFieldWidth(field);
            bar->addWidget(field, 1);
        }
    }
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, window->height() - height, window->width(), height);
    return bar;
}

void SetStatus(QStatusBar* bar, int field, const QString& text)
{
    if (!bar)
        return;
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("StatusField%1").arg(field)))
        label->setText(text);
}

void OnClose(QWidget* window, std::function<void()> action)
{
    window->installEventFilter(new CloseWatcher(window, std::move(action)));
}

} // namespace Invoicing
