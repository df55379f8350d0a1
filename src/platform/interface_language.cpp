/*
 * Switches Qt's own German catalogue for its standard buttons and dialogs on or off. The one
 * installed translator lives in a function-local static, so each call can remove the previous one
 * first.
 */
#include "platform/platform.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace Platform {

namespace {
// Qt's own catalogue for its buttons and dialogs, installed while the interface is German.
std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

bool SetInterfaceLanguage(const QString& code)
{
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Only exactly "DE" (case matters) loads German; any other code leaves no translator installed
    // and succeeds.
    if (code != QLatin1String("DE"))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = std::move(translator);
    return true;
}

} // namespace Platform
