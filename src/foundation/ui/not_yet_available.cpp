/*
 * Tells the user in an information box, with a translated title, that the feature is not available
 * yet.
 */
#include "foundation/ui/not_yet_available.h"
#include "foundation/languages.h"
#include "platform/platform.h"

namespace Lib {

void NotYetAvailable()
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          QStringLiteral("Not yet available."), Platform::Icon::Information);
}

} // namespace Lib
