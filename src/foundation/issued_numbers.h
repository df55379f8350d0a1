#pragma once

// Invoice numbers given out that the file may no longer hold. A restore of an older backup takes
// back the invoices printed since it was made, but their PDFs may have been sent: their numbers
// stay given. The restore records in the restored file the largest number issued that it knows,
// one row of Settings that the settings window neither shows nor saves (Settings::BuildSettingsSQL
// keeps it), and a print numbers after it as after the stored invoices.

#include "foundation/lib_db.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace IssuedNumbers {

// The Settings row's key, which no setting has.
inline constexpr const char* Key = "LargestInvoiceIssued";
// The largest number taken as one a print gave: a row or a file name beyond it (a slip of a hand
// edit) would number every invoice after it.
inline constexpr int64_t Highest = 999'999'999'999;

// What a file holds of the numbers issued.
struct Held {
    std::vector<int64_t> stored; // the stored invoices' numbers, smallest first
    int64_t recorded = 0;        // the row's number; 0 for none, or for one that is no number

    int64_t LargestStored() const { return stored.empty() ? 0 : stored.back(); }
    // The largest number the file knows to be issued.
    int64_t Largest() const;
};

// Nothing when the file cannot be read.
std::optional<Held> Read(int64_t connection);
// The row's number alone (0 for none); nothing when it cannot be read.
std::optional<int64_t> Recorded(int64_t connection);

// The numbers the one holds that the other does not, smallest first.
std::vector<int64_t> Lacking(const Held& from, const Held& in);

// The statement that records the number as the largest issued (one row).
DBLib::Statement Record(int64_t number);

} // namespace IssuedNumbers
