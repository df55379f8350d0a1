#include "resources/texts.h"

// ASCII keys, UTF-8 texts; blanks at either end of a text belong to it. Each group is a file of
// its own under texts/de/, included here in the order of the group names compared without
// regard to case (a new group goes into its place in that order, in both tables).
const TextPair TextsDE[] = {
// clang-format off
#include "resources/texts/de/About.inc"
#include "resources/texts/de/Archiving.inc"
#include "resources/texts/de/Backup.inc"
#include "resources/texts/de/ClientReport.inc"
#include "resources/texts/de/Clients.inc"
#include "resources/texts/de/Database.inc"
#include "resources/texts/de/DBLib.inc"
#include "resources/texts/de/Help.inc"
#include "resources/texts/de/IntakeReport.inc"
#include "resources/texts/de/InvoiceReport.inc"
#include "resources/texts/de/Invoicing.inc"
#include "resources/texts/de/Lookups.inc"
#include "resources/texts/de/Main.inc"
#include "resources/texts/de/MakeDB.inc"
#include "resources/texts/de/Phrases.inc"
#include "resources/texts/de/PrepareInvoices.inc"
#include "resources/texts/de/ProviderReport.inc"
#include "resources/texts/de/Providers.inc"
#include "resources/texts/de/Reports.inc"
#include "resources/texts/de/Restore.inc"
#include "resources/texts/de/Select.inc"
#include "resources/texts/de/SessionReport.inc"
#include "resources/texts/de/Settings.inc"
#include "resources/texts/de/Shared.inc"
#include "resources/texts/de/Templates.inc"
#include "resources/texts/de/Therapists.inc"
    // clang-format on
    {"_END_", ""},
};
