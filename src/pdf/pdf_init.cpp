/*
 * Marks the library ready, empties its global lists, and registers built-in hooks.
 */
#include "pdf/pdf_init.h"

#include "pdf/pdf_state.h"

namespace Pdf {

void InitLibrary()
{
    LibraryReady = true;
    ResetDocumentLists();
    Outlines.clear();
    OutlineWorkList.clear();
    RegisterAllBuiltinHooks();
}

} // namespace Pdf
