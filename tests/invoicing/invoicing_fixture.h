#pragma once

// The practice of the invoice tests with the invoicing data the invoicing window holds.

#include "documents/invoice_fixture.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoicing_state.h"
#include "platform/platform.h"

#include <optional>

namespace InvoicingTests {

class InvoicingTest : public InvoicePracticeTest {
protected:
    // Loads the invoicing data as the window does when it opens.
    void OpenInvoicing()
    {
        const std::optional<Invoicing::InvoicingData> loaded = Invoicing::LoadInvoicingData();
        ASSERT_TRUE(loaded);
        invoicing = *loaded;
    }
    // Prints as the Print button does with the date the window starts with: today.
    Invoicing::PrintOutcome Print() const
    {
        return Invoicing::PrintInvoices(invoicing, Platform::Today());
    }

    // A second copy of the program printed the client's share of the session as the invoice of
    // that number: its invoice and line stored, the session marked invoiced, the share's number
    // written (unless the copy is of a program that records none) and its prepared invoice gone.
    void PrintedElsewhere(int64_t number, int64_t client, int64_t session,
                          bool numbersShares = true)
    {
        TestSupport::Seed::Invoice(number, client)
            .Date(QStringLiteral("2024-03-15"))
            .Currency(currency)
            .Detail(session, QStringLiteral("2024-03-01"), therapy,
                    QStringLiteral("Individual therapy"), 60, 8000)
            .Add();
        ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '2024-03-15' where ID = %1")
                        .arg(session));
        if (numbersShares)
            ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = %1 where "
                                       "SessionID = %2 and ClientID = %3")
                            .arg(number)
                            .arg(session)
                            .arg(client));
        ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails where SessionID = %1 and "
                                   "InvoiceID in (select ID from TempInvoiceHeaders where "
                                   "ClientID = %2); delete from TempInvoiceHeaders where ID not "
                                   "in (select InvoiceID from TempInvoiceDetails)")
                        .arg(session)
                        .arg(client));
    }

    Invoicing::InvoicingData invoicing; // as the invoicing window holds it
};

} // namespace InvoicingTests
