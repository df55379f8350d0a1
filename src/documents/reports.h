#pragma once

#include <QString>

#include <cstdint>

// The page state of one report document.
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

namespace Reports {
// The state a document starts with: the fills and the document information of this program.
ReportStateRecord DefaultReportState();
} // namespace Reports
