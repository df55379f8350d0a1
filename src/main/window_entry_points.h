#pragma once

// The entry points of the windows that the main window's menu and the person picker open:
// each subsystem declares its own.

#include "forms/window_entry_points.h"
#include "invoicing/window_entry_points.h"
#include "maintenance/window_entry_points.h"
#include "reports/report_windows.h"
