#pragma once

// The entry points of this subsystem's windows, for the layers above.

#include "maintenance/form_about.h"
#include "maintenance/form_archiving.h"
#include "maintenance/form_backup.h"
#include "maintenance/form_database.h"
#include "maintenance/form_firstrun.h"
#include "maintenance/form_french.h"
#include "maintenance/form_help.h"
#include "maintenance/form_restore.h"
#include "maintenance/form_settings.h"
#include "maintenance/form_spanish.h"

#include "foundation/ui/window_table.h"

#include <vector>

namespace WindowTable {
// The maintenance and tool windows, for the table of windows.
std::vector<Windows::Row> MaintenanceRows();
} // namespace WindowTable
