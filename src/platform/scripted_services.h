#pragma once

#include "platform/platform.h"

#include <deque>
#include <functional>
#include <vector>

namespace Platform {

// Test double of the desktop: records every box and answers from queues that the test fills.
// An empty answer queue answers OK boxes with Ok, Yes/No questions with No, the Save/Discard/
// Cancel question with Cancel, input and file dialogs as cancelled.
class ScriptedServices final : public Services {
public:
    struct ShownBox {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        Answer preselected = Answer::Yes; // the default button of a question
    };
    struct ShownInput {
        QString title;
        QString prompt;
        QString defaultText;
        bool masked;
    };

    std::vector<ShownBox> boxes;
    std::vector<ShownInput> inputs;
    std::vector<QString> opened; // what was handed to the associated program
    std::deque<Answer> answers;  // answers for questions (Yes/No and Save/Discard/Cancel)
    struct InputAnswer {
        bool ok;
        QString text;
    };
    std::deque<InputAnswer> inputAnswers; // answers of the input box
    std::deque<QString> fileAnswers;      // answers of the file and folder dialogs
    QString clipboard;
    bool clipboardFails = false;
    bool openFails = false;
    QDateTime clock; // a fixed clock when valid
    // Called as each box shows, before it is answered: what holds while the person reads it.
    std::function<void(const ShownBox&)> onBox;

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

private:
    QString NextFileAnswer();
};

// Installs a fresh scripted implementation and returns it (owned by the platform layer).
ScriptedServices& InstallScripted();

} // namespace Platform
