#include "app/wiring.h"
#include "forms/form_clients.h"
#include "forms/form_phrases.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"
#include "foundation/windows.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/form_main.h"
#include "main/form_select.h"
#include "maintenance/form_help.h"
#include "maintenance/form_settings.h"
#include "reports/report_windows.h"
#include "reports/reports.h"

namespace App {

using namespace EventLoop;

Master::Wiring MakeWiring()
{
    Master::Wiring wiring;
    // Receivers in the order they run for each event; each only while its window is open.
    wiring.showHelp = Help::ShowHelp;
    wiring.phrasesChanged = [] { Main::LoadPhrases(); };
    wiring.routes = {
        {EventCountriesChanged, Windows::Clients, Clients::LoadCountries},
        {EventCountriesChanged, Windows::Providers, Providers::LoadCountries},
        {EventCountriesChanged, Windows::Settings, Settings::LoadCountries},
        {EventPhraseCategoriesChanged, Windows::Phrases, Phrases::LoadCategories},
        {EventGendersChanged, Windows::Clients, Clients::LoadGenders},
        {EventSalutationsChanged, Windows::Clients, Clients::LoadSalutations},
        {EventSalutationsChanged, Windows::Therapists, Therapists::LoadSalutations},
        {EventSessionTypesChanged, Windows::Main, Main::SessiontypeComboReload},
        {EventSessionTypesChanged, Windows::Templates, Templates::LoadSessionTypes},
        {EventSessionTypesChanged, Windows::Settings, Settings::LoadSessionTypes},
        {EventProvidersChanged, Windows::Clients, Clients::ReloadProviderCombo},
        {EventTemplatesChanged, Windows::TemplatePicker, Main::OnTemplatesChanged},
        {EventSessionsChanged, Windows::Main, Main::RefreshSessions},
        {EventSettingsChanged, Windows::Clients, Clients::RefreshFees},
        {EventSettingsChanged, Windows::Main, Main::ReloadSessionClients},
        {EventSettingsChanged, Windows::PrepareInvoices, PrepareInvoices::RefreshDetailList},
        {EventNewSession, Windows::Main, Main::PrepareNewSession},
    };
    wiring.initReportDefaults = Reports::InitDefaults;
    IntakeReport::SetPersonSearch([](const QString& filter, QLineEdit* id, QLineEdit* first,
                                     QLineEdit* last) {
        SelectPerson::OpenForm_Select(SelectPerson::Clients, nullptr, filter, id, first, last);
    });
    wiring.openMainForm = Main::OpenForm_Main;
    return wiring;
}

} // namespace App
