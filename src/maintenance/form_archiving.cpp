/*
 * Builds the archiving tool window, where the user picks a folder, a PDF file name and a cut-off
 * date. Start runs a fixed chain: check the input, load the sessions up to the cut-off, write the
 * archive PDF, count the sessions not wholly invoiced, ask Yes/No, and delete the archived
 * sessions. Each step that fails sets the status line and ends the chain, so deletion is offered
 * only after the PDF was made. archive_ and fileRead_ carry the loaded sessions, and the file they
 * came from, from step to step. sessionsDeleted_ remembers across runs whether anything was
 * deleted, and closing the window then posts a sessions-changed event.
 */
#include "maintenance/form_archiving.h"
#include "maintenance/archive_sessions.h"
#include "maintenance/form_help.h"
#include "maintenance/maintenance_window.h"
#include "maintenance/write_failure.h"

#include "documents/session_sheet.h"
#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/date_entry.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/long_step.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace Archiving {

namespace {

using Languages::Language;

// The status line's text after the Yes: an archive whose sessions stay in the file (the box
// said why) did not fail.
const char* StatusAfter(Deletion deletion)
{
    // Maps the deletion's outcome to an "Archiving" language key. For example, NothingDeleted
    // gives "NothingDeleted". Failed, and any value not listed here, leaves the switch and gets
    // "ArchiveBad".
    switch (deletion) {
    case Deletion::Done:
        return "ArchiveGood";
    case Deletion::NothingDeleted:
        return "NothingDeleted";
    case Deletion::Failed:
        break;
    }
    return "ArchiveBad";
}

// One window's widgets, plus the state that a Start run hands from one step to the next.
class ArchivingWindow final : public Maintenance::ToolWindow {
public:
    ArchivingWindow(int width, int height);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool ValidateInput(const QString& folder, const QString& file, const QDate& cutOff);
    void Start();
    void ArchiveAndDelete(const QString& file, const QDate& cutOff);
    bool LoadArchivedSessions(const QDate& cutOff);
    bool CreateArchivePDF(const QString& file, const QDate& cutOff);
    QString DeleteQuestion() const;

    QLineEdit* folder_ = nullptr;
    QLineEdit* file_ = nullptr;
    QDateEdit* cutOff_ = nullptr;
    QPushButton* start_ = nullptr;
    Archive archive_;
    // The file the archive was read from: its sessions' IDs are that file's, and the deletion
    // deletes only in it.
    DBLib::FileSeen fileRead_;
    int64_t notWhollyInvoiced_ = 0; // of the archive's sessions
    // Set by the first run that deleted sessions and kept until the window closes, so the
    // main window never goes on showing sessions that are gone.
    bool sessionsDeleted_ = false;
};

ArchivingWindow::ArchivingWindow(int width, int height)
    : ToolWindow(Windows::Archiving, QStringLiteral("ArchivingWindow"),
                 Language("Archiving", "WindowCaption"), width, height)
{
    // The button bar sits 45 pixels above the status line. With a status height of 20 and the
    // window's height of 450, its top is at 450 - 20 - 45 = 385.
    const int s = StatusHeight();
    const Destination destination =
        AddDestination({Language("Archiving", "Destination"), Language("Archiving", "PDFFile"),
                        Language("Shared", "Extension") + QStringLiteral(".PDF"),
                        Language("Archiving", "Destination"), 250});
    folder_ = destination.folder;
    file_ = destination.file;
    AddLabel(destination.frame, "CutOffLabel", Language("Shared", "CutOffDate"),
             QRect(50, 280, 250, 25));
    // The file field is pre-filled only when the setting is non-zero; otherwise it starts empty.
    if (Settings::Current().SuggestFilenames != 0)
        file_->setText(SuggestFilename());
    // The date starts at what LatestCutOff derives from today.
    cutOff_ = new Lib::DateEntry(LatestCutOff(Platform::Today()), destination.frame);
    cutOff_->setObjectName(QStringLiteral("CutOffDate"));
    cutOff_->setGeometry(50, 305, 105, 25);
    cutOff_->setFont(Lib::FontBold());

    QWidget* bar = AddPanel(Body(), "ButtonBar", QRect(10, height - s - 45, width - 20, 35));
    AddButton(bar, "HelpButton", Language("Shared", "Help"), Language("Shared", "HintHelp"),
              QRect(width - 190, 5, 80, 25), [] { Help::ShowHelp(QStringLiteral("Archiving")); });
    start_ = AddButton(bar, "StartButton", Language("Shared", "Start"),
                       Language("Archiving", "HintStart"), QRect(width - 110, 5, 80, 25),
                       [this] { Start(); });
}

void ArchivingWindow::closeEvent(QCloseEvent* event)
{
    // Drops the loaded sessions so a closed window holds none, then lets the base class close.
    archive_ = {};
    ToolWindow::closeEvent(event);
    // The event is posted only if some run deleted sessions. The flag is then reset, so a later
    // close posts again only after a new deletion.
    if (sessionsDeleted_)
        EventLoop::Post(EventLoop::EventSessionsChanged, Windows::Archiving);
    sessionsDeleted_ = false;
}

bool ArchivingWindow::ValidateInput(const QString& folder, const QString& file, const QDate& cutOff)
{
    QString text;
    // CheckInput gets today's date for its date check. None passes silently; every other problem
    // shows its own text in one information box.
    switch (CheckInput(folder, file, cutOff, Platform::Today())) {
    case InputProblem::None:
        return true;
    case InputProblem::MissingData:
        text = Language("Shared", "MissingData");
        break;
    case InputProblem::InvalidChars:
        text = Language("Shared", "InvalidCharsFile");
        break;
    case InputProblem::WrongExtension:
        text = Language("Archiving", "WrongPDFExtension");
        break;
    case InputProblem::DateTooEarly:
        text = Language("Archiving", "DateTooEarly");
        break;
    }
    Platform::ShowMessage(Language("Shared", "InvalidEntry"), text, Platform::Icon::Information);
    return false;
}

void ArchivingWindow::Start()
{
    const QString folder = folder_->text().trimmed();
    const QString file = file_->text().trimmed();
    const QDate cutOff = cutOff_->date();
    // The step object lives until Start returns, so it covers the start button through the whole
    // chain, including every message box.
    const Lib::LongStep step({start_});
    // The folder and the file name are joined only after both passed the check.
    if (ValidateInput(folder, file, cutOff))
        ArchiveAndDelete(QDir(folder).filePath(file), cutOff);
}

void ArchivingWindow::ArchiveAndDelete(const QString& file, const QDate& cutOff)
{
    // A false result covers both a failed load and an archive left empty. Each case has already
    // shown its box where it had one, so only the status is set here.
    if (!LoadArchivedSessions(cutOff)) {
        SetStatus(QLatin1Char(' ') + Language("Archiving", "NothingArchived"));
        return;
    }
    if (!CreateArchivePDF(file, cutOff)) {
        SetStatus(QLatin1Char(' ') + Language("Archiving", "ArchiveBad"));
        return;
    }
    const DBLib::WritesInto intoFileRead(fileRead_);
    // A negative count means the counting failed; nothing is asked or deleted then.
    notWhollyInvoiced_ = CountNotWhollyInvoiced(archive_, cutOff);
    if (notWhollyInvoiced_ < 0) {
        SetStatus(QLatin1Char(' ') + Language("Archiving", "ArchiveBad"));
        return;
    }
    // The question counts the shares of the sessions archived by their IDs.
    if (!fileRead_.IsInPlace()) {
        // The file read at load time was replaced since then, so no deletion runs and the question
        // is never asked.
        DBLib::TellReplaced(Language("Shared", "RestoredMeanwhileNothingKept"));
        SetStatus(QLatin1Char(' ') + Language("Archiving", "NothingDeleted"));
        return;
    }
    // No is the default answer, and any answer other than Yes aborts with the sessions kept.
    if (Platform::ShowMessage(Language("Shared", "Confirm"), DeleteQuestion(), Platform::Icon::None,
                              Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes) {
        SetStatus(QLatin1Char(' ') + Language("Archiving", "ArchivingAborted"));
        return;
    }
    // A restore in a second copy while the question stood is found as the deletion begins.
    const Deletion deletion = DeleteArchivedSessions(archive_);
    // Only Done sets the flag, and the OR keeps a true value from an earlier run in this window.
    sessionsDeleted_ = sessionsDeleted_ || deletion == Deletion::Done;
    SetStatus(QLatin1Char(' ') + Language("Archiving", StatusAfter(deletion)));
}

bool ArchivingWindow::LoadArchivedSessions(const QDate& cutOff)
{
    // Records which file is open before loading, so the later steps refer to the file the sessions
    // came from.
    fileRead_ = DBLib::FileSeen::Now();
    const int64_t loaded = LoadRecords(cutOff, archive_);
    if (loaded < 0)
        return false;
    // Sessions the archive cannot show are taken out of archive_.sessions; the box only informs,
    // and the run goes on.
    if (KeepBackWhatTheArchiveCannotShow(archive_.sessions) > 0)
        Platform::ShowMessage(Language("Shared", "Information"),
                              Language("Archiving", "KeptInDatabase"), Platform::Icon::Information);
    // A negative count is a failure. A positive one is shown with its number, and those sessions
    // stay out of the archive.
    const int64_t prepared = KeepBackSessionsOnPreparedInvoices(archive_.sessions);
    if (prepared < 0)
        return false;
    if (prepared > 0)
        Platform::ShowMessage(
            Language("Shared", "Information"),
            Language("Archiving", "KeptOnPreparedInvoices").arg(Languages::WholeNumber(prepared)),
            Platform::Icon::Information);
    // Checked after both keep-backs, so a load whose sessions were all kept back also ends here.
    if (archive_.sessions.empty()) {
        Platform::ShowMessage(Language("Shared", "Information"),
                              Language("Archiving", "NoRecordsFound"), Platform::Icon::Information);
        return false;
    }
    return true;
}

bool ArchivingWindow::CreateArchivePDF(const QString& file, const QDate& cutOff)
{
    // Leftovers of interrupted archives for this file are removed before the new report is
    // written.
    RemoveInterruptedArchives(file);
    // Only a document verified as written (a file with bytes, no writer error) lets the
    // deletion be offered.
    const Reports::ReportOutput archive =
        Reports::CreateArchiveReport(file, archive_.sessions, cutOff, Reports::CurrentContext());
    if (archive.made())
        return true;
    // A saving failure gets the detailed write-failure box with the target folder; any other
    // failure gets a plain warning.
    if (archive.failure == Reports::FinishFailure::Saving)
        Maintenance::ShowWriteFailure(Language("Archiving", "NotWritten"), QFileInfo(file).path(),
                                      archive.writeFailure);
    else
        Platform::ShowMessage(Language("Shared", "Warning"), Language("Archiving", "NotMade"),
                              Platform::Icon::Warning);
    return false;
}

// The question before the deletion, with how many of the sessions were never invoiced and how
// many not wholly: once deleted, those can no longer be.
QString ArchivingWindow::DeleteQuestion() const
{
    // A session counts as never invoiced when its InvoiceDate is blank after trimming. For
    // example, with 10 sessions, 3 blank dates and notWhollyInvoiced_ 2, the text gets 10, 3 and
    // 2, the client or the other wording by UseClientNaming, and the lost-invoicing note.
    const std::vector<SessionRecord>& sessions = archive_.sessions;
    const auto notInvoiced =
        std::count_if(sessions.begin(), sessions.end(),
                      [](const SessionRecord& s) { return s.InvoiceDate.trimmed().isEmpty(); });
    const QString total = Languages::WholeNumber(static_cast<int64_t>(sessions.size()));
    QString question = Language("Archiving", "DeleteWarning") + QStringLiteral("\r\n\r\n");
    if (notWhollyInvoiced_ > 0)
        question += (Settings::Current().UseClientNaming != 0
                         ? Language("Archiving", "DeleteCountNotWholeC")
                         : Language("Archiving", "DeleteCountNotWholeP"))
                        .arg(total, Languages::WholeNumber(notInvoiced),
                             Languages::WholeNumber(notWhollyInvoiced_));
    else
        question +=
            Language("Archiving", "DeleteCount").arg(total, Languages::WholeNumber(notInvoiced));
    if (notInvoiced > 0 || notWhollyInvoiced_ > 0)
        question += QLatin1Char(' ') + Language("Archiving", "NotInvoicedLost");
    return question;
}

} // namespace

// An open archiving window is brought forward instead of a second one being built.
void OpenForm_Archiving()
{
    if (Windows::BringToFront(Windows::Archiving))
        return;
    auto* window = new ArchivingWindow(600, 450);
    window->show();
}

} // namespace Archiving
