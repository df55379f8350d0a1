/*
 * Builds the wiring that the start-up receives: the event routes, the main form, help, and
 * callbacks for changed phrases, saved settings and a replaced database file. It also installs the
 * intake report's person search directly, outside the wiring.
 */
#include "app/wiring.h"
#include "foundation/ui/eventloop.h"
#include "main/event_routes.h"
#include "main/form_main.h"
#include "main/form_select.h"
#include "maintenance/form_help.h"
#include "reports/report_windows.h"

namespace App {

Master::Wiring MakeWiring()
{
    Master::Wiring wiring;
    wiring.routes = Main::EventRoutes();
    IntakeReport::SetPersonSearch(
        [](const QString& filter, QLineEdit* id, QLineEdit* first, QLineEdit* last) {
            SelectPerson::OpenForm_Select(SelectPerson::Clients, {}, filter, id, first, last);
        });
    wiring.openMainForm = Main::OpenForm_Main;
    wiring.showHelp = Help::ShowHelp;
    wiring.phrasesChanged = Main::LoadPhrases;
    // A pick through the wiring gives no filter and null line edits, so the choice reaches only
    // the receiver.
    wiring.pickPerson = [](int kind, PersonReceiver receiver) {
        SelectPerson::OpenForm_Select(kind, std::move(receiver), QString(), nullptr, nullptr,
                                      nullptr);
    };
    wiring.releasePersonTarget = SelectPerson::ReleaseTarget;
    // Client naming is applied before the phrases are loaded again.
    wiring.settingsSaved = [] {
        Main::ApplyClientNaming();
        Main::LoadPhrases();
    };
    // As after a restore in this copy: the session list and the prepared invoices are read again.
    wiring.fileReplaced = [] { EventLoop::Post(EventLoop::EventSessionsChanged); };
    return wiring;
}

} // namespace App
