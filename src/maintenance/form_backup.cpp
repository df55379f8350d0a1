#include "maintenance/form_backup.h"
#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"
#include "maintenance/form_help.h"
#include "maintenance/maintenance_window.h"

#include "forms/record_form_fonts.h"
#include "forms/record_form_window.h"
#include "foundation/languages.h"
#include "foundation/records.h"
#include "foundation/windows.h"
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
    void SelectFolder();
    bool ValidateInput(const QString& folder, const QString& file);
    void BackupDatabase();

    QLineEdit* folder_ = nullptr;
    QLineEdit* file_ = nullptr;
};

QLineEdit* BoldField(QWidget* parent, const char* name, const QRect& at)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(at);
    field->setFont(RecordForm::BoldFont());
    return field;
}

BackupWindow::BackupWindow(int width, int height)
    : ToolWindow(Windows::Backup, QStringLiteral("BackupWindow"),
                 Language("Backup", "WindowCaption"), width, height)
{
    const int s = StatusHeight();
    QWidget* frame = AddPanel(Body(), "Frame", QRect(10, 10, width - 20, height - s - 65));
    AddLabel(frame, "TitleLabel", Language("Backup", "BackupDest"), QRect(20, 10, 300, 25))
        ->setFont(RecordForm::BoldLargeFont());
    AddLabel(frame, "FolderLabel", Language("Shared", "Folder"), QRect(50, 80, 300, 25));
    AddLabel(frame, "FileLabel", Language("Backup", "DBFile"), QRect(50, 160, 300, 25));
    AddLabel(frame, "ExtensionLabel",
             Language("Shared", "Extension") + QLatin1Char('.')
                 + DatabaseExtension(AppState.DatabaseFile),
             QRect(50, 220, 300, 25));
    folder_ = BoldField(frame, "FolderField", QRect(50, 100, 450, 25));
    folder_->setReadOnly(true);
    AddButton(frame, "FolderButton", QStringLiteral("..."),
              Language("Shared", "HintSelectFolder"), QRect(505, 100, 40, 25),
              [this] { SelectFolder(); })
        ->setFont(RecordForm::BoldFont());
    file_ = BoldField(frame, "FileField", QRect(50, 180, 450, 25));
    if (SettingsRecord.SuggestFilenames != 0)
        file_->setText(SuggestFilename());

    QWidget* bar = AddPanel(Body(), "ButtonBar", QRect(10, height - s - 45, width - 20, 35));
    AddButton(bar, "HelpButton", Language("Shared", "Help"), Language("Shared", "HintHelp"),
              QRect(width - 260, 5, 80, 25), [] { Help::ShowHelp(QStringLiteral("Backup")); });
    AddButton(bar, "StartButton", Language("Shared", "Start"),
              Language("Backup", "HintExecuteBackup"), QRect(width - 180, 5, 80, 25),
              [this] { BackupDatabase(); });
}

void BackupWindow::SelectFolder()
{
    const QString chosen = Platform::Get().FolderDialog(Language("Shared", "DestinationFolder"),
                                                        Platform::ProfileFolder());
    if (chosen.isEmpty())
        return;
    folder_->setText(chosen);
    folder_->setToolTip(chosen);
}

bool BackupWindow::ValidateInput(const QString& folder, const QString& file)
{
    QString text;
    switch (CheckInput(folder, file, AppState.DatabaseFile)) {
    case InputProblem::None:
        return true;
    case InputProblem::MissingData:
        text = Language("Shared", "MissingData");
        break;
    case InputProblem::InvalidChars:
        text = Language("Shared", "InvalidCharsFile");
        break;
    case InputProblem::WrongExtension:
        text = Language("Backup", "WrongDBExtension") + QLatin1Char('.')
               + DatabaseExtension(AppState.DatabaseFile);
        break;
    case InputProblem::UnusablePath:
        text = Language("Shared", "UnusablePath");
        break;
    }
    Platform::ShowMessage(Language("Shared", "InvalidEntry"), text,
                          Platform::Icon::Information);
    return false;
}

void BackupWindow::BackupDatabase()
{
    const QString folder = folder_->text().trimmed();
    const QString file = file_->text().trimmed();
    SetStatus(QStringLiteral(" ..."));
    if (!ValidateInput(folder, file)) {
        SetStatus(QLatin1Char(' ') + Language("Shared", "MissingPart"));
        return;
    }
    const QString destination = QDir(folder).filePath(file);
    if (DatabaseFiles::SameFile(DatabaseFiles::ToPath(destination),
                                DatabaseFiles::ToPath(AppState.DatabaseFile))) {
        SetStatus(QLatin1Char(' ') + Language("Backup", "NoSelfBackup"));
        return;
    }
    if (QFileInfo(destination).size() > 0
        && Platform::ShowMessage(Language("Shared", "Confirm"),
                                 Language("Shared", "DestOverwrite"), Platform::Icon::Warning,
                                 Platform::Buttons::YesNo)
               != Platform::Answer::Yes) {
        SetStatus(QLatin1Char(' ') + Language("Shared", "UserAbort"));
        return;
    }
    const char* key = "BackupBad";
    switch (CopyDatabase(AppState.DatabaseFile, destination)) {
    case CopyOutcome::Done:
        key = "BackupGood";
        break;
    case CopyOutcome::SelfDestination:
        key = "NoSelfBackup";
        break;
    case CopyOutcome::Failed:
        break;
    }
    SetStatus(QLatin1Char(' ') + Language("Backup", key));
}

} // namespace

void OpenForm_Backup()
{
    if (RecordForm::BringToFront(Windows::Backup))
        return;
    auto* window = new BackupWindow(600, 400);
    window->show();
}

} // namespace Backup
