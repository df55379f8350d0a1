#pragma once

#include "platform/platform.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace Platform {

// The message box the desktop shows: the standard buttons, which follow the interface language,
// and for a question the preselected answer as the default button; the text shown as plain
// text; a text taller than the screen scrolls inside the box.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text, Icon icon,
                                            Buttons buttons, QWidget* parent,
                                            Answer preselected = Answer::Yes);

// The real desktop: Qt's dialogs, clipboard and desktop services.
class QtServices final : public Services {
public:
    Answer MessageBox(const QString& title, const QString& text, Icon icon, Buttons buttons,
                      Answer preselected) override;
    std::optional<QString> InputBox(const QString& title, const QString& prompt,
                                    const QString& defaultText, bool masked) override;
    QString OpenFileDialog(const QString& title, const QString& folder,
                           const QString& filter) override;
    QString SaveFileDialog(const QString& title, const QString& suggestedPath,
                           const QString& filter) override;
    QString FolderDialog(const QString& title, const QString& folder) override;
    bool OpenWithAssociatedProgram(const QString& urlOrFile) override;
    bool SetClipboardText(const QString& text) override;
    QString ClipboardText() override;
    QDateTime Now() override;
    [[noreturn]] void EndProcess(int exitCode) override;
};

} // namespace Platform
