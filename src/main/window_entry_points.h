#pragma once

// The entry points of the windows that the main window's menu and the person picker open.

#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_phrases.h"
#include "forms/form_providers.h"
#include "forms/form_templates.h"
#include "forms/form_therapists.h"
#include "invoicing/form_invoicing.h"
#include "maintenance/form_about.h"
#include "maintenance/form_archiving.h"
#include "maintenance/form_backup.h"
#include "maintenance/form_database.h"
#include "maintenance/form_help.h"
#include "maintenance/form_restore.h"
#include "maintenance/form_settings.h"
#include "reports/report_windows.h"

#include <QString>


namespace French {
void OpenForm_French();
}
namespace Spanish {
void OpenForm_Spanish();
}
