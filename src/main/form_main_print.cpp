// The session sheet of the session the form shows.
#include "foundation/records.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "reports/session_sheet.h"

namespace Main {

bool PrintSessionSheet()
{
    const Reports::PrintProtocol protocol{QStringLiteral("Main"),
                                          QStringLiteral("PrintSessionSheet"), true,
                                          [](const QString& text) { SetStatusText(0, text); }};
    const SessionRecord* session = CurrentSession();
    // Without a session shown there is nothing to print: no file is named or written.
    if (!session) {
        Reports::ReportNoRecords(protocol);
        return false;
    }

    AppState.LastReportFile =
        Reports::ReportFile(QStringLiteral("SessionSheet_ID") + QString::number(session->ID));
    // A sheet without the stored notes would pass for the session's record.
    if (CurrentNotesUnread()) {
        Reports::ReportLoadFailure(AppState.LastReportFile, protocol);
        return false;
    }
    const bool made = Reports::CreateSessionSheet(AppState.LastReportFile, {*session}, 0, QString(),
                                                  Reports::CurrentContext());
    Reports::ReportResult(made, AppState.LastReportFile, protocol);
    return made;
}

} // namespace Main
