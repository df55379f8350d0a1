/*
 * Builds the table that links each notification event to the receivers that handle it, each tied
 * to a window number. A fresh vector is returned on each call. The window number, not the
 * receiver's namespace, is what a row is bound to: Main::OnTemplatesChanged is bound to the
 * template picker window.
 */
#include "main/event_routes.h"
#include "forms/window_entry_points.h"
#include "foundation/ui/windows.h"
#include "invoicing/window_entry_points.h"
#include "main/form_main.h"
#include "maintenance/window_entry_points.h"

namespace Main {

using namespace EventLoop;

// Several rows may share an event or a window. Windows::Main has rows for five different events
// here, and the prepared invoices window has rows for sessions and for settings.
std::vector<Route> EventRoutes()
{
    // Receivers in the order they run for each event; each only while its window is open.
    return {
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
        // A restore replaces the prepared invoices with the file.
        {EventSessionsChanged, Windows::PrepareInvoices, PrepareInvoices::ShowWhatIsLeft},
        {EventSettingsChanged, Windows::Clients, Clients::RefreshFees},
        {EventSettingsChanged, Windows::Main, Main::ReloadSessionClients},
        {EventSettingsChanged, Windows::PrepareInvoices, PrepareInvoices::RefreshDetailList},
        {EventNewSession, Windows::Main, Main::PrepareNewSession},
        {EventTherapistsChanged, Windows::Main, Main::TherapistsChanged},
    };
}

} // namespace Main
