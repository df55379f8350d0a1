#pragma once

// Archiving's work without a window: the checks of the input, loading the sessions before a
// cut-off date and deleting exactly the sessions that went into the archive.

#include "foundation/session_record.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace Archiving {

// The latest cut-off allowed on that day, and the window's preset: one calendar year back
// (29 February becomes 28 February).
QDate LatestCutOff(const QDate& today);

// ProductName_Archive_yyyy-mm-dd.PDF, with "Archive" in the interface's language.
QString SuggestFilename();

// Removes what a run that was killed left in the file's folder: the hidden, partly written
// copies (".Archive.PDF." and six characters, for the file Archive.PDF) of this file and of
// every suggested name, whatever its language and day. Every other file stays.
void RemoveInterruptedArchives(const QString& file);

enum class InputProblem { None, MissingData, InvalidChars, WrongExtension, DateTooEarly };

// The checks of one run, in order; the first that fails is returned. Dates are compared as
// days, so the preset cut-off passes all day long.
InputProblem CheckInput(const QString& folder, const QString& fileName, const QDate& cutOff,
                        const QDate& today);

// Replaces the list by the sessions dated before the cut-off (the cut-off day itself not) that
// have a session type, a client and a therapist, in date and start order, with their notes
// decoded and every client's name. Their count, or -1 after a reported failure (a session's
// client names that cannot be read among them).
int64_t LoadRecords(const QDate& cutOff, std::vector<SessionRecord>& list);

// Takes out of the list every session whose texts the archive would show with characters
// replaced: the archive is all that is left of a deleted session, so such a session stays in
// the database. The number taken out.
size_t KeepBackWhatTheArchiveCannotShow(std::vector<SessionRecord>& list);

// Takes out of the list every session on a prepared invoice that is not printed yet: that
// invoice bills a session that must still be there when it is printed. The number taken out,
// or -1 after a reported failure (the list as it was).
int64_t KeepBackSessionsOnPreparedInvoices(std::vector<SessionRecord>& list);

// How many of the listed sessions are not wholly invoiced: marked invoiced, with a client's share
// that no stored invoice bills, which a deletion leaves unbilled for good. -1 after a
// reported failure.
int64_t CountNotWhollyInvoiced(const std::vector<SessionRecord>& list, const QDate& cutOff);

// One session's client names, "First Last, First Last", on the connection held open; empty
// when the query fails.
QString GetSessionClients(int64_t connection, int64_t sessionId);

// Deletes these sessions, and nothing else, with their client and therapist rows, in one
// transaction. True after the commit; false after a reported failure, with nothing deleted,
// and so when one of them has been put on a prepared invoice since it was loaded.
bool DeleteArchivedSessions(const std::vector<SessionRecord>& sessions);

} // namespace Archiving
