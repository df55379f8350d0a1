// Provisional start-up: opens the main window straight away.
#include "main/form_main.h"
#include "foundation/master.h"
#include "foundation/records.h"

namespace Main {

void OpenForm_Main()
{
    AppState.OpenWindowCount = 0;
    AppState.AuditTableName = QStringLiteral("sessions");
    BuildMainWindow();
}

void CloseForm_Main()
{
    Master::ExitCode = 0;
    Master::Shutdown();
}

} // namespace Main
