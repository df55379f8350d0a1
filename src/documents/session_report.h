#pragma once

// The session list: what the session report window chooses, its query, loader, selection
// text, print sequence and producer. No widgets.

#include "documents/report_frame.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"

#include <QString>

#include <vector>

namespace SessionReport {

struct Choices {
    int64_t clientId = 0;      // 0: every client
    int64_t therapistId = 0;   // 0: every therapist
    int64_t sessionTypeId = 0; // 0: every type
    QString from;              // 2024-01-01, both bounds included
    QString to;
    int sort = 0;       // 0 date and start, 1 client name (last, first)
    QString clientText; // the chosen entries as the window shows them
    QString therapistText;
    QString sessionTypeText;
};

struct BoundQuery {
    QString sql;
    DBLib::Params params;
};

BoundQuery BuildQuery(const Choices& choices);
QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context);
// The sessions with their client names, sorted; the count, or -1 after a reported failure.
int64_t LoadDataRecords(const Choices& choices, std::vector<SessionRecord>& list);
// The sort by client name: last name, then first name, in the order of names; a client's
// sessions keep their order.
void SortByClient(std::vector<SessionRecord>::iterator first,
                  std::vector<SessionRecord>::iterator last);
Reports::Outcome PrintReport(const Choices& choices, std::vector<SessionRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context);

} // namespace SessionReport

namespace Reports {
ReportOutput CreateSessionReport(const QString& file, const std::vector<SessionRecord>& list,
                                 const QString& selection,
                                 const ReportContext& context = CurrentContext());
} // namespace Reports
