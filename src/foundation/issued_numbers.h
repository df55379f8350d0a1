#pragma once

// Which invoice numbers are issued: the rule every print numbers by, stated and read here once.
// A number is issued when
// - the file holds an invoice of it (InvoiceHeaders);
// - it is at most the largest number a restore recorded as issued: a restore of an older backup
//   takes back the invoices printed since the backup was made, but their PDFs may have been sent,
//   so the restore records in the restored file the largest number issued that it knows, one row
//   of Settings that the settings window neither shows nor saves (Settings::BuildSettingsSQL
//   keeps it);
// - or an invoice PDF that this program wrote stands under its number in the output folder,
//   though the file does not hold the invoice (a file put back by hand, one printed with another
//   database). A PDF of another program, whatever its name, issues nothing.
// A print numbers after the largest of them, and never writes over such a PDF.

#include "foundation/lib_db.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace IssuedNumbers {

// The Settings row's key, which no setting has.
inline constexpr const char* Key = "LargestInvoiceIssued";
// The largest number taken as one a print gave: a row or a file name beyond it (a slip of a hand
// edit) would number every invoice after it.
inline constexpr int64_t Highest = 999'999'999'999;

// A look into the output folder: the largest number above the one given under which an invoice
// PDF of this program stands; 0 for none.
using StandingLook = std::function<int64_t(int64_t above)>;

// What is known of the numbers issued.
struct Held {
    std::vector<int64_t> stored; // the stored invoices' numbers, smallest first
    int64_t recorded = 0;        // the row's number; 0 for none, or for one that is no number
    int64_t standing = 0;        // the largest PDF of this program above the other two; 0 for none

    int64_t LargestStored() const { return stored.empty() ? 0 : stored.back(); }
    // The largest number known to be issued: new invoices are numbered after it.
    int64_t Largest() const;
    bool Stores(int64_t number) const;
    // Issued, by the row's account, to an invoice the file does not hold: one a restore took
    // back (or one a print passed over for it).
    bool TakenBackByARestore(int64_t number) const;
};

// Nothing when the file cannot be read. The folder is looked at only when a look is given, and
// only above the numbers the file knows.
std::optional<Held> Read(int64_t connection, const StandingLook& look = {});
// The row's number alone (0 for none); nothing when it cannot be read.
std::optional<int64_t> Recorded(int64_t connection);

// The numbers the one holds that the other does not, smallest first.
std::vector<int64_t> Lacking(const Held& from, const Held& in);

// The statement that records the number as the largest issued (one row).
DBLib::Statement Record(int64_t number);

} // namespace IssuedNumbers
