#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// The tables of a database file of this program, in the order of their names compared without
// regard to case. Written out here, not read from the program's schema: the file has these and
// no more, which is how other programs and older versions know it, so a table the schema adds
// must show here as a failure.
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

// How many tables that is, as the database window and report show it.
inline const QString FreshTableCount = QStringLiteral("19");

} // namespace TestSupport
