/*
 * Builds the shared frame of the maintenance tool windows and their destination panel. The
 * constructor makes a fixed-size window owned by no other window, then adds the status bar and the
 * body. AddDestination lays out labels, a read-only folder field with its folder-dialog button,
 * and a file field at fixed coordinates on the body. It returns the panel and both fields so the
 * calling window can read what the user chose.
 */
#include "maintenance/maintenance_window.h"

#include "foundation/languages.h"
#include "foundation/ui/lib_widgets.h"
#include "platform/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Maintenance {

ToolWindow::ToolWindow(int number, const QString& name, const QString& caption, int width,
                       int height)
    : Frame({.number = number,
             .name = name,
             .caption = caption,
             .width = width,
             .height = height,
             .ownedByMain = false,
             .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint})
{
    AddStatusBar();
    AddBody();
}

ToolWindow::Destination ToolWindow::AddDestination(const DestinationTexts& texts)
{
    using Languages::Language;
    // Each field is parented to the panel, so Qt deletes it together with the panel.
    const auto field = [](QWidget* parent, const char* name, const QRect& at) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(at);
        edit->setFont(Lib::FontBold());
        return edit;
    };
    Destination d;
    // Leaves 10 px on each side; for a window 600 high with a 25 px status bar, the panel is 510
    // high.
    d.frame =
        AddPanel(Body(), "Frame", QRect(10, 10, width() - 20, height() - StatusHeight() - 65));
    AddLabel(d.frame, "TitleLabel", texts.title, QRect(20, 10, 300, 25))
        ->setFont(Lib::FontBoldLarge());
    // The caller sets the label width so longer translated labels fit.
    const int w = texts.labelWidth;
    AddLabel(d.frame, "FolderLabel", Language("Shared", "Folder"), QRect(50, 80, w, 25));
    AddLabel(d.frame, "FileLabel", texts.fileLabel, QRect(50, 160, w, 25));
    AddLabel(d.frame, "ExtensionLabel", texts.extensionLine, QRect(50, 220, w, 25));
    QLineEdit* folder = d.folder = field(d.frame, "FolderField", QRect(50, 100, 450, 25));
    Lib::MakeReadOnly(folder);
    // Copied by value into the button's callback, because the texts need not outlive the window.
    const QString dialogTitle = texts.dialogTitle;
    AddButton(d.frame, "FolderButton", QStringLiteral("..."),
              Language("Shared", "HintSelectFolder"), QRect(505, 100, 40, 25),
              [folder, dialogTitle] {
                  const QString chosen =
                      Platform::Get().FolderDialog(dialogTitle, Platform::ProfileFolder());
                  // A cancelled dialog keeps the earlier choice.
                  if (chosen.isEmpty())
                      return;
                  folder->setText(chosen);
                  // The tooltip shows the whole path when the field is too narrow for it.
                  folder->setToolTip(chosen);
              })
        ->setFont(Lib::FontBold());
    d.file = field(d.frame, "FileField", QRect(50, 180, 450, 25));
    // The folder field comes first but takes no typing: the keyboard starts in the file name.
    d.file->setFocus();
    return d;
}

} // namespace Maintenance
