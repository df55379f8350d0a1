/*
 * Opens and closes the French language notice through the shared notice window.
 */
#include "maintenance/form_french.h"
#include "foundation/ui/windows.h"
#include "maintenance/notice_window.h"

namespace French {

void OpenForm_French()
{
    Notices::OpenLanguageNotice(Windows::French, 129);
}

void CloseForm()
{
    Notices::CloseWindow(Windows::French);
}

} // namespace French
