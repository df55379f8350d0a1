#include "invoicing/unwritten_pdfs.h"

#include "documents/invoice_document.h"
#include "documents/report_frame.h"
#include "foundation/database.h"
#include "foundation/invoice_ranges.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/long_step.h"
#include "foundation/unwritten_invoices.h"
#include "invoicing/interrupted_invoices.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing/invoicing_state.h"
#include "pdf/pdf.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace Invoicing {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

std::vector<int64_t> Sorted(std::vector<int64_t> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// True when the folder holds a whole PDF of the invoice, as the print names it in any
// language, that its run wrote: not what stood under that name before the run (an older print's
// PDF, then a backup restored), whatever the clock did since. Of a run that did not note what
// stood (an older version's), a file made since its numbers were stored.
bool HasPdfOfItsRun(const QString& folder, const QStringList& words,
                    const UnwrittenInvoices::Record::Candidate& candidate)
{
    // A number the run never looked at, it never reached.
    if (candidate.noted && !candidate.reached)
        return false;
    for (const std::string& file : InvoiceFilesIn(folder, words, candidate.number)) {
        const std::optional<Platform::FileIdentity> identity = Platform::IdentityAt(file);
        if (!identity || !identity->regular)
            continue;
        const bool its = candidate.noted
                             ? std::none_of(candidate.stood.begin(), candidate.stood.end(),
                                            [&identity](const Platform::FileIdentity& before) {
                                                return Platform::IsTheSameFile(*identity, before);
                                            })
                             : identity->modifiedNs / 1000000 >= candidate.storedAtMs;
        if (its && Pdf::IsWholeFile(file))
            return true;
    }
    return false;
}

// One box: what was written where, and what could not be.
void TellWritten(const WrittenAgain& outcome)
{
    QStringList parts;
    if (!outcome.written.empty())
        parts << T("Invoicing", "PDFsWrittenNow")
                     .arg(outcome.folder, InvoiceRanges::Text(outcome.written));
    if (!outcome.notWritten.empty())
        parts << T("Invoicing", "PDFsStillUnwritten")
                     .arg(outcome.folder, InvoiceRanges::Text(outcome.notWritten));
    if (!outcome.otherFiles.isEmpty())
        parts << OtherFilesText(outcome.otherFiles);
    const bool all = outcome.notWritten.empty();
    Platform::ShowMessage(T("Shared", all ? "Information" : "Warning"),
                          parts.join(QStringLiteral("\r\n\r\n")),
                          all ? Platform::Icon::Information : Platform::Icon::Warning);
}

} // namespace

std::vector<int64_t> TellUnwrittenInvoices()
{
    std::vector<int64_t> numbers;
    const Reports::ReportContext context = Reports::CurrentContext();
    const QString folder = Reports::OutputFolderPath(context);
    {
        DBLib::UnitOfWork work(
            {QStringLiteral("Invoicing"), QStringLiteral("TellUnwrittenInvoices")});
        if (!work.TryOpen())
            return {};
        const std::optional<UnwrittenInvoices::Record> record =
            UnwrittenInvoices::Read(work.Connection());
        if (!record || record->Empty())
            return {};
        // A run killed between writing PDFs and taking them out of the record left them there:
        // only the few it wrote since it last did can have one. Their record goes, where the
        // file can be written and no other program holds it: the next telling finds them
        // again, and a wait for the other's lock would hold up the windows (the main window's
        // first, at the start).
        std::vector<int64_t> written;
        const QStringList words = InvoiceWords();
        for (const UnwrittenInvoices::Record::Candidate& candidate : record->MayHaveAPdf())
            if (HasPdfOfItsRun(folder, words, candidate))
                written.push_back(candidate.number);
        {
            const DBLib::NoWaiting tidying(work.Connection());
            UnwrittenInvoices::Remove(work.Connection(), written);
        }
        written = Sorted(written);
        for (const int64_t number : record->Numbers())
            if (!std::binary_search(written.begin(), written.end(), number))
                numbers.push_back(number);
    }
    if (numbers.empty())
        return {};
    const Platform::Answer answer = Platform::ShowMessage(
        T("Shared", "Warning"),
        T("Invoicing", "UnwrittenInvoices").arg(InvoiceRanges::Text(numbers), folder),
        Platform::Icon::Warning, Platform::Buttons::YesNo, Platform::Answer::Yes);
    if (answer != Platform::Answer::Yes)
        return numbers;
    return WriteUnwrittenInvoices(numbers).notWritten;
}

WrittenAgain WriteUnwrittenInvoices(const std::vector<int64_t>& numbers)
{
    const Lib::LongStep step;
    const std::vector<int64_t> sorted = Sorted(numbers);
    const Reports::ReportContext context = Reports::CurrentContext();
    WrittenAgain outcome{Reports::OutputFolder(context), {}, sorted, {}};
    if (sorted.empty() || !MayWriteInvoicesInto(outcome.folder))
        return outcome;
    const std::optional<InvoicingData> data = LoadInvoicingData();
    if (!data)
        return outcome;
    bool taxUnreadable = false;
    {
        DBLib::UnitOfWork work(
            {QStringLiteral("Invoicing"), QStringLiteral("WriteUnwrittenInvoices")});
        if (!work.Open())
            return outcome;
        outcome.notWritten.clear();
        // A run of its own: only a PDF made from now on counts as written by it.
        UnwrittenInvoices::Restamp(work.Connection(), sorted, StoredAtNow(),
                                   WhatStandsUnderTheirNames);
        RemoveInterruptedInvoices(context, "Shared", "Invoice");
        const Platform::OneSweepPerFolder sweep;
        const bool settingsTaxed = Settings::Current().UnreadableText("TaxRate").isEmpty();
        RecordOfTheRun record;
        for (const int64_t number : sorted) {
            InvoicePrintHeader header;
            InvoicePrintDetail detail;
            bool made = LoadStoredInvoice(number, header, detail);
            // One stored before invoices kept their tax prints with the settings' rate.
            if (made && !header.Tax && !settingsTaxed) {
                made = false;
                taxUnreadable = true;
            }
            const QString file =
                Reports::ReportFile(context, context.Text("Shared", "Invoice") + QLatin1Char('_') +
                                                 QString::number(number));
            if (made && AnotherFileStandsAt(file)) {
                made = false;
                outcome.otherFiles << QDir::toNativeSeparators(file);
            }
            made = made &&
                   Reports::CreateInvoice(file, header, detail, data->companyCountryName, context)
                       .made();
            if (made) {
                outcome.written.push_back(number);
                record.Written(number);
            } else {
                outcome.notWritten.push_back(number);
                record.NotWritten(number);
            }
        }
    }
    if (taxUnreadable)
        HaveTaxRate();
    TellWritten(outcome);
    return outcome;
}

} // namespace Invoicing
