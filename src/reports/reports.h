#pragma once

#include <QString>

#include <cstdint>

// The report producers' shared page state.
struct ReportStateRecord {
    QString Title;
    int64_t HeadingFill = 1;      // the fill argument of heading cells
    int64_t FillGrey = 240;       // the fill colour of headings and the header bar
    int64_t RecordFillGrey = 180; // the first row of each record in the client and provider lists
    int64_t CellBorder = 0;       // every cell of every document: no borders
    QString Creator;
    QString Author;
    QString Subject;
    QString Keywords;
    float UsableWidth = 0.0f;
    int64_t RecordCounter = 0;
};

extern ReportStateRecord ReportState;

namespace Reports {
// Gives ReportState its start-up defaults.
void InitDefaults();
} // namespace Reports
