/*
 * Builds the backup window: a destination folder and file name, whose extension is taken from the
 * open database's path. BackupDatabase checks the input and refuses to write onto the open
 * database itself. It asks before overwriting a file that already has bytes, then copies and names
 * the outcome on the status line. A failed write and a damaged copy also get their own boxes. The
 * status shows " ..." while it works, and every path out of the method replaces it.
 */
#include "maintenance/form_backup.h"
#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"
#include "maintenance/form_help.h"
#include "maintenance/maintenance_window.h"
#include "maintenance/write_failure.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Backup {

namespace {

using Languages::Language;

class BackupWindow final : public Maintenance::ToolWindow {
public:
    BackupWindow(int width, int height);

private:
    bool ValidateInput(const QString& folder, const QString& file);
    void BackupDatabase();

    QLineEdit* folder_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* start_ = nullptr;
};

BackupWindow::BackupWindow(int width, int height)
    : ToolWindow(Windows::Backup, QStringLiteral("BackupWindow"),
                 Language("Backup", "WindowCaption"), width, height)
{
    const int s = StatusHeight();
    const Destination destination =
        AddDestination({Language("Backup", "BackupDest"), Language("Backup", "DBFile"),
                        Language("Shared", "Extension") + QLatin1Char('.') +
                            DatabaseExtension(DBLib::Current().Path()),
                        Language("Shared", "DestinationFolder"), 300});
    folder_ = destination.folder;
    file_ = destination.file;
    if (Settings::Current().SuggestFilenames != 0)
        file_->setText(SuggestFilename());

    QWidget* bar = AddPanel(Body(), "ButtonBar", QRect(10, height - s - 45, width - 20, 35));
    AddButton(bar, "HelpButton", Language("Shared", "Help"), Language("Shared", "HintHelp"),
              QRect(width - 260, 5, 80, 25), [] { Help::ShowHelp(QStringLiteral("Backup")); });
    start_ = AddButton(bar, "StartButton", Language("Shared", "Start"),
                       Language("Backup", "HintExecuteBackup"), QRect(width - 180, 5, 80, 25),
                       [this] { BackupDatabase(); });
}

// The database window's check and rebuild are what a damaged database needs first.
void ShowCopyDamaged()
{
    // The menu, window and button names are filled in from the language texts, so the box names
    // the check and rebuild exactly as the user sees them.
    Platform::ShowMessage(
        Language("Shared", "Warning"),
        Language("Backup", "CopyDamaged") + QStringLiteral("\r\n\r\n") +
            Language("Backup", "CheckAndRepair")
                .arg(Language("Main", "MaintainMenu"), Language("Shared", "Database"),
                     Language("Database", "CheckDB"), Language("Database", "RepairDB")),
        Platform::Icon::Warning);
}

bool BackupWindow::ValidateInput(const QString& folder, const QString& file)
{
    QString text;
    // The open database's path lets CheckInput check the extension against it. The wrong-extension
    // text appends that extension, and a missing folder is shown in native separators.
    switch (CheckInput(folder, file, DBLib::Current().Path())) {
    case InputProblem::None:
        return true;
    case InputProblem::MissingData:
        text = Language("Shared", "MissingData");
        break;
    case InputProblem::InvalidChars:
        text = Language("Shared", "InvalidCharsFile");
        break;
    case InputProblem::WrongExtension:
        text = Language("Backup", "WrongDBExtension") + QLatin1Char('.') +
               DatabaseExtension(DBLib::Current().Path());
        break;
    case InputProblem::FolderMissing:
        text = Language("Shared", "FolderNotFound") + QStringLiteral("\r\n") +
               QDir::toNativeSeparators(folder);
        break;
    case InputProblem::UnusablePath:
        text = Language("Shared", "UnusablePath");
        break;
    }
    Platform::ShowMessage(Language("Shared", "InvalidEntry"), text, Platform::Icon::Information);
    return false;
}

void BackupWindow::BackupDatabase()
{
    const QString folder = folder_->text().trimmed();
    // The name passes through WithDatabaseExtension before validation, so the check sees the name
    // that will be written.
    const QString file = WithDatabaseExtension(file_->text().trimmed(), DBLib::Current().Path());
    SetStatus(QStringLiteral(" ..."));
    const Lib::LongStep step({start_});
    // The box has already named the problem, so the status gives one generic text for every kind.
    if (!ValidateInput(folder, file)) {
        SetStatus(QLatin1Char(' ') + Language("Shared", "MissingPart"));
        return;
    }
    const QString destination = QDir(folder).filePath(file);
    // Both paths are compared in their ToPath form, so a different spelling of the open database's
    // file is still refused, before any overwrite question.
    if (DatabaseFiles::SameFile(DatabaseFiles::ToPath(destination),
                                DatabaseFiles::ToPath(DBLib::Current().Path()))) {
        SetStatus(QLatin1Char(' ') + Language("Backup", "NoSelfBackup"));
        return;
    }
    // A missing or empty file has size 0 and is written without asking.
    if (QFileInfo(destination).size() > 0 &&
        Platform::ShowMessage(Language("Shared", "Confirm"), Language("Shared", "DestOverwrite"),
                              Platform::Icon::Warning, Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes) {
        SetStatus(QLatin1Char(' ') + Language("Shared", "UserAbort"));
        return;
    }
    // The key stays "BackupBad" for Failed and Damaged, which each show their box first.
    // SelfDestination is the copy step's own refusal.
    const char* key = "BackupBad";
    std::error_code failure;
    switch (CopyDatabase(DBLib::Current().Path(), destination, &failure)) {
    case CopyOutcome::Done:
        key = "BackupGood";
        break;
    case CopyOutcome::SelfDestination:
        key = "NoSelfBackup";
        break;
    case CopyOutcome::Failed:
        Maintenance::ShowWriteFailure(Language("Backup", "NotWritten"), folder, failure);
        break;
    case CopyOutcome::Damaged:
        ShowCopyDamaged();
        break;
    }
    SetStatus(QLatin1Char(' ') + Language("Backup", key));
}

} // namespace

// An open backup window is brought forward instead of a second one being built.
void OpenForm_Backup()
{
    if (Windows::BringToFront(Windows::Backup))
        return;
    auto* window = new BackupWindow(600, 400);
    window->show();
}

} // namespace Backup
