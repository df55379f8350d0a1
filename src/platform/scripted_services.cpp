/*
 * Implements the scripted desktop services. Each message box and input box is appended to a record
 * vector before it is answered. Answers are then taken from the front of the queues the test
 * filled, in call order. The open, save and folder dialogs all draw from one file-answer queue
 * through NextFileAnswer. The clipboard and open-with calls succeed or fail according to their
 * flags, and Now returns the fixed clock while it is valid. EndProcess throws ProcessEnded, so a
 * test can catch the exit code. InstallScripted hands the object to Install and returns a
 * reference to it.
 */
#include "platform/scripted_services.h"

namespace Platform {

Answer ScriptedServices::MessageBox(const QString& title, const QString& text, Icon icon,
                                    Buttons buttons, Answer preselected)
{
    // Recorded first, so boxes also lists OK-only messages, and onBox below is handed the stored
    // element itself.
    boxes.push_back({title, text, icon, buttons, preselected});
    // onBox gets a reference into boxes; a later push_back may reallocate the vector, so the
    // reference must not be kept past the call.
    if (onBox)
        onBox(boxes.back());
    // OK-only boxes never take a queued answer, so the answers queue lines up with questions
    // alone.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // Unanswered, a question takes the choice that changes nothing.
    if (answers.empty())
        return buttons == Buttons::SaveDiscardCancel ? Answer::Cancel : Answer::No;
    // Queued answers are used in order, one per question, whatever the question's buttons.
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedServices::InputBox(const QString& title, const QString& prompt,
                                                  const QString& defaultText, bool masked)
{
    // The prompt is recorded even when no answer is queued and the box counts as cancelled.
    inputs.push_back({title, prompt, defaultText, masked});
    if (inputAnswers.empty())
        return std::nullopt;
    const InputAnswer answer = inputAnswers.front();
    inputAnswers.pop_front();
    // An answer with ok false stands for Cancel: nullopt, and its text is ignored.
    if (!answer.ok)
        return std::nullopt;
    return answer.text;
}

QString ScriptedServices::NextFileAnswer()
{
    // An empty string is what a cancelled file or folder dialog gives.
    if (fileAnswers.empty())
        return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

// The arguments are ignored, and all three dialogs share one queue: a Save dialog followed by an
// Open dialog takes the first and then the second entry.
QString ScriptedServices::OpenFileDialog(const QString&, const QString&, const QString&)
{
    return NextFileAnswer();
}

QString ScriptedServices::SaveFileDialog(const QString&, const QString&, const QString&)
{
    return NextFileAnswer();
}

QString ScriptedServices::FolderDialog(const QString&, const QString&)
{
    return NextFileAnswer();
}

bool ScriptedServices::OpenWithAssociatedProgram(const QString& urlOrFile)
{
    // The target is recorded even when openFails makes the call report failure.
    opened.push_back(urlOrFile);
    return !openFails;
}

bool ScriptedServices::SetClipboardText(const QString& text)
{
    // On failure the earlier clipboard text stays as it was.
    if (clipboardFails)
        return false;
    clipboard = text;
    return true;
}

QString ScriptedServices::ClipboardText()
{
    return clipboard;
}

QDateTime ScriptedServices::Now()
{
    // A default QDateTime is invalid, so an unset clock falls through to the real time.
    return clock.isValid() ? clock : QDateTime::currentDateTime();
}

void ScriptedServices::EndProcess(int exitCode)
{
    // Throwing rather than returning keeps the [[noreturn]] promise and lets a test catch the exit
    // code.
    throw ProcessEnded{exitCode};
}

ScriptedServices& InstallScripted()
{
    // The reference is taken before the move, since services is empty afterwards.
    auto services = std::make_unique<ScriptedServices>();
    ScriptedServices& ref = *services;
    Install(std::move(services));
    return ref;
}

} // namespace Platform
