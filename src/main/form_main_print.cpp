// The session sheet of the session the form shows.
#include "documents/session_sheet.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/session_store.h"
#include "foundation/ui/long_step.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "platform/platform.h"

#include <QPushButton>

namespace Main {

bool PrintSessionSheet()
{
    const Lib::LongStep step({Ui().PrintButton});
    const Reports::PrintProtocol protocol{QStringLiteral("Main"),
                                          QStringLiteral("PrintSessionSheet"), true,
                                          [](const QString& text) { SetStatusText(0, text); }};
    // The sheet is of the stored session: a new one, or entries not yet saved, would print
    // what the form does not show.
    if (CurrentMode() == InsertMode || Form().HasUnsavedChanges()) {
        Platform::ShowMessage(Languages::Language("Shared", "Information"),
                              Languages::Language("Main", "SaveBeforeSheet"),
                              Platform::Icon::Information);
        // The status bar must not go on naming the sheet printed before.
        SetStatusText(0, QLatin1Char(' ') + Languages::Language("Main", "SheetNotSaved"));
        return false;
    }
    const SessionRecord* session = CurrentSession();
    // Without a session shown there is nothing to print: no file is named or written.
    if (!session) {
        Reports::ReportNoRecords(protocol);
        return false;
    }

    const Reports::ReportContext context = Reports::CurrentContext();
    const QString file = Reports::ReportFile(context, QStringLiteral("SessionSheet_ID") +
                                                          QString::number(session->ID));
    // A sheet without the stored notes would pass for the session's record.
    if (CurrentNotesUnread()) {
        Reports::ReportLoadFailure(file, protocol);
        return false;
    }
    // The names as stored now: a client or therapist renamed since the list was read prints
    // under the new name.
    SessionRecord sheet = *session;
    {
        DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("PrintSessionSheet")},
                             DBLib::UnitOfWork::Opening::ReuseOpen);
        std::optional<QString> clients;
        std::optional<QString> therapists;
        if (db.TryOpen()) {
            clients = ReadSessionNames(db.Connection(), sheet.ID, true);
            therapists = ReadSessionNames(db.Connection(), sheet.ID, false);
        }
        if (!clients || !therapists) {
            Reports::ReportLoadFailure(file, protocol);
            return false;
        }
        sheet.Clients = *clients;
        sheet.Therapists = *therapists;
    }
    const Reports::ReportOutput output =
        Reports::CreateSessionSheet(file, {sheet}, 0, QString(), context);
    Reports::ReportResult(output, protocol, context);
    return output.made();
}

} // namespace Main
