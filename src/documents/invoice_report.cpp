/*
 * Produces the invoice list report. PrintReport builds the selection line, loads the invoice
 * headers dated up to the cutoff in the chosen order, fills each header's total from its detail
 * lines in one more query, and hands the filled list to CreateInvoiceReport through
 * Reports::PrintLoaded. The headers must be loaded before the totals, because the totals query
 * writes back by position in the list. InvoiceList describes the report for the report windows and
 * routes their choices into PrintReport.
 */
#include "documents/invoice_report.h"

#include "documents/list_report.h"
#include "documents/report_loading.h"
#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/number_list.h"
#include "pdf/pdf.h"

#include <QStringList>

namespace InvoiceReport {

using DBLib::Value;

QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context)
{
    // Sort 0 names the number order and any other value the date order, the same split the order
    // by clause of LoadDataRecords makes.
    return Reports::SortLine(choices.sort == 0 ? context.Text("InvoiceReport", "Number")
                                               : context.Text("Shared", "Date"),
                             context) +
           context.Text("Shared", "CutOffDate") + QStringLiteral(": ") + choices.cutoff;
}

int64_t LoadDataRecords(const Choices& choices, std::vector<InvoicePrintHeader>& list)
{
    // The order column is one of two fixed names, never user text; the cutoff is bound as a
    // parameter.
    const QString sql =
        QStringLiteral("select %1 from InvoiceHeaders where Date <= ? order by %2")
            .arg(InvoiceHeaderColumns().SelectList(),
                 choices.sort == 0 ? QStringLiteral("InvoiceNumber") : QStringLiteral("Date"));
    return Reports::RunLoader("InvoiceReport", "LoadDataRecords",
                              [&](int64_t connection, QString* error) -> int64_t {
                                  DBLib::Query q(connection, sql, {Value::Text(choices.cutoff)});
                                  const auto row = InvoiceHeaderColumns().Reader(q);
                                  int64_t count = 0;
                                  // Rows are appended to the caller's list, which PrintReport
                                  // clears beforehand.
                                  while (q.Next()) {
                                      list.push_back(row.Record());
                                      ++count;
                                  }
                                  // Rows read before a failure stay in the list, but the -1 stops
                                  // the print.
                                  if (q.Failed() || !q.IsValid()) {
                                      *error = q.Error();
                                      return -1;
                                  }
                                  return count;
                              });
}

bool LoadInvoiceTotals(std::vector<InvoicePrintHeader>& list)
{
    // One statement for the whole list, each total looked up by the invoice's number: the
    // list's own invoices are read, not every line of the practice's history.
    std::vector<int64_t> numbers;
    // The numbers keep the list's order, so each one's position in the JSON array is its index in
    // the list.
    numbers.reserve(list.size());
    for (const InvoicePrintHeader& h : list)
        numbers.push_back(h.InvoiceNumber);
    const Value json = DBLib::NumberList(numbers);
    return Reports::RunLoader(
               "InvoiceReport", "LoadInvoiceTotals",
               [&](int64_t connection, QString* error) -> int64_t {
                   // json_each gives one row per number: key is its 0-based position and value the
                   // invoice number, whose detail lines the subquery sums.
                   DBLib::Query q(connection,
                                  QStringLiteral("select n.key as Position, (select "
                                                 "sum(FeeCents) from InvoiceDetails where "
                                                 "InvoiceNumber = n.value) as TotalCents from "
                                                 "json_each(?) n"),
                                  {json});
                   const auto position = q.Find(QStringLiteral("Position"));
                   const auto total = q.Find(QStringLiteral("TotalCents"));
                   while (q.Next()) {
                       const int64_t at = q.Integer(position);
                       // A position outside the list is skipped rather than indexed.
                       if (at >= 0 && at < static_cast<int64_t>(list.size()))
                           list[static_cast<size_t>(at)].TotalCents = q.Integer(total);
                   }
                   if (q.Failed() || !q.IsValid()) {
                       *error = q.Error();
                       return -1;
                   }
                   // Yields the list size rather than the rows read, so any result of 0 or more
                   // counts as success.
                   return static_cast<int64_t>(list.size());
               }) >= 0;
}

Reports::Outcome PrintReport(const Choices& choices, std::vector<InvoicePrintHeader>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context)
{
    const QString selection = BuildSelectionText(choices, context);
    list.clear();
    int64_t loaded = LoadDataRecords(choices, list);
    // Totals are read only when headers were found. A count of 0 or -1 goes straight to
    // PrintLoaded, and a failed totals load turns the count into -1.
    if (loaded > 0 && !LoadInvoiceTotals(list))
        loaded = -1;
    return Reports::PrintLoaded(
        loaded, file, {"InvoiceReport", "PrintReport", true, status}, context,
        [&] { return Reports::CreateInvoiceReport(file, list, selection, context); });
}

} // namespace InvoiceReport

namespace Reports {

ReportOutput CreateInvoiceReport(const QString& file, const std::vector<InvoicePrintHeader>& list,
                                 const QString& selection, const ReportContext& context)
{
    ReportDocument doc;
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    if (!BeginListReport(doc, T("Shared", "InvoiceReport"), selection, context))
        return Failed(doc, file);
    SetDataFont(doc, "B");
    Row(doc,
        {{15, T("Reports", "InvoiceNr")},
         {23, T("Shared", "Date")},
         {60, T("Reports", "BillTo")},
         {60, context.ClientNaming() ? T("Shared", "Client") : T("Shared", "Patient")},
         {0, T("Reports", "NetTotal")}},
        6, true);
    for (const InvoicePrintHeader& h : list) {
        // The bill-to names are decoded only when the header's Encrypted flag is set, while the
        // client's names are always decoded.
        const bool encoded = h.Encrypted != 0;
        const QString recipient = (encoded ? Crypto::Decode(h.Name1) : h.Name1) + QLatin1Char(' ') +
                                  (encoded ? Crypto::Decode(h.Name2) : h.Name2);
        const QString client =
            Crypto::Decode(h.ClientFirstName) + QLatin1Char(' ') + Crypto::Decode(h.ClientLastName);
        DataRow(doc, {NumberCell(15, h.InvoiceNumber),
                      {23, h.Date},
                      {60, recipient},
                      {60, client},
                      NumberCell(0, Lib::FormatCentsGrouped(h.TotalCents), "R")});
        doc.Ln(2);
        // Each printed invoice adds one to the document's record counter.
        ++doc.state.RecordCounter;
        NoteWriterError(doc);
    }
    return FinishReport(doc, file);
}

ListReport InvoiceList()
{
    // A date row named "Cutoff" stands in place of include boxes; its date becomes the cutoff.
    return {.number = 218,
            .module = "InvoiceReport",
            .menuText = {"Shared", "InvoiceReport"},
            .menuPlace = 50,
            .caption = {"InvoiceReport", "WindowCaption"},
            .title = {"InvoiceReport", "ReportTitle"},
            .height = 270,
            .sort = {.x = 120,
                     .width = 200,
                     .texts = {{"InvoiceReport", "Number"}, {"Shared", "Date"}}},
            .date = {"Cutoff", {"InvoiceReport", "IncludingDate"}},
            .rows = {.labelX = 20, .labelWidth = 230, .firstY = 40},
            .print = [](const ListChoices& chosen, const QString& file, const ListStatus& status,
                        const ReportContext& context) {
                std::vector<InvoicePrintHeader> list;
                // The sort index passes straight through, and the chosen date becomes the
                // "yyyy-MM-dd" cutoff text that LoadDataRecords binds (for example 2024-06-30).
                return InvoiceReport::PrintReport(
                    {chosen.sort, chosen.date.toString(QStringLiteral("yyyy-MM-dd"))}, list, file,
                    status, context);
            }};
}

} // namespace Reports
