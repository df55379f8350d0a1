#include "maintenance/maintenance_window.h"

#include "forms/record_form_fonts.h"
#include "foundation/lib.h"
#include "foundation/records.h"
#include "foundation/windows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace Maintenance {

ToolWindow::ToolWindow(int number, const QString& name, const QString& caption, int width,
                       int height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      number_(number)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFixedSize(width, height);
    setFont(RecordForm::NormalFont());
    Lib::CentreOnScreen(this, width, height);
    if (SettingsRecord.StickyWindows != 0)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ++AppState.OpenWindowCount;
    Windows::Register(number, this);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    status_ = new QLabel(QStringLiteral(" ..."), statusBar_);
    status_->setObjectName(QStringLiteral("StatusField0"));
    statusBar_->addWidget(status_, 1);
    const int s = StatusHeight();
    statusBar_->setGeometry(0, height - s, width, s);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Background"));
    body_->setGeometry(0, 0, width, height - s);
    body_->setAutoFillBackground(true);
    QPalette grey = body_->palette();
    grey.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
    body_->setPalette(grey);
}

ToolWindow::~ToolWindow()
{
    if (!closed_)
        --AppState.OpenWindowCount;
    if (Windows::Find(number_) == this)
        Windows::Unregister(number_);
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        --AppState.OpenWindowCount;
        Windows::Unregister(number_);
    }
    event->accept();
}

void ToolWindow::SetStatus(const QString& text) { status_->setText(text); }

QString ToolWindow::Status() const { return status_->text(); }

int ToolWindow::StatusHeight() const { return statusBar_->sizeHint().height(); }

QWidget* ToolWindow::AddPanel(QWidget* parent, const char* name, const QRect& at)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(at);
    return panel;
}

QLabel* ToolWindow::AddLabel(QWidget* parent, const char* name, const QString& text,
                             const QRect& at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(at);
    return label;
}

QPushButton* ToolWindow::AddButton(QWidget* parent, const char* name, const QString& text,
                                   const QString& tooltip, const QRect& at,
                                   const std::function<void()>& action)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(at);
    button->setToolTip(tooltip);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

} // namespace Maintenance
