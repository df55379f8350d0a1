#pragma once

// The invoices a print numbered and stored but left without their PDF (a kill, a full disk, a
// file that could not be written): told at the start and when the invoicing window opens, and
// written on the user's word under the names the print gives them.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Invoicing {

// The recorded invoices without a PDF of their run, in ranges, with the question whether to
// write them now; Yes writes them. Opens the file itself; gives the numbers still without
// their PDF.
std::vector<int64_t> TellUnwrittenInvoices();

struct WrittenAgain {
    QString folder;                  // where they were written
    std::vector<int64_t> written;    // smallest first
    std::vector<int64_t> notWritten; // smallest first
    QStringList otherFiles;          // files of other programs under their names, left alone
};

// A long step: writes the stored invoices' PDFs as the print names them ("Invoice_17.PDF" in
// the language set), each taken out of the record once written, and tells in one box what was
// written and what was not, naming the folder. Nothing is written into a folder that takes no
// file (its box says so). Opens the file itself.
WrittenAgain WriteUnwrittenInvoices(const std::vector<int64_t>& numbers);

} // namespace Invoicing
