/*
 * Sets up and checks each ProgramTest: SetUp installs the scripted desktop, loads the texts and
 * records the top-level windows already there, and TearDown treats every window missing from that
 * record as opened by the test, reports those still open and closes them.
 */
#include "support/fixtures.h"
#include "foundation/languages.h"

#include "support/top_level_windows.h"

#include <QStringList>

#include <algorithm>

namespace TestSupport {

void ProgramTest::SetUp()
{
    desktop = &Platform::InstallScripted();
    Languages::LoadLanguage();
    windowsBefore = TopLevelWindows::All();
}

void ProgramTest::UseLanguage(const char* language, int64_t separator)
{
    settings.Language = QString::fromLatin1(language);
    settings.DecimalSeparator = separator;
    // Loaded again because the settings the texts are chosen by have just changed.
    Languages::LoadLanguage();
}

void ProgramTest::TearDown()
{
    QStringList left;
    for (const QPointer<QObject>& window : OpenedWindows())
        if (const QString name = TopLevelWindows::LeftOpen(window); !name.isEmpty())
            left << name;
    EXPECT_TRUE(left.isEmpty()) << "windows left open: "
                                << left.join(QStringLiteral(", ")).toStdString();
    // Closed anyway, so the next test does not fail for this one.
    CloseOpenedWindows();
}

std::vector<QPointer<QObject>> ProgramTest::OpenedWindows() const
{
    std::vector<QPointer<QObject>> opened;
    for (const QPointer<QObject>& window : TopLevelWindows::All()) {
        // A window counts as the test's when no pointer recorded in SetUp points to it.
        const bool before =
            std::any_of(windowsBefore.begin(), windowsBefore.end(),
                        [&](const QPointer<QObject>& old) { return old == window; });
        if (!before)
            opened.push_back(window);
    }
    return opened;
}

void ProgramTest::CloseOpenedWindows()
{
    TopLevelWindows::CloseAndDelete(OpenedWindows());
}

size_t ProgramTest::QuestionsAsked(Platform::Buttons buttons) const
{
    // Counts only boxes whose buttons equal these exactly, not those that merely include them.
    return static_cast<size_t>(
        std::count_if(desktop->boxes.begin(), desktop->boxes.end(),
                      [buttons](const auto& box) { return box.buttons == buttons; }));
}

} // namespace TestSupport
