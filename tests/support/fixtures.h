#pragma once

#include "foundation/database.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/user.h"
#include "platform/scripted_services.h"
#include "support/home.h"

#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace TestSupport {

// The base of most tests: settings of the test's own at their defaults and a database of the
// test's own (without a file until the test names one), both lent to the code under test, the
// scripted desktop installed, the English texts loaded. A test ends with none of the windows it
// opened still there (the registry and each window's own state would hand an open window to the
// next test instead of a new one): a fixture that opens windows closes them in its TearDown,
// and the test fails if one is left.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Closes the top-level windows the test opened, as the user closes them so each lets go of
    // its state, and deletes them.
    void CloseOpenedWindows();
    // Switches the interface to the language (EN or DE) and the decimal separator (0 point,
    // 1 comma) and loads the language's texts.
    void UseLanguage(const char* language, int64_t separator);
    // How many questions with these buttons the desktop was asked so far.
    size_t QuestionsAsked(Platform::Buttons buttons) const;
    // Points the test's database at the file and lends it again (after a start-up lent the
    // run's).
    void UseDatabaseFile(const QString& path)
    {
        const std::map<QString, int64_t> audited = testDatabase.AuditColumns();
        testDatabase = DBLib::Database(path);
        testDatabase.SetAuditColumns(audited);
        lentDatabase.reset();
        lentDatabase.emplace(testDatabase);
    }
    Platform::ScriptedServices* desktop = nullptr;
    // The settings the code under test reads (and the start-up loads into); a test sets its
    // fields here.
    SettingsRecordData settings;
    // The user the test works as, lent like its database (none until the test names one).
    QString testUser;

private:
    std::vector<QPointer<QObject>> OpenedWindows() const;

    std::vector<QPointer<QObject>> windowsBefore;
    Settings::Lend lentSettings{settings};
    DBLib::Database testDatabase;
    std::optional<DBLib::Lend> lentDatabase{std::in_place, testDatabase};
    Users::Lend lentUser{testUser};
};

} // namespace TestSupport

// Runs a statement that ends the program and gives the exit code it ended with.
#define EXPECT_PROGRAM_ENDS(statement, code)                                                       \
    do {                                                                                           \
        bool ended_ = false;                                                                       \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const Platform::ProcessEnded& e) {                                                \
            ended_ = true;                                                                         \
            EXPECT_EQ(e.exitCode, (code));                                                         \
        }                                                                                          \
        EXPECT_TRUE(ended_) << "the program did not end";                                          \
    } while (0)
