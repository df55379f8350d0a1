#pragma once

// A list report described by data: its window's number, module, menu item, caption and size,
// its sort choices, its include boxes or date, its file name, and the print to run with what the
// user chose. The report windows build the window and its row in the Reports menu from it, so a
// list report is one file here (with its texts, help pages and test).
//
// The build gathers the definitions: a file of src/documents defines one in namespace Reports by
// a line that starts with `ListReport <Name>()` (the build looks for exactly that line):
//
//     namespace Reports {
//
//     ListReport ThingList()
//     {
//         return {.number = 240,
//                 .module = "ThingReport",
//                 .menuText = {"ThingReport", "WindowCaption"},
//                 .menuPlace = 60,
//                 .caption = {"ThingReport", "WindowCaption"},
//                 .title = {"ThingReport", "ReportTitle"},
//                 .height = 270,
//                 .sort = {.x = 80, .width = 290, .texts = {{"Shared", "Name"}}},
//                 .include = {{"NotesCheck", {"Shared", "Notes"}}},
//                 .print = PrintThingList}; // (choices, file, status, context)
//     }
//
//     } // namespace Reports

#include "documents/report_frame.h"

#include <QDate>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

namespace Reports {

// A text of the text tables; where the practice speaks of patients, the patient key instead.
struct ListText {
    const char* group = nullptr;
    const char* key = nullptr;
    const char* patientKey = nullptr;
};

// What the user chose in a list report's window.
struct ListChoices {
    int sort = 0;                   // the index of the chosen sort text
    std::vector<bool> include = {}; // the include boxes, top to bottom
    QDate date = {};                // the date row's date (today when the window opens)
};

using ListStatus = std::function<void(const QString&)>;

// The sort drop-down ("SortCombo", 25 high at y 40 of the "SortPanel"): its x, width and texts.
struct ListSort {
    int x = 80;
    int width = 290;
    std::vector<ListText> texts = {};
};

// An include box: its object name and the text of its label.
struct ListBox {
    const char* name = nullptr;
    ListText label = {};
};

// A date row instead of include boxes: "<name>Label" and "<name>DatePicker".
struct ListDate {
    const char* name = nullptr;
    ListText label = {};
};

// The rows of the second panel: their labels' x and width, and the first row's y (30 apart).
struct ListRows {
    int labelX = 80;
    int labelWidth = 160;
    int firstY = 30;
};

struct ListReport {
    int number = 0;          // the window's number: free among all windows
    const char* module = ""; // its text group and help topic
    ListText menuText = {};  // its item in the Reports menu
    int menuPlace = 0;       // its place there (the places leave gaps)
    ListText caption = {};   // the window's caption
    ListText title = {};     // the report's name: the name of its file
    int width = 450;
    int height = 300;
    ListSort sort = {};
    // The include boxes ("IncludePanel", with Toggle all), or else the date row ("DatePanel").
    std::vector<ListBox> include = {};
    ListDate date = {};
    ListRows rows = {};
    // Loads, writes the file and reports the outcome through the status, all in the context.
    Outcome (*print)(const ListChoices& choices, const QString& file, const ListStatus& status,
                     const ReportContext& context) = nullptr;
};

// The text in the context's language; the patient key where the practice speaks of patients.
QString TextOf(const ListText& text, const ReportContext& context);

// Every list report of src/documents, as the build gathers them (made once by ListReports()).
std::vector<ListReport> GatheredListReports();
// Every list report of src/documents.
const std::vector<ListReport>& ListReports();
// The list report of the window number; null when there is none.
const ListReport* FindListReport(int number);
// The window number of the module's list report (its definition holds it alone); 0 when there is
// none. Tests find a report's window through it.
int ListReportNumber(std::string_view module);

} // namespace Reports
