#include "support/fixtures.h"
#include "foundation/languages.h"
#include "foundation/records.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include <algorithm>

namespace TestSupport {

void ProgramTest::SetUp()
{
    Records::ResetDefaults();
    desktop = &Platform::InstallScripted();
    Languages::LoadLanguage();
    for (QWidget* window : QApplication::topLevelWidgets())
        windowsBefore.emplace_back(window);
}

void ProgramTest::TearDown()
{
    // Windows with a parent (menus, drop-downs) go with their parent.
    QStringList left;
    for (QWidget* window : OpenedWindows())
        if (window->parentWidget() == nullptr)
            left << QStringLiteral("%1 (%2)").arg(
                window->objectName(), QLatin1StringView(window->metaObject()->className()));
    EXPECT_TRUE(left.isEmpty()) << "windows left open: "
                                << left.join(QStringLiteral(", ")).toStdString();
    // Closed anyway, so the next test does not fail for this one.
    CloseOpenedWindows();
}

std::vector<QWidget*> ProgramTest::OpenedWindows() const
{
    std::vector<QWidget*> opened;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const bool before =
            std::any_of(windowsBefore.begin(), windowsBefore.end(),
                        [&](const QPointer<QWidget>& old) { return old == window; });
        if (!before)
            opened.push_back(window);
    }
    return opened;
}

void ProgramTest::CloseOpenedWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : OpenedWindows())
        windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows) {
        try {
            if (window && window->isVisible())
                window->close();
        } catch (...) {
            // Closing the last window may end the program; here it only ends the test.
        }
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace TestSupport
