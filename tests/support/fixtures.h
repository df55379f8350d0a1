#pragma once

#include "platform/scripted_services.h"
#include "support/home.h"

#include <gtest/gtest.h>

namespace TestSupport {

// The base of most tests: global records and the therapist list at their defaults, the scripted
// desktop installed, the English texts loaded.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    Platform::ScriptedServices* desktop = nullptr;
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
