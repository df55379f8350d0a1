/*
 * Lets the person pick a backup file and put it in place of the database in use, after checks and
 * a confirmation. SelectFile fills a read-only path field through the platform's open dialog,
 * using a filter built by DialogFilter. RestoreDatabase then runs CheckBackup, asks a yes/no
 * question and calls ReplaceDatabase. It reports each outcome in the status line and, where
 * needed, in a message box. A finished replace posts EventSessionsChanged from the restore
 * window's number. OpenForm_Restore brings an open window forward instead of making a second one.
 */
#include "maintenance/form_restore.h"
#include "maintenance/backup_copy.h"
#include "maintenance/form_help.h"
#include "maintenance/maintenance_window.h"
#include "maintenance/restore_copy.h"
#include "maintenance/write_failure.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Restore {

namespace {

using Languages::Language;

// The window holds two live controls: file_ holds the chosen backup path, and start_ is handed to
// the long step while a restore runs.
class RestoreWindow final : public Maintenance::ToolWindow {
public:
    RestoreWindow(int width, int height);

private:
    void SelectFile();
    void RestoreDatabase();

    QLineEdit* file_ = nullptr;
    QPushButton* start_ = nullptr;
};

// The layout follows the status bar height s. The panel runs from y 10 to height - s - 55, and the
// button bar sits below it at height - s - 45.
RestoreWindow::RestoreWindow(int width, int height)
    : ToolWindow(Windows::Restore, QStringLiteral("RestoreWindow"),
                 Language("Restore", "WindowCaption"), width, height)
{
    const int s = StatusHeight();
    QWidget* panel = AddPanel(Body(), "Frame", QRect(10, 10, width - 20, height - s - 65));
    AddLabel(panel, "TitleLabel", Language("Restore", "SelectBackup"), QRect(20, 10, 300, 25))
        ->setFont(Lib::FontBoldLarge());
    AddLabel(panel, "FileLabel", Language("Restore", "BackupFile"), QRect(50, 90, 250, 25));
    // The "..." button sits just right of the path field: the field spans x 50 to 500, and the
    // button starts at 505.
    AddButton(panel, "FileButton", QStringLiteral("..."), Language("Restore", "HintSelectFile"),
              QRect(505, 120, 40, 25), [this] { SelectFile(); });
    file_ = new QLineEdit(panel);
    file_->setObjectName(QStringLiteral("FileField"));
    file_->setGeometry(50, 120, 450, 25);
    file_->setFont(Lib::FontBold());
    // The path can only change through SelectFile, so the field holds a dialog result or stays
    // empty.
    Lib::MakeReadOnly(file_);

    QWidget* bar = AddPanel(Body(), "ButtonBar", QRect(10, height - s - 45, width - 20, 35));
    // For a 600 wide window, Help starts at x 410 and Start at x 490, both inside the 580 wide
    // bar.
    AddButton(bar, "HelpButton", Language("Shared", "Help"), Language("Shared", "HintHelp"),
              QRect(width - 190, 5, 80, 25), [] { Help::ShowHelp(QStringLiteral("Restore")); });
    start_ = AddButton(bar, "StartButton", Language("Shared", "Start"),
                       Language("Restore", "HintExecuteRestore"), QRect(width - 110, 5, 80, 25),
                       [this] { RestoreDatabase(); });
}

void RestoreWindow::SelectFile()
{
    // The language text carries '@' where the backup extension belongs. The extension is derived
    // from the path of the database in use.
    QString pairs = Language("Restore", "FileFilter");
    pairs.replace(QLatin1Char('@'), Backup::DatabaseExtension(DBLib::Current().Path()));
    const QString chosen = Platform::Get().OpenFileDialog(Language("Restore", "SelectBackup"),
                                                          QString(), DialogFilter(pairs));
    // An empty result means the dialog was cancelled, and the earlier path stays in the field.
    if (chosen.isEmpty())
        return;
    file_->setText(chosen);
    file_->setToolTip(chosen);
}

// The backup is the database in use, though the disk did not confirm the change: the person
// learns that, and where the database as it was can be found.
void ShowInPlaceUnconfirmed(const QString& database, const std::error_code& failure)
{
    Platform::ShowMessage(
        Language("Shared", "Warning"),
        Language("Restore", "InPlaceUnconfirmed") + QStringLiteral("\r\n") +
            QDir::toNativeSeparators(QFileInfo(database).path()) + QStringLiteral("\r\n\r\n") +
            Maintenance::WriteFailureReason(failure) + QStringLiteral("\r\n\r\n") +
            Language("Restore", "EarlierKept") + QDir::toNativeSeparators(SafetyCopyPath(database)),
        Platform::Icon::Warning);
}

void RestoreWindow::RestoreDatabase()
{
    SetStatus(QStringLiteral(" ..."));
    // The step object lives until RestoreDatabase returns, with the start button given to it.
    const Lib::LongStep step({start_});
    const QString backup = file_->text().trimmed();
    const QString database = DBLib::Current().Path();
    std::error_code copyFailure;
    QString refusal;
    QString box;
    LackedInvoices lacked;
    // CheckBackup also fills copyFailure and lacked. The lacked value is later used for the
    // confirmation question and by ReplaceDatabase.
    switch (CheckBackup(backup, database, &copyFailure, &lacked)) {
    case Problem::None:
        break;
    case Problem::NoBackupFile:
        refusal = Language("Restore", "NoBackupFile");
        break;
    case Problem::BackupMissing:
        refusal = Language("Restore", "BackupMissing");
        break;
    case Problem::SelfRestore:
        refusal = Language("Restore", "NoSelfRestore");
        break;
    // A file that cannot be used is told in one box, whatever is wrong with it.
    case Problem::CannotOpen:
        // The status line gets an extra "[O]" so this case differs there from InvalidDB, while the
        // box text is the same for both.
        refusal = Language("Restore", "InvalidDB") + QStringLiteral("[O]");
        box = Language("Restore", "InvalidDB");
        break;
    case Problem::InvalidDB:
        refusal = Language("Restore", "InvalidDB");
        box = refusal;
        break;
    case Problem::NewerVersion:
        // Here the status shows only NewerVersion, while the box adds the UpdateFirst text after a
        // blank.
        refusal = Language("Restore", "NewerVersion");
        box = refusal + QLatin1Char(' ') + Language("Restore", "UpdateFirst");
        break;
    case Problem::CopyFailed:
        SetStatus(QLatin1Char(' ') + Language("Restore", "RestoreBad"));
        // This is the one check outcome that reports a write failure. It names the database's
        // folder and returns at once, skipping the refusal handling below.
        Maintenance::ShowWriteFailure(Language("Restore", "CopyFailed"), QFileInfo(database).path(),
                                      copyFailure);
        return;
    }
    // A refusal always sets the status line. NoBackupFile, BackupMissing and SelfRestore leave box
    // empty, so they show no message box.
    if (!refusal.isEmpty()) {
        SetStatus(QLatin1Char(' ') + refusal);
        if (!box.isEmpty())
            Platform::ShowMessage(Language("Shared", "Warning"), box, Platform::Icon::Warning);
        return;
    }
    // No is the default answer, and any answer other than Yes cancels without touching the
    // database.
    if (Platform::ShowMessage(Language("Shared", "Confirm"), RestoreQuestion(lacked),
                              Platform::Icon::Warning, Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes) {
        SetStatus(QLatin1Char(' ') + Language("Restore", "RestoreCancelled"));
        return;
    }
    std::error_code notFlushed;
    Refusal refused = Refusal::None;
    if (!ReplaceDatabase(backup, database, &copyFailure, &notFlushed, &lacked, &refused)) {
        // Nothing replaced, and no fault: the person learns why, and asks again.
        if (refused == Refusal::RestoredMeanwhile) {
            SetStatus(QLatin1Char(' ') + Language("Restore", "NotRestored"));
            // As every write that meets a replaced file: the windows show the file in place.
            DBLib::TellReplaced(Language("Restore", "RestoredMeanwhile"));
            return;
        }
        // NotAsAsked and any other refusal but None or RestoredMeanwhile share one warning box;
        // all others show the FileKeptBusy text.
        if (refused != Refusal::None) {
            SetStatus(QLatin1Char(' ') + Language("Restore", "NotRestored"));
            Platform::ShowMessage(
                Language("Shared", "Warning"),
                Language("Restore", refused == Refusal::NotAsAsked ? "NotAsAsked" : "FileKeptBusy"),
                Platform::Icon::Warning);
            return;
        }
        // This is a failure with no refusal. A write-failure box appears only when copyFailure was
        // set, otherwise only the status tells of it.
        SetStatus(QLatin1Char(' ') + Language("Restore", "RestoreBad"));
        if (copyFailure)
            Maintenance::ShowWriteFailure(Language("Restore", "CopyFailed"),
                                          QFileInfo(database).path(), copyFailure);
        return;
    }
    // The replace went through, but the flush to disk was not confirmed. The status and the
    // warning say so instead of reporting success.
    if (notFlushed) {
        SetStatus(QLatin1Char(' ') + Language("Restore", "RestoreUnconfirmed"));
        ShowInPlaceUnconfirmed(database, notFlushed);
    } else {
        SetStatus(QLatin1Char(' ') + Language("Restore", "RestoreGood"));
    }
    // The event is posted after every finished replace, whether or not the flush was confirmed.
    EventLoop::Post(EventLoop::EventSessionsChanged, Windows::Restore);
}

} // namespace

QString DialogFilter(const QString& pairs)
{
    // The parts alternate description and pattern. For "Database files (*.DB3)|*.DB3|All files
    // (*.*)|*.*" there are 4 parts, giving the pairs at i 0 and i 2. A lone trailing part is
    // skipped, because i + 1 must stay below the size.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // A trailing "(...)" is cut off and rebuilt below from the pattern: "Database files
        // (*.DB3)" becomes "Database files". A description that starts with "(" (open 0) is kept
        // whole.
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        QString pattern = parts[i + 1];
        // "*.*" means every file, also one without a dot.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates the patterns of one filter with blanks, so "*.a;*.b" becomes "*.a *.b".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void OpenForm_Restore()
{
    // BringToFront is true when a restore window is already open; that window is brought forward.
    if (Windows::BringToFront(Windows::Restore))
        return;
    auto* window = new RestoreWindow(600, 400);
    window->show();
}

} // namespace Restore
