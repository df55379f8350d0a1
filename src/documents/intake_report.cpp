/*
 * Prints the intake form of one client. PrintReport refuses a blank ID text, loads at most one
 * client through LoadRecordForID, reports a missing client in the status and then calls
 * CreateIntakeReport. The producer draws its blocks with local helpers: Laid shares each row's
 * room and wraps it once, so RowsHeight measures exactly the lines DrawRows later draws, and
 * BlockBreak starts a new page when a block of that height would not fit. Each client gets an
 * identity block, communication and custom blocks only when one of their fields is filled, and ten
 * text sections.
 */
#include "documents/intake_report.h"

#include "documents/client_report.h"
#include "documents/report_loading.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"
#include "platform/platform.h"

namespace IntakeReport {

bool LoadRecordForID(int64_t id, std::vector<ClientRecord>& list)
{
    // With limit 1 the count is 0 or 1; only a negative count, after a reported failure, gives
    // false.
    return Reports::RunLoader(
               "IntakeReport", "LoadRecordForID", [&](int64_t connection, QString* error) {
                   return Clients::LoadClients(connection, QStringLiteral("where C.ID = ? limit 1"),
                                               {DBLib::Value::Integer(id)}, list, error);
               }) >= 0;
}

Reports::Outcome PrintReport(const QString& idText, std::vector<ClientRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context)
{
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    // A blank or whitespace-only field shows the request for an ID and prints nothing.
    if (idText.trimmed().isEmpty()) {
        Platform::ShowMessage(T("Shared", "Information"),
                              (context.ClientNaming() ? T("IntakeReport", "NeedClientID")
                                                      : T("IntakeReport", "NeedPatientID")) +
                                  QStringLiteral("\r\n") + T("IntakeReport", "PersonSearch"),
                              Platform::Icon::Information);
        return Reports::Outcome::NoRecords;
    }
    list.clear();
    const Reports::PrintProtocol protocol{"IntakeReport", "PrintReport", true, status};
    if (!LoadRecordForID(Lib::ValDigits(idText), list))
        return Reports::ReportLoadFailure(file, protocol);
    // A load that worked but found no client is not a failure: it yields NoRecords.
    if (list.empty()) {
        // status may be empty and is only called when set; the message starts with a blank and
        // ends with the file name.
        if (status)
            status(QLatin1Char(' ') + T("IntakeReport", "RecordNotFound") + file);
        return Reports::Outcome::NoRecords;
    }
    // The selection is empty; CreateIntakeReport leaves that parameter unnamed and unused.
    return Reports::ReportResult(Reports::CreateIntakeReport(file, list, QString(), context),
                                 protocol, context);
}

} // namespace IntakeReport

namespace Reports {

namespace {

// A label in the regular data font, a value in bold; the cells of a row share the room their
// texts leave free.
PlacedCell Label(float x, float w, const QString& text)
{
    return {x, w, text, "R", ""};
}

PlacedCell Value(float x, float w, const QString& text, const char* align = "L")
{
    return {x, w, text, align, "B"};
}

// A value that holds a number: set smaller rather than broken.
PlacedCell Number(float x, float w, const QString& text)
{
    return {x, w, text, "R", "B", 0, true};
}

using Rows = std::vector<std::vector<LaidCell>>;

// Each row's cells share the room and are wrapped once: its height and its drawing use the lines.
Rows Laid(ReportDocument& doc, std::vector<std::vector<PlacedCell>> rows)
{
    Rows laid;
    for (auto& row : rows) {
        // ShareRoom adjusts the row's cells before LayCells wraps them, so the wrapping uses the
        // shared widths.
        ShareRoom(doc, row);
        laid.push_back(LayCells(doc, row));
    }
    return laid;
}

float RowsHeight(const Rows& rows)
{
    float height = 0;
    // Every line counts 5 mm: rows of 1, 2, 1, 1 and 1 lines give 30 mm.
    for (const auto& row : rows)
        height += static_cast<float>(LineCount(row)) * 5;
    return height;
}

void DrawRows(ReportDocument& doc, const Rows& rows)
{
    // The 5 mm line height must match RowsHeight, or BlockBreak would keep a block together at the
    // wrong height.
    for (const auto& row : rows)
        LaidRow(doc, row, 5);
}

// A date must stay whole and on its line (a date cut short tells nothing): set a point or two
// smaller until it fits its cell, down to 8 pt; a longer text wraps in the data font.
void SetWholeSize(ReportDocument& doc, PlacedCell& cell)
{
    // The start size is the data font size from the settings when positive, else the writer's
    // current size; the room runs from the cell's x to the right margin. From 11 pt the loop tries
    // 10, 9 and 8; a date still too wide at 8 pt gets size 0.
    const int64_t size = doc.context.settings.DataFontSize > 0 ? doc.context.settings.DataFontSize
                                                               : doc.GetFontSizePt();
    const float width = doc.GetPageWidth() - doc.GetRightMargin() - cell.x;
    for (cell.size = size; cell.size > 8 && NeededWidth(doc, cell, false) > width;)
        --cell.size;
    if (NeededWidth(doc, cell, false) > width)
        cell.size = 0;
}

// The break before a block, or a new page when the block's first rows would not fit.
void BlockBreak(ReportDocument& doc, float gap, float height)
{
    // KeepTogether either leaves Y alone, and then the gap is added, or starts a new page; a block
    // at a page's top gets no gap, only x set back to the left margin.
    const float before = doc.GetY();
    KeepTogether(doc, gap + height);
    if (doc.GetY() == before)
        doc.Ln(gap);
    else
        doc.SetX(doc.GetLeftMargin());
}

// A heading over the full width, filled, then the section's text or "No data found".
void Section(ReportDocument& doc, const QString& heading, const QString& text,
             const ReportContext& context)
{
    // The 10 mm height covers the 5 mm heading and the first 5 mm line, so the heading never
    // stands alone.
    BlockBreak(doc, 10, 10);
    SetDataFont(doc, "B");
    Cell(doc, 0, 5, heading, 1, "L", true);
    SetDataFont(doc, "");
    // An empty text prints the NoData text, so every section shows.
    Paragraph(doc, 0, 5, text.isEmpty() ? context.Text("Reports", "NoData") : text, "L");
}

} // namespace

ReportOutput CreateIntakeReport(const QString& file, const std::vector<ClientRecord>& list,
                                const QString&, const ReportContext& context)
{
    ReportDocument doc;
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    const auto colon = [](const QString& text) { return text + QLatin1Char(':'); };
    if (!BeginReport(doc, T("Shared", "IntakeReport"), false, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    SetDataFont(doc, "");
    for (const ClientRecord& c : list) {
        ++doc.state.RecordCounter;
        // The start Y and page are kept to decide, after the identity block, whether what follows
        // may move back up.
        const float L = doc.GetLeftMargin();
        const float Y = doc.GetY();
        const int page = doc.PageNo();
        // The intake date is sized before the rows are laid, so its wrapping and height use the
        // reduced size.
        PlacedCell intakeDate = Value(L + 170, 0, c.IntakeDate);
        SetWholeSize(doc, intakeDate);
        // Five rows: ID, name and active; birth date, gender and salutation; the intake date alone
        // from L + 80; then referred by and physician, each across the rest of the line.
        const Rows identity = Laid(
            doc, {{Label(L, 25, colon(T("Shared", "ID"))),
                   // At least six digits, never cut nor broken.
                   Number(L + 25, 28, QString::number(c.ID).rightJustified(6, QLatin1Char('0'))),
                   Label(L + 53, 24, colon(T("Shared", "Name"))),
                   Value(L + 80, 65,
                         c.LastName.trimmed() + QStringLiteral(", ") + c.FirstName.trimmed()),
                   Label(L + 145, 23, colon(T("Shared", "Active"))),
                   Value(L + 170, 0, c.Is_Active == 1 ? T("Shared", "Yes") : T("Shared", "No"))},
                  {Label(L, 25, QStringLiteral("DoB:")), Value(L + 25, 28, c.BirthDate, "R"),
                   Label(L + 53, 24, colon(T("Shared", "Gender"))), Value(L + 80, 65, c.Gender),
                   Label(L + 145, 23, colon(T("Shared", "Salutation"))),
                   Value(L + 170, 0, c.Salutation)},
                  {Label(L + 80, 88, colon(T("Shared", "IntakeDate"))), intakeDate},
                  {Label(L, 25, colon(T("Shared", "ReferredBy"))), Value(L + 28, 0, c.ReferredBy)},
                  {Label(L, 25, colon(T("Shared", "Physician"))), Value(L + 28, 0, c.Physician)}});
        // The identity rows stay on one page.
        BlockBreak(doc, 0, RowsHeight(identity));
        // The step back up 10 mm is taken only on the page where the block started, and never
        // above its start Y.
        DrawRows(doc, identity);
        // The blocks below keep their distance from the block's fourth row.
        if (doc.PageNo() == page && doc.GetY() - 10 >= Y)
            doc.SetY(doc.GetY() - 10);

        // The communication block is printed only when a phone number or the email is filled.
        if (!c.HomePhone.isEmpty() || !c.WorkPhone.isEmpty() || !c.OtherPhone.isEmpty() ||
            !c.Email.isEmpty()) {
            const Rows phones = Laid(
                doc,
                {{Label(L, 27, colon(T("Shared", "HomePhone"))), Value(L + 30, 37, c.HomePhone),
                  Label(L + 67, 38, colon(T("Shared", "OtherPhone"))),
                  Value(L + 110, 0, c.OtherPhone)},
                 {Label(L, 27, colon(T("Shared", "WorkPhone"))), Value(L + 30, 37, c.WorkPhone),
                  Label(L + 67, 38, colon(T("Shared", "Email"))), Value(L + 110, 0, c.Email)}});
            // The height counts the 5 mm filled heading above the rows, and the 20 mm gap keeps
            // the block clear of the identity rows.
            BlockBreak(doc, 20, 5 + RowsHeight(phones));
            SetDataFont(doc, "B");
            Cell(doc, 0, 5, T("Shared", "Communication"), 1, "L", true);
            DrawRows(doc, phones);
        }
        // The custom block follows the same rule; fields 1 and 3 share the first row, 2 and 4 the
        // second.
        if (!c.Custom1.isEmpty() || !c.Custom2.isEmpty() || !c.Custom3.isEmpty() ||
            !c.Custom4.isEmpty()) {
            const Rows customs = Laid(
                doc, {{Label(L, 25, colon(CustomCaption(context, 1))), Value(L + 30, 40, c.Custom1),
                       Label(L + 70, 35, colon(CustomCaption(context, 3))),
                       Value(L + 110, 80, c.Custom3)},
                      {Label(L, 25, colon(CustomCaption(context, 2))), Value(L + 30, 40, c.Custom2),
                       Label(L + 70, 35, colon(CustomCaption(context, 4))),
                       Value(L + 110, 80, c.Custom4)}});
            BlockBreak(doc, 10, 5 + RowsHeight(customs));
            SetDataFont(doc, "B");
            Cell(doc, 0, 5, T("Shared", "CustomFields"), 1, "L", true);
            DrawRows(doc, customs);
        }
        // An empty tab setting prints a numbered caption, e.g. Tab #3 for the third.
        const auto tab = [](const QString& setting, int n) {
            return setting.isEmpty() ? QStringLiteral("Tab #%1").arg(n) : setting;
        };
        const SettingsRecordData& s = context.settings;
        // The ten sections always print, in this order, each after BlockBreak's 10 mm gap.
        Section(doc, T("Shared", "Emergency"), c.Contacts, context);
        Section(doc, T("Shared", "Family"), c.Family, context);
        Section(doc, T("Shared", "Medical"), c.Medical, context);
        Section(doc, T("Shared", "Concerns"), c.Concerns, context);
        Section(doc, T("Shared", "IntakeIssues"), c.Issues, context);
        Section(doc, tab(s.NotesTab1, 1), c.Notes1, context);
        Section(doc, tab(s.NotesTab2, 2), c.Notes2, context);
        Section(doc, tab(s.NotesTab3, 3), c.Notes3, context);
        Section(doc, tab(s.NotesTab4, 4), c.Notes4, context);
        Section(doc, tab(s.NotesTab5, 5), c.Notes5, context);
        NoteWriterError(doc);
    }
    return FinishReport(doc, file);
}

} // namespace Reports
