#include "foundation/ui/master.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/deflicker.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/qt_services.h"
#include "foundation/upward_calls.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <curl/curl.h>
#include <sqlite3.h>

#include <csignal>
#include <memory>

namespace Master {

namespace {

bool networkReady = false;

void StartNetwork()
{
    const bool wasReady = networkReady;
    networkReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // Registered first, so it runs after every other release.
    if (networkReady && !wasReady) {
        AtShutdown([] {
            curl_global_cleanup();
            networkReady = false;
        });
    }
    if (!networkReady) {
        Platform::ShowMessage(
            QStringLiteral("Error"),
            QStringLiteral("Network initialization failed - limited functionality!\n"
                           "Netzwerkinitialisierung fehlgeschlagen - Funktionalität limitiert!"),
            Platform::Icon::Error);
    }
}

// False, after telling the user, when the system cannot draw the font.
bool FontLoads(const QFont& font, const QString& failureText)
{
    if (QFontDatabase::families().isEmpty() || QFontInfo(font).family().isEmpty()) {
        Platform::ShowMessage(QStringLiteral("Font error"),
                              failureText + QString::number(font.pointSize()),
                              Platform::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace

int64_t DebugFlagFromArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return 0;
    const QString& first = arguments.front();
    return first == QLatin1String("/D") || first == QLatin1String("/d") ||
                   first == QLatin1String("-d")
               ? 1
               : 0;
}

ProgramOptions Initialise(const QStringList& arguments, const Wiring& wiring)
{
    // A write beyond a file-size limit then fails (EFBIG) like one on a full disk, which every
    // writer reports, instead of ending the program part way.
    std::signal(SIGXFSZ, SIG_IGN);
    StartNetwork();
    sqlite3_initialize();
    AtShutdown(DBLib::CloseAllDatabases);
    Images::Load();
    Languages::LoadLanguage();
    Deflicker::Init();
    SetWiring(wiring);
    const bool normalLoads =
        FontLoads(Lib::FontNormal(), QStringLiteral("Could not load font: Arial, size: "));
    FontLoads(Lib::FontBold(), QStringLiteral("Could not load bold font: Arial, size: "));
    FontLoads(Lib::FontBoldLarge(),
              QStringLiteral("Could not load bold large font: Arial, size: "));
    // Boxes, dialogs and every window without a font of its own draw in the normal font.
    if (normalLoads)
        QApplication::setFont(Lib::FontNormal());
    return {.debug = DebugFlagFromArguments(arguments) == 1};
}

void Start(int argc, char** argv, const Wiring& wiring)
{
    // Lives until the process ends; Shutdown never returns here.
    auto* application = new QApplication(argc, argv);
    // The real desktop's dialogs, clipboard and viewer, before anything may ask for them.
    Platform::Install(std::make_unique<Platform::QtServices>());
    QStringList arguments = application->arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    const ProgramOptions options = Initialise(arguments, wiring);
    if (wiring.openMainForm)
        wiring.openMainForm(options);
    application->exec();
    Shutdown();
}

void SetWiring(const Wiring& wiring)
{
    EventLoop::SetRoutes(wiring.routes);
    Upward::Install(wiring.showHelp, wiring.phrasesChanged, wiring.settingsSaved);
    Upward::InstallPersonPicker(wiring.pickPerson, wiring.releasePersonTarget);
    Upward::InstallFileReplaced(wiring.fileReplaced);
}

} // namespace Master
