// Procedures of the main window that are not built yet. Each entry goes when it lands.
#include "main/form_main.h"
#include "main/form_main_controls.h"

#include "foundation/languages.h"
#include "platform/platform.h"

namespace Main {

namespace {
void NotYetAvailable()
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          QStringLiteral("Not yet available."), Platform::Icon::Information);
}
} // namespace

void PrintSessionSheet() { NotYetAvailable(); }

} // namespace Main
