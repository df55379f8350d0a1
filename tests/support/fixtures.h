#pragma once

#include "platform/scripted_services.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

namespace TestSupport {

// Points HOME, XDG_DATA_HOME and TMPDIR at a fresh temporary folder for this process.
QString UseTemporaryHome();
QString HomeFolder();

// A fresh folder inside the temporary home.
QString MakeFolder(const QString& name);

// The permission bits of a file or folder (stat's st_mode & 07777); -1 when it is missing.
int FileMode(const QString& path);

// Runs a command and returns its exit code (-1 when it could not start); output collected.
int Run(const QString& program, const QStringList& arguments, QString* output = nullptr,
        int timeoutMs = 60000);

// The base of most tests: global records at their defaults, the scripted desktop installed,
// the English texts loaded.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    Platform::ScriptedServices* desktop = nullptr;
};

} // namespace TestSupport

// Runs a statement that ends the program and gives the exit code it ended with.
#define EXPECT_PROGRAM_ENDS(statement, code)                                                     \
    do {                                                                                         \
        bool ended_ = false;                                                                     \
        try {                                                                                    \
            statement;                                                                           \
        } catch (const Platform::ProcessEnded& e) {                                              \
            ended_ = true;                                                                       \
            EXPECT_EQ(e.exitCode, (code));                                                       \
        }                                                                                        \
        EXPECT_TRUE(ended_) << "the program did not end";                                        \
    } while (0)
