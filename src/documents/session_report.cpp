/*
 * Builds the session list. BuildQuery assembles a filtered SQL statement with positional
 * parameters. LoadDataRecords runs it, then runs a second query that gathers every client name of
 * each session. PrintReport builds the selection text first, then loads, then hands the list to
 * CreateSessionReport through PrintLoaded. The producer draws each session as one block: headings,
 * a bold row with the client and therapist headings, the data row, and the two name lists side by
 * side. Each block is kept together with the first line of its names.
 */
#include "documents/session_report.h"

#include "documents/report_loading.h"
#include "documents/session_sheet.h"
#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/name_order.h"
#include "foundation/session_store.h"
#include "pdf/pdf.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace SessionReport {

using DBLib::Value;

BoundQuery BuildQuery(const Choices& choices)
{
    BoundQuery query;
    // %1 takes the session columns' select list for alias S. Group_concat builds Therapists only
    // from the therapist rows the filters keep, and each name in it starts with a blank.
    query.sql =
        QStringLiteral(
            "select %1, L.Description as SessionType, SC.ClientID, SC.FeeCents, ST.TherapistID, "
            "group_concat(distinct ' ' || T.LastName || ', ' || T.FirstName) as Therapists, "
            "CC.Number as ClientCount, TC.Number as TherapistCount, C.FirstName, C.LastName "
            "from Sessions S join SessionClients SC on (SC.SessionID = S.ID) "
            "join SessionTherapists ST on (ST.SessionID = S.ID) "
            "join Clients C on (C.ID = SC.ClientID) join Therapists T on (T.ID = ST.TherapistID) "
            "join Lookups L on (L.ID = S.SessionTypeID) "
            // Every client and therapist of a session counts, whatever the filters keep.
            "join (select SessionID, count(*) as Number from SessionClients group by SessionID) CC "
            "on (CC.SessionID = S.ID) "
            "join (select SessionID, count(*) as Number from SessionTherapists group by SessionID) "
            "TC on (TC.SessionID = S.ID) "
            "where S.Date between ? and ? ")
            .arg(SessionColumns().SelectList(QStringLiteral("S")));
    // The parameters must follow the order of the placeholders: the two date bounds first, then
    // each filter in the order it is appended below. A filter of 0 adds neither its clause nor its
    // parameter.
    query.params = {Value::Text(choices.from), Value::Text(choices.to)};
    if (choices.clientId != 0) {
        query.sql += QStringLiteral("and SC.ClientID = ? ");
        query.params.push_back(Value::Integer(choices.clientId));
    }
    if (choices.therapistId != 0) {
        query.sql += QStringLiteral("and ST.TherapistID = ? ");
        query.params.push_back(Value::Integer(choices.therapistId));
    }
    if (choices.sessionTypeId != 0) {
        query.sql += QStringLiteral("and S.SessionTypeID = ? ");
        query.params.push_back(Value::Integer(choices.sessionTypeId));
    }
    // Grouping by session yields one row per session, although the joins produce one row for each
    // client and therapist pairing. The date and start order serves sort 0; sort 1 re-sorts after
    // loading.
    query.sql += QStringLiteral("group by S.ID order by S.Date, S.StartMinutes");
    return query;
}

QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context)
{
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    const QString crlf = QStringLiteral("\r\n");
    // Sort 0 shows the Date text; any other value shows the Name text.
    QString text =
        Reports::SortLine(choices.sort == 0 ? T("Shared", "Date") : T("Shared", "Name"), context);
    // The texts themselves carry any words around the dates, for example DateFrom + "2024-01-01" +
    // DateUntil + "2024-01-31".
    text += T("SessionReport", "DateFrom") + choices.from + T("SessionReport", "DateUntil") +
            choices.to + crlf;
    if (choices.clientId != 0)
        text += (context.ClientNaming() ? T("SessionReport", "ForClient")
                                        : T("SessionReport", "ForPatient")) +
                choices.clientText.trimmed() + crlf;
    if (choices.therapistId != 0)
        text += T("SessionReport", "ForTherapist") + choices.therapistText.trimmed() + crlf;
    if (choices.sessionTypeId != 0)
        text += T("SessionReport", "OnlyType") + choices.sessionTypeText.trimmed() + crlf;
    return text;
}

int64_t LoadDataRecords(const Choices& choices, std::vector<SessionRecord>& list)
{
    const BoundQuery query = BuildQuery(choices);
    return Reports::RunLoader(
        "SessionReport", "LoadDataRecords", [&](int64_t connection, QString* error) -> int64_t {
            // Only the records this load appends are counted, given their client names and sorted;
            // PrintReport clears the list before the load.
            const std::size_t first = list.size();
            {
                DBLib::Query q(connection, query.sql, query.params);
                const ListedSessionReader row(q);
                while (q.Next()) {
                    // Client names are read through Crypto::Decode; the other fields come from the
                    // session reader.
                    SessionRecord s = row.Record();
                    s.ClientFirstName = Crypto::Decode(q.Text("FirstName"));
                    s.ClientLastName = Crypto::Decode(q.Text("LastName"));
                    list.push_back(std::move(s));
                }
                // The failure is checked after the loop, so records read before the failure stay
                // in the list when -1 is returned.
                if (q.Failed() || !q.IsValid()) {
                    *error = q.Error();
                    return -1;
                }
            }
            // Every client of each session, in the order of their rows: one query for the range.
            QHash<int64_t, QString> names;
            {
                // This query filters only by the date range, so Clients names every client of a
                // session even when one client was chosen. Ordering by SC.ID keeps the order in
                // which the clients were added.
                DBLib::Query q(connection,
                               QStringLiteral("select SC.SessionID, C.FirstName, C.LastName from "
                                              "SessionClients SC join Clients C on "
                                              "(SC.ClientID = C.ID) join Sessions S on "
                                              "(S.ID = SC.SessionID) where S.Date between ? and ? "
                                              "order by SC.ID"),
                               {Value::Text(choices.from), Value::Text(choices.to)});
                while (q.Next()) {
                    // The first lookup of a session creates an empty entry, so the separator goes
                    // only between names, for example "Ann Lee, Bo Ek".
                    QString& joined = names[q.Integer("SessionID")];
                    if (!joined.isEmpty())
                        joined += QStringLiteral(", ");
                    joined += Crypto::Decode(q.Text("FirstName")) + QLatin1Char(' ') +
                              Crypto::Decode(q.Text("LastName"));
                }
                // Sessions shown without their clients would pass for the record: no list.
                if (q.Failed() || !q.IsValid()) {
                    *error = q.Error();
                    return -1;
                }
            }
            for (std::size_t i = first; i < list.size(); ++i)
                list[i].Clients = names.value(list[i].ID);
            // The sort runs after the names are filled in, and only over this load's records.
            if (choices.sort == 1)
                SortByClient(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
            return static_cast<int64_t>(list.size() - first);
        });
}

void SortByClient(std::vector<SessionRecord>::iterator first,
                  std::vector<SessionRecord>::iterator last)
{
    Lib::SortByNames(first, last, [](const SessionRecord& s) {
        return std::array<QStringView, 2>{s.ClientLastName, s.ClientFirstName};
    });
}

Reports::Outcome PrintReport(const Choices& choices, std::vector<SessionRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context)
{
    const QString selection = BuildSelectionText(choices, context);
    // Clearing the list first means it holds only this run's sessions, which the producer reads by
    // reference.
    list.clear();
    const int64_t loaded = LoadDataRecords(choices, list);
    // The protocol asks for the sensitive-data warning box, and autoOpen keeps its default. The
    // lambda runs only inside PrintLoaded, when at least one session was loaded.
    return Reports::PrintLoaded(
        loaded, file, {"SessionReport", "PrintReport", true, status}, context,
        [&] { return Reports::CreateSessionReport(file, list, selection, context); });
}

} // namespace SessionReport

namespace Reports {

ReportOutput CreateSessionReport(const QString& file, const std::vector<SessionRecord>& list,
                                 const QString& selection, const ReportContext& context)
{
    ReportDocument doc;
    const auto T = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    // When the document cannot be begun, nothing is drawn and Failed reports that no file was
    // written.
    if (!BeginListReport(doc, T("Shared", "SessionReport"), selection, context))
        return Failed(doc, file);
    for (const SessionRecord& s : list) {
        ++doc.state.RecordCounter;
        // The headings depend on the counts of all clients and therapists of the session, not only
        // on those the filters kept.
        const QString clients = ClientsHeading(context, s.ClientCount);
        const QString therapists = TherapistsHeading(context, s.TherapistCount);
        const std::vector<RowCell> headings{{15, T("Shared", "ID")},
                                            {30, T("Shared", "Date")},
                                            {30, T("Shared", "StartTime")},
                                            {30, T("Shared", "Duration")},
                                            {0, T("Shared", "SessionType")}};
        // The 77 mm client cell matches the left width that SideBySide uses below, so each heading
        // stands above its own list.
        const std::vector<RowCell> names{{77, QLatin1Char(' ') + clients, "C"},
                                         {0, QLatin1Char(' ') + therapists, "C"}};
        // The duration is given in minutes: a session from minute 540 to minute 600 shows 60.
        const std::vector<RowCell> data{NumberCell(15, s.ID),
                                        {30, s.Date},
                                        NumberCell(30, Lib::StartTimeText(s.StartMinutes)),
                                        NumberCell(30, s.EndMinutes - s.StartMinutes),
                                        {0, s.SessionType}};
        // The headings stay with the session's data row and the first line of its names.
        float block = HeadingRowHeight(doc, headings) + 1 + DataRowHeight(doc, data) + 2 + 5;
        // RowHeight measures in the current font, so the bold data font must be selected before
        // the names row is measured.
        SetDataFont(doc, "B");
        block += RowHeight(doc, names, 6) + 2;
        KeepTogether(doc, block);
        HeadingRow(doc, headings);
        doc.Ln(1);
        // HeadingRow selects its own font, so the bold data font is set again before the names row
        // is drawn.
        SetDataFont(doc, "B");
        Row(doc, names, 6, true);
        doc.Ln(2);
        DataRow(doc, data);
        doc.Ln(2);
        // Both name lists continue together, so the next session starts below the longer.
        SideBySide(doc, 77, s.Clients, s.Therapists, 5);
        doc.Ln(5);
        // A writer error is latched after each session, so no later session can hide it.
        NoteWriterError(doc);
    }
    // FinishReport saves the file only when neither drawing nor saving reported an error.
    return FinishReport(doc, file);
}

} // namespace Reports
