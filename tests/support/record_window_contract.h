#pragma once

// The behaviour every record window shares (modes, buttons, navigation, tab change, delete,
// a refused write, opening twice, the audit), run over every registered record window.
//
// To put a window under the contract, describe it in its own test file and register it with
// this one line (outside any namespace):
//
//     TANDREVO_RECORD_WINDOW(Phrases, PhrasesContract());
//
// where PhrasesContract() returns a TestSupport::RecordWindowCase. The window's own tests then
// cover only its data: its fields, validation, sort order and refreshes.

#include "support/window_driver.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct RecordWindowCase {
    int number = 0;             // the window's number (Windows::)
    std::function<void()> open; // as the table of windows gives it
    QString table;              // the table the window writes
    bool audited = true;        // has the audit view and writes the audit log
    // Data the window needs besides its own records (lookups...); runs before each test.
    std::function<void()> prepare = [] {};
    // Stores record n (0, 1, 2 ...) directly in the database, distinct from the others.
    std::function<void(int n)> seed;
    // In insert or edit mode: entries that pass validation, distinct for each n.
    std::function<void(WindowDriver&, int n)> fill;
    // In edit mode: changes audited columns of the current record and gives the names of those
    // that the audit log writes.
    std::function<QStringList(WindowDriver&)> changeAudited = {};
    QString idField = QStringLiteral("IDField");
    // The window refuses to delete its last record (someone must still be able to log in):
    // an information box says so and the record stays.
    bool keepsLastRecord = false;
    // The rows of other tables that refer to a record and so keep it from being deleted, as
    // table and column (TestSupport::InsertReferringRow stores one).
    std::vector<std::pair<QString, QString>> referredBy = {};
    // The combos whose choice names a row of another table, with that table; where fill leaves
    // one without such a row, its first item that names one is chosen.
    std::vector<std::pair<QString, QString>> namedBy = {};
};

bool RegisterRecordWindow(const std::string& name, RecordWindowCase (*describe)());

} // namespace TestSupport

#define TANDREVO_RECORD_WINDOW(name, description)                                                  \
    static const bool tandrevoRecordWindow_##name =                                                \
        TestSupport::RegisterRecordWindow(#name, [] { return description; })
