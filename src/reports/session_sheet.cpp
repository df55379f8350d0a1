#include "reports/session_sheet.h"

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
void DrawSessionBlock(const SessionRecord& s, float notesGap, const ReportContext& c)
{
    // The heading texts stand bare, without the list reports' leading blank.
    SetDataFont("B");
    Row({{15, c.Text("Shared", "ID")},
         {30, c.Text("Shared", "Date")},
         {30, c.Text("Shared", "StartTime")},
         {30, c.Text("Shared", "Duration")},
         {0, c.Text("Shared", "SessionType")}},
        6, true);
    Pdf::Ln(1);
    Row({{77, ClientsHeading(c, s.ClientCount), "C"},
         {0, TherapistsHeading(c, s.TherapistCount), "C"}},
        6, true);
    Pdf::Ln(2);
    DataRow({{15, QString::number(s.ID)},
             {30, s.Date},
             {30, Lib::StartTimeText(s.StartMinutes)},
             {30, QString::number(s.EndMinutes - s.StartMinutes)},
             {0, s.SessionType}});
    Pdf::Ln(2);
    SideBySide(77, s.Clients, s.Therapists, 5);
    Pdf::Ln(notesGap);
    // The notes heading stays with the notes' first line.
    KeepTogether(6 + 5);
    SetDataFont("B");
    Cell(0, 6, c.Text("Shared", "SessionNotes"), 1, "L", true);
    SetDataFont("");
    Paragraph(0, 5, s.Notes, "L");
}

} // namespace

bool CreateSessionSheet(const QString& file, const std::vector<SessionRecord>& sessions,
                        int current, const QString& /*selection*/, const ReportContext& context)
{
    if (current < 0 || current >= static_cast<int>(sessions.size()))
        return false;
    if (!BeginReport(context.Text("Reports", "SessionSheet"), false, context))
        return false;
    Pdf::AddPage("", "");
    DrawSessionBlock(sessions[static_cast<size_t>(current)], 10, context);
    // Counted once the notes are drawn: a first page of long notes shows 0.
    ++ReportState.RecordCounter;
    return FinishReport(file);
}

bool ArchiveShowsInFull(const SessionRecord& s)
{
    for (const QString* text : {&s.Date, &s.SessionType, &s.Clients, &s.Therapists, &s.Notes})
        if (!Pdf::CoreFontsCanShow(text->toStdString()))
            return false;
    return true;
}

bool CreateArchiveReport(const QString& file, const std::vector<SessionRecord>& sessions,
                         const QDate& cutOff, const ReportContext& context)
{
    if (sessions.empty())
        return false;
    if (!BeginReport(context.Text("Reports", "ArchiveReport"), false, context))
        return false;
    // The cut-off line heads the first session's page.
    Pdf::AddPage("", "");
    SetDataFont("");
    Paragraph(0, 5,
              context.Text("Shared", "CutOffDate") + QStringLiteral(": ") +
                  cutOff.toString(QStringLiteral("yyyy-MM-dd")),
              "L");
    Pdf::Ln(5);
    for (size_t i = 0; i < sessions.size(); ++i) {
        if (i > 0)
            Pdf::AddPage("", "");
        // Counted before drawing, so every page of the k-th session shows k.
        ++ReportState.RecordCounter;
        DrawSessionBlock(sessions[i], 5, context);
    }
    return FinishReport(file);
}

} // namespace Reports
