#pragma once

// The entry points of this subsystem's windows, for the layers above.

#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_phrases.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"

#include "foundation/ui/window_table.h"

#include <string_view>
#include <vector>

namespace WindowTable {
// The record windows, for the table of windows.
std::vector<Windows::Row> FormsRows();
// The rows of the record windows that give their own, as the build gathers them.
std::vector<Windows::Row> GatheredFormsRows();
// The row of the module's own record window (the one its opener opens); null when there is none.
// A window's test finds the window's number and opener through it.
const Windows::Row* FormsRowOf(std::string_view module);
} // namespace WindowTable
