#pragma once

#include <QString>

#include <cstdint>

// The report producers' shared page state.
struct ReportStateRecord {
    QString Title;
    int64_t Fill = 1;
    int64_t FillGrey1 = 240;
    int64_t FillGrey2 = 180;
    int64_t Border = 0;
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
