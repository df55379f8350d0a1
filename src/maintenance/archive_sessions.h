#pragma once

// Archiving's work without a window: the checks of the input, loading the sessions before a
// cut-off date and deleting exactly the sessions that went into the archive.

#include "foundation/session_record.h"
#include "maintenance/archived_as_read.h"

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

// The sessions of one archive, and what its load and its question read of them.
struct Archive {
    std::vector<SessionRecord> sessions;
    SessionsAsRead asRead;
};

// Replaces the archive's sessions by those dated before the cut-off (the cut-off day itself not)
// that have a session type, a client and a therapist, in date and start order, with their notes
// decoded and every client's name, and keeps their rows and people as read: all of it as one
// moment of the file holds it. Their count, or -1 after a reported failure (a session's client
// names that cannot be read among them).
int64_t LoadRecords(const QDate& cutOff, Archive& archive);

// Takes out of the list every session whose texts the archive would show with characters
// replaced: the archive is all that is left of a deleted session, so such a session stays in
// the database. The number taken out.
size_t KeepBackWhatTheArchiveCannotShow(std::vector<SessionRecord>& list);

// Takes out of the list every session on a prepared invoice that is not printed yet: that
// invoice bills a session that must still be there when it is printed. The number taken out,
// or -1 after a reported failure (the list as it was).
int64_t KeepBackSessionsOnPreparedInvoices(std::vector<SessionRecord>& list);

// How many of the archive's sessions are not wholly invoiced: marked invoiced, with a client's
// share that no stored invoice bills, which a deletion leaves unbilled for good. Keeps their
// shares' numbers as this count read them. -1 after a reported failure.
int64_t CountNotWhollyInvoiced(Archive& archive, const QDate& cutOff);

// One session's client names, "First Last, First Last", on the connection held open; empty
// when the query fails.
QString GetSessionClients(int64_t connection, int64_t sessionId);

enum class Deletion {
    Done,
    NothingDeleted, // told in a box: a session of the archive was put on a prepared invoice, or
                    // is no longer stored as the archive and its question read it, or another
                    // connection kept the file busy past the busy timeout
    Failed          // reported
};

// Deletes the archive's sessions, and nothing else, with their client and therapist rows, in one
// transaction, and only while the file holds every one of them as the archive and its question
// read it: else nothing.
Deletion DeleteArchivedSessions(const Archive& archive);

} // namespace Archiving
