/*
 * Opens and closes the Spanish language notice, both through the shared notice functions under
 * window Spanish.
 */
#include "maintenance/form_spanish.h"
#include "foundation/ui/windows.h"
#include "maintenance/notice_window.h"

namespace Spanish {

void OpenForm_Spanish()
{
    Notices::OpenLanguageNotice(Windows::Spanish, 128);
}

void CloseForm()
{
    Notices::CloseWindow(Windows::Spanish);
}

} // namespace Spanish
