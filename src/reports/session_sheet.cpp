#include "reports/session_sheet.h"

#include "foundation/lib.h"
#include "pdf/pdf.h"

namespace Reports {
namespace {

// The heading row and the data row share their widths; a 1 mm gap follows each cell but the
// last, which reaches the right margin.
void FiveCellRow(float height, const QString (&texts)[5], bool filled)
{
    static constexpr float widths[4] = {15, 30, 30, 30};
    for (int i = 0; i < 4; ++i) {
        Cell(widths[i], height, texts[i], 0, "L", filled);
        Gap();
    }
    Cell(0, height, texts[4], 1, "L", filled);
}

QString ClientsHeading(const ReportContext& c, int64_t count)
{
    const bool plural = count > 1;
    if (c.ClientNaming())
        return c.Text("Shared", plural ? "Clients" : "Client");
    return c.Text("Shared", plural ? "Patients" : "Patient");
}

// One session: headings, data row, the clients beside the therapists, then the notes, whose
// heading stands notesGap below the longer of the two name columns.
void DrawSessionBlock(const SessionRecord& s, float notesGap, const ReportContext& c)
{
    SetDataFont("B");
    FiveCellRow(6,
                {c.Text("Shared", "ID"), c.Text("Shared", "Date"), c.Text("Shared", "StartTime"),
                 c.Text("Shared", "Duration"), c.Text("Shared", "SessionType")},
                true);
    Pdf::Ln(1);
    Cell(77, 6, ClientsHeading(c, s.ClientCount), 0, "C", true);
    Gap();
    Cell(0, 6, c.Text("Shared", s.TherapistCount == 1 ? "Therapist" : "Therapists"), 1, "C",
         true);
    Pdf::Ln(2);
    SetDataFont("");
    FiveCellRow(5,
                {QString::number(s.ID), s.Date, Lib::StartTimeText(s.StartMinutes),
                 QString::number(s.EndMinutes - s.StartMinutes), s.SessionType},
                false);
    Pdf::Ln(2);
    SideBySide(77, s.Clients, s.Therapists, 5);
    Pdf::Ln(notesGap);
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
