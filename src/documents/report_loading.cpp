/*
 * Runs one load on a database connection opened for a module and procedure, passes its count
 * through the print protocol, and builds the selection text that lists begin with. RunLoader turns
 * any failure into -1, and PrintLoaded tests for that before it tests for an empty list, so the
 * producer runs only when at least one record was loaded.
 */
#include "documents/report_loading.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"

namespace Reports {

int64_t RunLoader(const QString& module, const QString& procedure,
                  const std::function<int64_t(int64_t connection, QString* error)>& load)
{
    DBLib::UnitOfWork work({module, procedure});
    if (!work.Open())
        return -1;
    QString error;
    const int64_t count = load(work.Connection(), &error);
    // Any negative count is a failure: the shared query-error text and the engine's message go out
    // through the unit of work, and the count is returned unchanged.
    if (count < 0)
        work.Report(Languages::Language("Shared", "QueryError"), error);
    return count;
}

Outcome PrintLoaded(int64_t loaded, const QString& file, const PrintProtocol& protocol,
                    const ReportContext& context, const std::function<ReportOutput()>& produce)
{
    if (loaded < 0)
        return ReportLoadFailure(file, protocol);
    // Only zero means empty; any positive count runs the producer and hands its output to the
    // protocol.
    if (loaded == 0)
        return ReportNoRecords(protocol);
    return ReportResult(produce(), protocol, context);
}

QString SortLine(const QString& sortText, const ReportContext& context)
{
    // For a sort text of "Date" the result is the SortBy text, then ": Date", then CR LF, so the
    // next line of the selection starts on its own line.
    return context.Text("Shared", "SortBy") + QStringLiteral(": ") + sortText +
           QStringLiteral("\r\n");
}

QString SelectionText(const QString& sortText, const std::vector<IncludeLine>& lines,
                      const ReportContext& context)
{
    QString text = SortLine(sortText, context);
    // Boxes left unchosen add nothing, so with none chosen the text is just the sort line.
    for (const IncludeLine& line : lines)
        if (line.chosen)
            text += context.Text(line.group, line.key) + QStringLiteral("\r\n");
    return text;
}

bool Mentions(const QString& selection, const char* word, const char* otherWord)
{
    // Both words are found as substrings anywhere in the text, so a word also matches inside a
    // longer word.
    return selection.contains(QLatin1String(word), Qt::CaseInsensitive) ||
           selection.contains(QLatin1String(otherWord), Qt::CaseInsensitive);
}

} // namespace Reports
