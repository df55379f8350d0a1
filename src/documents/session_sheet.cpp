#include "documents/session_sheet.h"

#include "foundation/lib.h"
#include "pdf/pdf.h"

namespace Reports {

QString ClientsHeading(const ReportContext& context, int64_t clientCount)
{
    const bool plural = clientCount > 1;
    if (context.ClientNaming())
        return context.Text("Shared", plural ? "Clients" : "Client");
    return context.Text("Shared", plural ? "Patients" : "Patient");
}

QString TherapistsHeading(const ReportContext& context, int64_t therapistCount)
{
    return context.Text("Shared", therapistCount == 1 ? "Therapist" : "Therapists");
}

namespace {

// One session: headings, data row, the clients beside the therapists, then the notes, whose
// heading stands notesGap below the longer of the two name columns.
void DrawSessionBlock(ReportDocument& doc, const SessionRecord& s, float notesGap,
                      const ReportContext& c)
{
    // The heading texts stand bare, without the list reports' leading blank.
    SetDataFont(doc, "B");
    Row(doc,
        {{15, c.Text("Shared", "ID")},
         {30, c.Text("Shared", "Date")},
         {30, c.Text("Shared", "StartTime")},
         {30, c.Text("Shared", "Duration")},
         {0, c.Text("Shared", "SessionType")}},
        6, true);
    doc.Ln(1);
    Row(doc,
        {{77, ClientsHeading(c, s.ClientCount), "C"},
         {0, TherapistsHeading(c, s.TherapistCount), "C"}},
        6, true);
    doc.Ln(2);
    DataRow(doc, {NumberCell(15, s.ID),
                  {30, s.Date},
                  NumberCell(30, Lib::StartTimeText(s.StartMinutes)),
                  NumberCell(30, s.EndMinutes - s.StartMinutes),
                  {0, s.SessionType}});
    doc.Ln(2);
    SideBySide(doc, 77, s.Clients, s.Therapists, 5);
    doc.Ln(notesGap);
    // The notes heading stays with the notes' first line.
    KeepTogether(doc, 6 + 5);
    SetDataFont(doc, "B");
    Cell(doc, 0, 6, c.Text("Shared", "SessionNotes"), 1, "L", true);
    SetDataFont(doc, "");
    Paragraph(doc, 0, 5, s.Notes, "L");
}

} // namespace

ReportOutput CreateSessionSheet(const QString& file, const std::vector<SessionRecord>& sessions,
                                int current, const QString& /*selection*/,
                                const ReportContext& context)
{
    ReportDocument doc;
    if (current < 0 || current >= static_cast<int>(sessions.size()))
        return Failed(doc, file);
    if (!BeginReport(doc, context.Text("Reports", "SessionSheet"), false, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    DrawSessionBlock(doc, sessions[static_cast<size_t>(current)], 10, context);
    // Counted once the notes are drawn: a first page of long notes shows 0.
    ++doc.state.RecordCounter;
    return FinishReport(doc, file);
}

bool ArchiveShowsInFull(const SessionRecord& s)
{
    for (const QString* text : {&s.Date, &s.SessionType, &s.Clients, &s.Therapists, &s.Notes})
        if (!Pdf::CoreFontsCanShow(text->toStdString()))
            return false;
    return true;
}

ReportOutput CreateArchiveReport(const QString& file, const std::vector<SessionRecord>& sessions,
                                 const QDate& cutOff, const ReportContext& context)
{
    ReportDocument doc;
    if (sessions.empty())
        return Failed(doc, file);
    if (!BeginReport(doc, context.Text("Reports", "ArchiveReport"), false, context))
        return Failed(doc, file);
    // The cut-off line heads the first session's page.
    doc.AddPage("", "");
    SetDataFont(doc, "");
    Paragraph(doc, 0, 5,
              context.Text("Shared", "CutOffDate") + QStringLiteral(": ") +
                  cutOff.toString(QStringLiteral("yyyy-MM-dd")),
              "L");
    doc.Ln(5);
    for (size_t i = 0; i < sessions.size(); ++i) {
        if (i > 0)
            doc.AddPage("", "");
        // Counted before drawing, so every page of the k-th session shows k.
        ++doc.state.RecordCounter;
        DrawSessionBlock(doc, sessions[i], 5, context);
    }
    return FinishReport(doc, file);
}

} // namespace Reports
