// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "maintenance/form_help.h"
#include "maintenance/form_settings.h"

namespace Settings {
void OpenForm_Settings() {}
void LoadCountries() {}
void LoadSessionTypes() {}
} // namespace Settings

namespace Help {
void ShowHelp(const QString&) {}
} // namespace Help
