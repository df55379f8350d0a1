/*
 * Gives every report document its starting state: the default fills of ReportStateRecord, plus
 * document information naming the writer, the program's maker and its product.
 */
#include "documents/reports.h"
#include "foundation/program_info.h"

namespace Reports {

ReportStateRecord DefaultReportState()
{
    ReportStateRecord state;
    state.Creator = QStringLiteral("Tandrevo PDF writer");
    state.Author = ProgramInfo().MakerName;
    state.Subject = QStringLiteral("PDF Report");
    state.Keywords = QStringLiteral("PDF, Report, ") + ProgramInfo().ProductName;
    return state;
}

} // namespace Reports
