#pragma once

// What the report windows' loaders and print sequences share.

#include "documents/report_frame.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Reports {

// Opens the database, runs the load on that connection and closes it again. The load returns
// its count, or -1 with the engine's message in *error. Failures are reported (the database
// not opened, the query failed) with the module and procedure; the result is then -1.
int64_t RunLoader(const QString& module, const QString& procedure,
                  const std::function<int64_t(int64_t connection, QString* error)>& load);

// The print sequence after the load: a failed load (-1) and an empty list are told and write
// nothing; otherwise the producer runs and its result goes through the print protocol.
Outcome PrintLoaded(int64_t loaded, const QString& file, const PrintProtocol& protocol,
                    const ReportContext& context, const std::function<ReportOutput()>& produce);

// "Sort by: " + the chosen sort text, ending its line, in the context's texts.
QString SortLine(const QString& sortText, const ReportContext& context);
// The sort line, then one line for each chosen include box: (chosen, group, key).
struct IncludeLine {
    bool chosen;
    const char* group;
    const char* key;
};
QString SelectionText(const QString& sortText, const std::vector<IncludeLine>& lines,
                      const ReportContext& context);

// True when the selection text holds one of the words, letter case ignored.
bool Mentions(const QString& selection, const char* word, const char* otherWord);

} // namespace Reports
