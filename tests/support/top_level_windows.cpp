// The top-level windows of a test program with widgets.
#include "support/top_level_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace TestSupport::TopLevelWindows {

std::vector<QPointer<QObject>> All()
{
    std::vector<QPointer<QObject>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.emplace_back(window);
    return windows;
}

void CloseAndDelete(const std::vector<QPointer<QObject>>& windows)
{
    for (const QPointer<QObject>& object : windows) {
        auto* window = qobject_cast<QWidget*>(object.data());
        try {
            if (window && window->isVisible())
                window->close();
        } catch (...) {
            // Closing the last window may end the program; here it only ends the test.
        }
    }
    // A window owned by another (a menu, a drop-down's list) goes with its owner, which may use
    // it on its way out.
    for (const QPointer<QObject>& object : windows)
        if (auto* window = qobject_cast<QWidget*>(object.data()); window && !window->parentWidget())
            delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString LeftOpen(QObject* object)
{
    auto* window = qobject_cast<QWidget*>(object);
    if (window == nullptr || window->parentWidget() != nullptr)
        return {};
    return QStringLiteral("%1 (%2)").arg(window->objectName(),
                                         QLatin1StringView(window->metaObject()->className()));
}

} // namespace TestSupport::TopLevelWindows
