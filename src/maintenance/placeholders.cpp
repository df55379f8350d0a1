// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "maintenance/form_help.h"
#include "maintenance/form_settings.h"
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

namespace Settings {
void OpenForm_Settings() { NotYetAvailable(); }
void LoadCountries() {}
void LoadSessionTypes() {}
} // namespace Settings

namespace DatabaseInfo {
void OpenForm_Database() { NotYetAvailable(); }
}
namespace Backup {
void OpenForm_Backup() { NotYetAvailable(); }
}
namespace Restore {
void OpenForm_Restore() { NotYetAvailable(); }
}
namespace Archiving {
void OpenForm_Archiving() { NotYetAvailable(); }
}
namespace About {
void OpenForm_About() { NotYetAvailable(); }
}
namespace Help {
void ShowHelp(const QString&) { NotYetAvailable(); }
}
