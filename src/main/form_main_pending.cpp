// Procedures of the main window that are not built yet. Each entry goes when it lands.
#include "foundation/not_yet_available.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"

namespace Main {

void PrintSessionSheet() { Lib::NotYetAvailable(); }

} // namespace Main
