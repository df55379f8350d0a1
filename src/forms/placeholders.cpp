// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"
#include "foundation/languages.h"
#include "main/window_entry_points.h"
#include "platform/platform.h"

namespace {
// Shown by the entry points below until their windows land.
void NotYetAvailable()
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          QStringLiteral("Not yet available."), Platform::Icon::Information);
}
} // namespace

namespace Clients {
void OpenForm_Clients() { NotYetAvailable(); }
void LoadCountries() {}
void LoadGenders() {}
void LoadSalutations() {}
void ReloadProviderCombo() {}
void RefreshFees() {}
} // namespace Clients

namespace Providers {
void OpenForm_Providers() { NotYetAvailable(); }
void LoadCountries() {}
} // namespace Providers

namespace Templates {
void OpenForm_Templates() { NotYetAvailable(); }
void LoadSessionTypes() {}
} // namespace Templates

namespace Therapists {
void OpenForm_Therapists() { NotYetAvailable(); }
void LoadSalutations() {}
} // namespace Therapists

namespace Lookups {
void OpenForm_Lookups() { NotYetAvailable(); }
void OpenForm_LookupType(const QString&) { NotYetAvailable(); }
} // namespace Lookups
