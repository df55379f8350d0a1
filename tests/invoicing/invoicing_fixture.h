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

    Invoicing::InvoicingData invoicing; // as the invoicing window holds it
};

} // namespace InvoicingTests
