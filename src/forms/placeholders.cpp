// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"

namespace Clients {
void OpenForm_Clients() {}
void LoadCountries() {}
void LoadGenders() {}
void LoadSalutations() {}
void ReloadProviderCombo() {}
void RefreshFees() {}
} // namespace Clients

namespace Providers {
void OpenForm_Providers() {}
void LoadCountries() {}
} // namespace Providers

namespace Lookups {
void OpenForm_Lookups() {}
void OpenForm_LookupType(const QString&) {}
} // namespace Lookups

namespace Templates {
void OpenForm_Templates() {}
void LoadSessionTypes() {}
} // namespace Templates

namespace Therapists {
void OpenForm_Therapists() {}
void LoadSalutations() {}
} // namespace Therapists
