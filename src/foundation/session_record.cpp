/*
 * Defines the column maps for sessions and for the client and therapist rows linked to them, plus
 * a reader for session list queries. ListedSessionReader finds its extra columns once, when it is
 * built. For the current row, it fills a SessionRecord through the Sessions map and then adds the
 * listed fields, such as SessionType and the client and therapist counts.
 */
#include "foundation/session_record.h"

const Columns::Map<SessionRecord>& SessionColumns()
{
    using R = SessionRecord;
    // A session not invoiced yet has no invoice date (NULL); the reset of one writes ''.
    static const Columns::Map<R> map("Sessions",
                                     {{"Date", &R::Date},
                                      {"StartMinutes", &R::StartMinutes},
                                      {"EndMinutes", &R::EndMinutes},
                                      {"SessionTypeID", &R::SessionTypeID},
                                      {"Notes", &R::Notes, Columns::Scrambled},
                                      {"InvoiceDate", &R::InvoiceDate, Columns::NullWhenEmpty}},
                                     {"Date", "StartMinutes", "EndMinutes", "SessionTypeID",
                                      "Notes", "InvoiceDate", "InvoiceNumber", "Is_Active"});
    return map;
}

const Columns::Map<SessionClientRecord>& SessionClientColumns()
{
    using R = SessionClientRecord;
    // FeeCents carries the Cents option. InvoiceNumber is NULL when empty, like the session's
    // InvoiceDate.
    static const Columns::Map<R> map(
        "SessionClients", {{"SessionID", &R::SessionID},
                           {"ClientID", &R::ClientID},
                           {"FeeCents", &R::FeeCents, Columns::Cents},
                           {"Notes", &R::Notes},
                           {"InvoiceNumber", &R::InvoiceNumber, Columns::NullWhenEmpty}});
    return map;
}

const Columns::Map<SessionTherapistRecord>& SessionTherapistColumns()
{
    using R = SessionTherapistRecord;
    // Only the two key columns are mapped; each row links one session to one of its therapists.
    static const Columns::Map<R> map(
        "SessionTherapists", {{"SessionID", &R::SessionID}, {"TherapistID", &R::TherapistID}});
    return map;
}

// Every extra column is found once per query, so Record can run on each row without searching by
// name. The query must be on a row before Record is called.
ListedSessionReader::ListedSessionReader(const DBLib::Query& query)
    : query_(query), row_(SessionColumns().Reader(query)), type_(query.Find("SessionType")),
      clientId_(query.Find("ClientID")), fee_(query.Find("FeeCents")),
      therapistId_(query.Find("TherapistID")), therapists_(query.Find("Therapists")),
      clientCount_(query.Find("ClientCount")), therapistCount_(query.Find("TherapistCount"))
{
}

// Starts from the Sessions columns of the current row, then sets the listed fields from their
// found columns. These fields are not Sessions columns and come only from the listing query.
SessionRecord ListedSessionReader::Record() const
{
    SessionRecord s = row_.Record();
    s.SessionType = query_.Text(type_);
    s.ClientID = query_.Integer(clientId_);
    s.FeeCents = query_.Integer(fee_);
    s.TherapistID = query_.Integer(therapistId_);
    s.Therapists = query_.Text(therapists_);
    s.ClientCount = query_.Integer(clientCount_);
    s.TherapistCount = query_.Integer(therapistCount_);
    return s;
}
