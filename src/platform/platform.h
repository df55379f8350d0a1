#pragma once

// The services the program needs of its desktop platform. The real program installs the Qt
// implementation; tests install the scripted one, which records what would have been shown.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Platform {

enum class Icon { None, Error, Warning, Information };
// SaveDiscardCancel: the question before unsaved entries are closed away.
enum class Buttons { Ok, YesNo, SaveDiscardCancel };
enum class Answer { Ok, Yes, No, Save, Discard, Cancel };

class Services {
public:
    virtual ~Services() = default;

    // A modal message box; returns Ok for an OK box, Yes or No for a question, Save, Discard
    // or Cancel for the three-button question (closing it is Cancel). Enter gives a Yes/No
    // question's preselected answer.
    virtual Answer MessageBox(const QString& title, const QString& text, Icon icon, Buttons buttons,
                              Answer preselected) = 0;
    // The single-line input box; nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& title, const QString& prompt,
                                            const QString& defaultText, bool masked) = 0;
    // File dialogs; an empty text when cancelled. filter as Qt's file dialogs take it.
    virtual QString OpenFileDialog(const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString SaveFileDialog(const QString& title, const QString& suggestedPath,
                                   const QString& filter) = 0;
    virtual QString FolderDialog(const QString& title, const QString& folder) = 0;

    // Opens a web address or a local file with the associated program (never a shell).
    virtual bool OpenWithAssociatedProgram(const QString& urlOrFile) = 0;

    virtual bool SetClipboardText(const QString& text) = 0;
    virtual QString ClipboardText() = 0;

    virtual QDateTime Now() = 0;

    // Ends the process with the exit code. The scripted implementation throws ProcessEnded
    // instead, so a test sees the ending without its own process ending.
    [[noreturn]] virtual void EndProcess(int exitCode) = 0;
};

struct ProcessEnded {
    int exitCode;
};

// The services in use: the start-up installs the Qt implementation (in the ui kit), a test the
// scripted one; none installed ends the program.
Services& Get();
void Install(std::unique_ptr<Services> services);

// Shorthands for the calls the program makes most. A question that replaces or deletes data
// preselects No.
Answer ShowMessage(const QString& title, const QString& text, Icon icon,
                   Buttons buttons = Buttons::Ok, Answer preselected = Answer::Yes);
// The practice's local date and time, whatever zone the services' clock gives its time in.
QDate Today();
QDateTime Now();

// The desktop's own buttons and dialogs (Yes, No, OK, Cancel, the file dialogs) speak the
// interface language: "DE" German, anything else English. False when the German translations
// are not installed (the desktop then stays English).
bool SetInterfaceLanguage(const QString& code);

// Folders, each ending without a separator.
QString AppDataFolder(); // XDG data home (~/.local/share)
QString ProfileFolder(); // the user's home
QString TempFolder();
QString ProgramFolder();   // the folder of the executable
QString DocumentsFolder(); // the user's documents folder (xdg-user-dirs, else ~/Documents)

// The single-instance lock: an exclusive, non-blocking flock on the file, held until release
// or process end. The file is created when missing and never deleted.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when the file cannot be opened or another holder has it.
    bool Acquire(const QString& path);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace Platform
