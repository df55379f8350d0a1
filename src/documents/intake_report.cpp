#include "documents/intake_report.h"

#include "documents/client_report.h"
#include "documents/report_loading.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"
#include "platform/platform.h"

#include <cstring>

namespace IntakeReport {

bool LoadRecordForID(int64_t id, std::vector<ClientRecord>& list)
{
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
    if (list.empty()) {
        if (status)
            status(QLatin1Char(' ') + T("IntakeReport", "RecordNotFound") + file);
        return Reports::Outcome::NoRecords;
    }
    return Reports::ReportResult(Reports::CreateIntakeReport(file, list, QString(), context),
                                 protocol, context);
}

} // namespace IntakeReport

namespace Reports {

namespace {

// One cell of a column: "next line" (1) or "below" (2). A text too wide for the cell may take
// reach millimetres more on the side away from where it is aligned, room no neighbour of its row
// uses; beyond that it is shortened. Width 0 reaches the right margin.
void Item(ReportDocument& doc, float w, const QString& text, const char* align, float ln,
          float reach = 0)
{
    const float x = doc.GetX();
    const bool right = std::strcmp(align, "R") == 0;
    if (right)
        doc.SetX(x - reach);
    Cell(doc, w == 0 ? 0 : w + reach, 5, text, ln, align);
    if (ln == 2)
        doc.SetX(x);
}

// A cell whose text must stay whole (a date cut short tells nothing): set a point or two
// smaller until it fits its cell, down to 8 pt.
void WholeItem(ReportDocument& doc, float w, const QString& text, const char* align, float ln)
{
    const int size = doc.GetFontSizePt();
    const std::string utf8 = text.toStdString();
    for (int smaller = size; smaller > 8 && doc.FitText(utf8, w) != utf8;)
        doc.SetFontSize(--smaller);
    Item(doc, w, text, align, ln);
    doc.SetFontSize(size);
}

// Starts a column of a block at y, x.
void Column(ReportDocument& doc, float y, float x, const char* style)
{
    doc.SetY(y);
    doc.SetX(x);
    SetDataFont(doc, style);
}

// The break before a block, or a new page when the block's first rows would not fit.
void BlockBreak(ReportDocument& doc, float gap, float height)
{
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
    BlockBreak(doc, 10, 10);
    SetDataFont(doc, "B");
    Cell(doc, 0, 5, heading, 1, "L", true);
    SetDataFont(doc, "");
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
        // The five identity rows stay on one page.
        BlockBreak(doc, 0, 25);
        const float L = doc.GetLeftMargin();
        const float Y = doc.GetY();
        Column(doc, Y, L, "");
        Item(doc, 25, colon(T("Shared", "ID")), "R", 1);
        Item(doc, 25, QStringLiteral("DoB:"), "R", 1);
        doc.Ln(5);
        Item(doc, 25, colon(T("Shared", "ReferredBy")), "R", 1);
        Item(doc, 25, colon(T("Shared", "Physician")), "R", 1);
        Column(doc, Y, L + 28, "B");
        // At least six digits, never cut.
        Item(doc, 25, QString::number(c.ID).rightJustified(6, QLatin1Char('0')), "R", 2, 3);
        Item(doc, 25, c.BirthDate, "R", 2, 3);
        doc.Ln(5);
        doc.SetX(L + 28);
        // Nothing else stands on the rows of the referral and of the last column.
        Item(doc, 0, c.ReferredBy, "L", 2);
        Column(doc, Y, L + 57, "");
        Item(doc, 20, colon(T("Shared", "Name")), "R", 2, 4);
        Item(doc, 20, colon(T("Shared", "Gender")), "R", 2, 4);
        Column(doc, Y, L + 148, "");
        Item(doc, 20, colon(T("Shared", "Active")), "R", 2, 3);
        Item(doc, 20, colon(T("Shared", "Salutation")), "R", 2, 3);
        Item(doc, 20, colon(T("Shared", "IntakeDate")), "R", 2, 68);
        Column(doc, Y, L + 80, "B");
        Item(doc, 65, c.LastName.trimmed() + QStringLiteral(", ") + c.FirstName.trimmed(), "L", 2);
        Item(doc, 30, c.Gender, "L", 2, 35);
        Column(doc, Y, L + 170, "B");
        Item(doc, 0, c.Is_Active == 1 ? T("Shared", "Yes") : T("Shared", "No"), "L", 2);
        Item(doc, 0, c.Salutation, "L", 2);
        WholeItem(doc, 0, c.IntakeDate, "L", 2);
        // The physician last: a text of several lines runs on below the block (and onto the
        // next page) instead of under the blocks that follow.
        const int page = doc.PageNo();
        Column(doc, Y + 20, L + 28, "B");
        Paragraph(doc, 0, 5, c.Physician, "L");
        const float end = doc.PageNo() == page ? std::max(Y + 15, doc.GetY() - 10) : doc.GetY();
        doc.SetY(end);
        doc.SetX(L + 170);

        if (!c.HomePhone.isEmpty() || !c.WorkPhone.isEmpty() || !c.OtherPhone.isEmpty() ||
            !c.Email.isEmpty()) {
            BlockBreak(doc, 20, 15);
            SetDataFont(doc, "B");
            Cell(doc, 0, 5, T("Shared", "Communication"), 1, "L", true);
            const float Y1 = doc.GetY();
            Column(doc, Y1, L, "");
            Item(doc, 27, colon(T("Shared", "HomePhone")), "R", 1);
            Item(doc, 27, colon(T("Shared", "WorkPhone")), "R", 1);
            Column(doc, Y1, L + 80, "");
            Item(doc, 25, colon(T("Shared", "OtherPhone")), "R", 2, 13);
            Item(doc, 25, colon(T("Shared", "Email")), "R", 2, 13);
            Column(doc, Y1, L + 30, "B");
            Item(doc, 25, c.HomePhone, "L", 2, 12);
            Item(doc, 25, c.WorkPhone, "L", 2, 12);
            Column(doc, Y1, L + 110, "B");
            Item(doc, 0, c.OtherPhone, "L", 2);
            Item(doc, 0, c.Email, "L", 2);
        }
        if (!c.Custom1.isEmpty() || !c.Custom2.isEmpty() || !c.Custom3.isEmpty() ||
            !c.Custom4.isEmpty()) {
            BlockBreak(doc, 10, 15);
            SetDataFont(doc, "B");
            Cell(doc, 0, 5, T("Shared", "CustomFields"), 1, "L", true);
            const float Y2 = doc.GetY();
            Column(doc, Y2, L, "");
            Item(doc, 25, colon(CustomCaption(context, 1)), "R", 1);
            Item(doc, 25, colon(CustomCaption(context, 2)), "R", 1);
            Column(doc, Y2, L + 80, "");
            Item(doc, 25, colon(CustomCaption(context, 3)), "R", 2, 10);
            Item(doc, 25, colon(CustomCaption(context, 4)), "R", 2, 10);
            Column(doc, Y2, L + 30, "B");
            Item(doc, 30, c.Custom1, "L", 2, 10);
            Item(doc, 30, c.Custom2, "L", 2, 10);
            Column(doc, Y2, L + 110, "B");
            Item(doc, 80, c.Custom3, "L", 2);
            Item(doc, 80, c.Custom4, "L", 2);
        }
        const auto tab = [](const QString& setting, int n) {
            return setting.isEmpty() ? QStringLiteral("Tab #%1").arg(n) : setting;
        };
        const SettingsRecordData& s = context.settings;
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
