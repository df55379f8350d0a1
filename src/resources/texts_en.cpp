#include "resources/texts.h"

// ASCII keys, UTF-8 texts; blanks at either end of a text belong to it. Each group is a file of
// its own under texts/en/, included here in the order of the group names compared without
// regard to case (a new group goes into its place in that order, in both tables).
const TextPair TextsEN[] = {
// clang-format off
#include "resources/texts/en/About.inc"
#include "resources/texts/en/Archiving.inc"
#include "resources/texts/en/Backup.inc"
#include "resources/texts/en/ClientReport.inc"
#include "resources/texts/en/Clients.inc"
#include "resources/texts/en/Database.inc"
#include "resources/texts/en/DBLib.inc"
#include "resources/texts/en/Help.inc"
#include "resources/texts/en/IntakeReport.inc"
#include "resources/texts/en/InvoiceReport.inc"
#include "resources/texts/en/Invoicing.inc"
#include "resources/texts/en/Lookups.inc"
#include "resources/texts/en/Main.inc"
#include "resources/texts/en/MakeDB.inc"
#include "resources/texts/en/Phrases.inc"
#include "resources/texts/en/PrepareInvoices.inc"
#include "resources/texts/en/ProviderReport.inc"
#include "resources/texts/en/Providers.inc"
#include "resources/texts/en/Reports.inc"
#include "resources/texts/en/Restore.inc"
#include "resources/texts/en/Select.inc"
#include "resources/texts/en/SessionReport.inc"
#include "resources/texts/en/Settings.inc"
#include "resources/texts/en/Shared.inc"
#include "resources/texts/en/Templates.inc"
#include "resources/texts/en/Therapists.inc"
    // clang-format on
    {"_END_", ""},
};
