#include "maintenance/maintenance_window.h"

#include "forms/record_form_bars.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/records.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace Maintenance {

ToolWindow::ToolWindow(int number, const QString& name, const QString& caption, int width,
                       int height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      number_(number)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFixedSize(width, height);
    setFont(Lib::FontNormal());
    Lib::CentreOnScreen(this, width, height);
    if (SettingsRecord.StickyWindows != 0)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Windows::RegisterCounted(number, this);

    const RecordForm::ToolWindowFrame frame = RecordForm::AddStatusBarAndBody(this, width, height);
    statusBar_ = frame.statusBar;
    status_ = frame.status;
    body_ = frame.body;
}

ToolWindow::~ToolWindow()
{
    if (Windows::Find(number_) == this)
        Windows::Unregister(number_);
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        Windows::Unregister(number_);
    }
    event->accept();
}

void ToolWindow::SetStatus(const QString& text)
{
    status_->setText(text);
}

QString ToolWindow::Status() const
{
    return status_->text();
}

int ToolWindow::StatusHeight() const
{
    return statusBar_->sizeHint().height();
}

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

ToolWindow::Destination ToolWindow::AddDestination(const DestinationTexts& texts)
{
    using Languages::Language;
    const auto field = [](QWidget* parent, const char* name, const QRect& at) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(at);
        edit->setFont(Lib::FontBold());
        return edit;
    };
    Destination d;
    d.frame = AddPanel(body_, "Frame", QRect(10, 10, width() - 20, height() - StatusHeight() - 65));
    AddLabel(d.frame, "TitleLabel", texts.title, QRect(20, 10, 300, 25))
        ->setFont(Lib::FontBoldLarge());
    const int w = texts.labelWidth;
    AddLabel(d.frame, "FolderLabel", Language("Shared", "Folder"), QRect(50, 80, w, 25));
    AddLabel(d.frame, "FileLabel", texts.fileLabel, QRect(50, 160, w, 25));
    AddLabel(d.frame, "ExtensionLabel", texts.extensionLine, QRect(50, 220, w, 25));
    QLineEdit* folder = d.folder = field(d.frame, "FolderField", QRect(50, 100, 450, 25));
    Lib::MakeReadOnly(folder);
    const QString dialogTitle = texts.dialogTitle;
    AddButton(d.frame, "FolderButton", QStringLiteral("..."),
              Language("Shared", "HintSelectFolder"), QRect(505, 100, 40, 25),
              [folder, dialogTitle] {
                  const QString chosen =
                      Platform::Get().FolderDialog(dialogTitle, Platform::ProfileFolder());
                  if (chosen.isEmpty())
                      return;
                  folder->setText(chosen);
                  folder->setToolTip(chosen);
              })
        ->setFont(Lib::FontBold());
    d.file = field(d.frame, "FileField", QRect(50, 180, 450, 25));
    return d;
}

} // namespace Maintenance
