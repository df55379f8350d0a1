// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "foundation/ui/not_yet_available.h"
#include "maintenance/form_settings.h"

namespace Settings {
void OpenForm_Settings() { Lib::NotYetAvailable(); }
void LoadCountries() {}
void LoadSessionTypes() {}
} // namespace Settings
