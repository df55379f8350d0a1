#pragma once

#include <QStringList>

namespace TestSupport {

// The tables of a database made by the program's creation code, in the order of their names
// compared without regard to case.
inline const QStringList FreshTables = {"AuditColumns",
                                        "AuditLog",
                                        "Clients",
                                        "InvoiceDetails",
                                        "InvoiceHeaders",
                                        "Lookups",
                                        "LookupTypes",
                                        "Phrases",
                                        "Providers",
                                        "SessionClients",
                                        "Sessions",
                                        "SessionTherapists",
                                        "Settings",
                                        "TempInvoiceDetails",
                                        "TempInvoiceHeaders",
                                        "TemplateClients",
                                        "Templates",
                                        "TemplateTherapists",
                                        "Therapists"};

} // namespace TestSupport
