#pragma once

// The entry points of this subsystem's windows, for the layers above.

#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_phrases.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"

#include "foundation/ui/window_table.h"

#include <vector>

namespace WindowTable {
// The record windows, for the table of windows.
std::vector<Windows::Row> FormsRows();
} // namespace WindowTable
