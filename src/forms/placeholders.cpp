// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_providers.h"
#include "foundation/ui/not_yet_available.h"

namespace Clients {
void OpenForm_Clients()
{
    Lib::NotYetAvailable();
}
void LoadCountries() {}
void LoadGenders() {}
void LoadSalutations() {}
void ReloadProviderCombo() {}
void RefreshFees() {}
} // namespace Clients
