#pragma once

// The base of a record window's own tests: a fresh database, a logged-in user "tester", the
// English texts, the audited columns loaded, and a driver on the window once Open has opened
// it. The window is closed after each test, unsaved entries or not. The settings are a new
// file's: LogChanges is off, so a test of audit rows sets settings.LogChanges = 1 before it
// opens the window.

#include "support/database.h"
#include "support/window_driver.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace TestSupport {

class RecordWindowTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window through its opener and attaches the driver to the window of that
    // number; a test failure when it did not open.
    QWidget* OpenWindow(const std::function<void()>& open, int number);

    // The open window's list (second tab, second column) shows `order`, and shows it again
    // after the record shown is saved with `field` changed to `text`.
    void ExpectOrderKeptBySave(const QStringList& order, const char* field, const QString& text);

    WindowDriver driver{desktop};

private:
    int number_ = 0;
};

} // namespace TestSupport
