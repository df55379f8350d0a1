#pragma once

// The settings sheet: the practice's settings as labelled rows in six sections.

#include "documents/report_frame.h"

#include <QString>

#include <functional>
#include <vector>

namespace Reports {

struct SettingsSheetRow {
    QString Label;
    QString Value; // as printed, without the cell's leading blank
};

struct SettingsSheetSection {
    QString Heading;
    // The folder values: each a paragraph followed by the row advance. Every other value wraps
    // too when it does not fit, but its next row overlaps its last line as one-line rows do.
    bool WrapValues = false;
    std::vector<SettingsSheetRow> Rows;
};

// The sections and rows from the context's settings and texts; the two country rows print the
// texts given.
std::vector<SettingsSheetSection> SettingsSheetSections(const QString& companyCountry,
                                                        const QString& defaultCountry,
                                                        const ReportContext& context);

// Writes the sheet to the file; true when it was written.
ReportOutput CreateSettingsSheet(const QString& file, const QString& companyCountry,
                                 const QString& defaultCountry, const ReportContext& context);

// The settings window's Print: SettingsSheet.PDF in the output folder, then the print outcome
// (status text through status, the sensitive-data warning, the viewer).
Printed PrintSettingsSheet(const QString& companyCountry, const QString& defaultCountry,
                           const std::function<void(const QString&)>& status);

} // namespace Reports
