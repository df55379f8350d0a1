#pragma once

// The one-session documents: the session sheet printed from the main window and the archive
// of the sessions that archiving is about to delete (one session per page, laid out alike).

#include "documents/report_frame.h"
#include "foundation/session_record.h"

#include <QDate>
#include <QString>

#include <vector>

namespace Reports {

// The headings over a session's names: client or patient by the naming setting, plural above
// one; therapist for exactly one, else therapists.
QString ClientsHeading(const ReportContext& context, int64_t clientCount);
QString TherapistsHeading(const ReportContext& context, int64_t therapistCount);

// The sheet of sessions[current]. The selection text is not printed. False, writing nothing,
// when current is not an element of the list.
ReportOutput CreateSessionSheet(const QString& file, const std::vector<SessionRecord>& sessions,
                                int current, const QString& selection,
                                const ReportContext& context);

// True when the archive shows every text of the session as it is; the document's fonts lack
// what Windows-1252 lacks.
bool ArchiveShowsInFull(const SessionRecord& session);

// The cut-off line, then each session on a page of its own in list order. False, writing
// nothing, for an empty list.
ReportOutput CreateArchiveReport(const QString& file, const std::vector<SessionRecord>& sessions,
                                 const QDate& cutOff, const ReportContext& context);

} // namespace Reports
