/*
 * Checks start-up in Master and the error reports in Lib. Argument parsing and Initialise's
 * defaults come first. The error tests capture message boxes in the fixture's desktop, clearing it
 * between cases, and compare title, text and icon exactly. The last test installs a wiring of
 * callbacks and checks that the Upward calls reach it, then clears it so no later test sees those
 * callbacks.
 */
#include "foundation/database.h"
#include "foundation/error_report.h"
#include "foundation/makedb.h"
#include "foundation/program_info.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/master.h"
#include "foundation/upward_calls.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFont>

namespace {

TEST(CommandLine, OnlyAnExactFirstSwitchSetsDebug)
{
    // Only the first argument counts, and only as exactly /D, /d or -d. Upper-case -D, a suffix, a
    // leading blank, or the switch in second place gives 0.
    const std::vector<std::pair<QStringList, int>> cases = {
        {{"/D"}, 1},      {{"/d"}, 1}, {{"-d"}, 1},      {{"-D"}, 0},  {{"/Dx"}, 0},
        {{"x", "/D"}, 0}, {{}, 0},     {{"/D", "x"}, 1}, {{" /D"}, 0},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(Master::DebugFlagFromArguments(arguments), expected) << arguments.join(' ');
}

class StartUp : public TestSupport::ProgramTest {};

TEST_F(StartUp, InitialiseGivesDefaultsAndFonts)
{
    // Besides returning debug set for -d, Initialise must fill the connection and ID values, the
    // version and the application fonts, and show no message box.
    EXPECT_TRUE(Master::Initialise({"-d"}, Master::Wiring{}).debug);
    EXPECT_EQ(DBLib::MainConnection, 1234);
    EXPECT_EQ(DBLib::SecondConnection, 4321);
    EXPECT_EQ(MakeDB::ExpectedApplicationID, 1002);
    EXPECT_EQ(MakeDB::ExpectedVendorID, 140258);
    EXPECT_EQ(ProgramInfo().ProductVersion, "1.0.0");
    EXPECT_EQ(QApplication::font(), Lib::FontNormal());
    EXPECT_EQ(Lib::FontNormal().pointSize(), 11);
    EXPECT_EQ(Lib::FontBoldLarge().pointSize(), 13);
    EXPECT_TRUE(Lib::FontBoldLarge().bold());
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(StartUp, MakerAddressComesFromTheEnvironment)
{
    // The variable is set only for this scope, and a ProgramInfo made while it is set reports it
    // as MakerURL.
    const TestSupport::ScopedEnvironment maker("TANDREVO_MAKER_URL", "http://127.0.0.1:9/");
    EXPECT_EQ(ProgramInfo().MakerURL, "http://127.0.0.1:9/");
}

class ErrorReport : public TestSupport::ProgramTest {};

TEST_F(ErrorReport, ComposesThePartsInOrder)
{
    const QString intro = "The system has encountered an unexpected error. Restart the "
                          "application and retry. If the error persists, contact support, "
                          "providing the information below:";
    const QString sep = "\r\n\r\n";
    UseDatabaseFile("/data/Tandrevo.DB3");
    struct Case {
        QString detail, module, procedure;
        int line, withDb;
        QString title, text;
    };
    // An empty or blank detail, an empty module or procedure, and a line not above 0 are each left
    // out. A database report adds the database path after the detail and an empty part, and has
    // its own title.
    const std::vector<Case> cases = {
        {"", "", "", 0, 0, "Application error", intro + sep + "Oops"},
        {"   ", "Main", "OpenForm_Main", 42, 0, "Application error",
         intro + sep + "Oops" + sep + "Module: Main" + sep + "Procedure: OpenForm_Main" + sep +
             "Line: 42"},
        {"/x", "Main", "", -3, 1, "Database error",
         intro + sep + "Oops" + sep + "/x" + sep + "" + sep + "Database: /data/Tandrevo.DB3" + sep +
             "Module: Main"},
    };
    for (const Case& c : cases) {
        desktop->boxes.clear();
        Lib::Origin origin(c.module, c.procedure);
        origin.line = c.line;
        if (c.withDb == 1)
            Lib::ReportDatabaseError("Oops", c.detail, origin);
        else
            Lib::ReportFailure("Oops", c.detail, origin);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, c.title);
        EXPECT_EQ(desktop->boxes[0].text, c.text);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
    }
}

TEST_F(ErrorReport, EmptyMessageStillGetsItsSeparator)
{
    Lib::Origin nowhere("", "");
    nowhere.line = 0;
    Lib::ReportFailure("", "", nowhere);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // Parts are joined by a blank line each, and the separator after the intro is written even
    // when the message is empty.
    EXPECT_TRUE(desktop->boxes[0].text.endsWith("below:\r\n\r\n"));
}

TEST_F(ErrorReport, FatalReportEndsWithMinusOne)
{
    // With Ending::Shutdown the report ends the program with code -1, which the macro captures.
    // The box is still recorded, with the fatal sentence appended.
    EXPECT_PROGRAM_ENDS(
        Lib::ReportFailure("Broken", "", Lib::Origin("Main", "X"), Lib::Ending::Shutdown), -1);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.endsWith(
        "\r\n\r\nThis error is fatal and the application will now shut down."));
}

} // namespace

namespace {

TEST_F(StartUp, UpwardCallsRunWhatTheWiringInstalled)
{
    // Without a wiring the calls do nothing.
    Master::SetWiring({});
    Upward::ShowHelp("Index");
    Upward::PhrasesChanged();

    QStringList calls;
    Master::Wiring wiring;
    wiring.showHelp = [&](const QString& topic) { calls << "help " + topic; };
    wiring.phrasesChanged = [&] { calls << "phrases"; };
    Master::SetWiring(wiring);
    Upward::ShowHelp("Phrases");
    Upward::PhrasesChanged();
    EXPECT_EQ(calls, (QStringList{"help Phrases", "phrases"}));
    // The wiring is cleared because its lambdas capture the local calls list by reference, and
    // that list goes out of scope when the test ends.
    Master::SetWiring({});
}

} // namespace
