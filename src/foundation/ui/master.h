#pragma once

// Program entry, start-up order and the one way out.

#include "foundation/person_entry.h"
#include "foundation/shutdown.h"
#include "foundation/ui/eventloop.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace Master {

// What the program's arguments ask for; the start-up hands it to the main window.
struct ProgramOptions {
    // Debug mode: the main window's caption says so.
    bool debug = false;
};

// What the layers above the foundation hand to the start-up: the routing table of the
// notification events, the main window's start-up, and the calls that a lower layer makes of a
// higher one (a lower layer never includes a higher one).
struct Wiring {
    std::vector<EventLoop::Route> routes;
    std::function<void(const ProgramOptions& options)> openMainForm;
    // Opens the help window on the topic's page.
    std::function<void(const QString& topic)> showHelp;
    // The stored phrases changed: the main window rebuilds its phrase boxes.
    std::function<void()> phrasesChanged;
    // The person picker for a record window's person list, and its release.
    std::function<void(int kind, PersonReceiver receiver)> pickPerson;
    std::function<void(const void* owner)> releasePersonTarget;
    // The settings were saved: the main window follows the naming and the phrase display.
    std::function<void()> settingsSaved;
    // A write met a file a restore replaced meanwhile: the windows read the file again.
    std::function<void()> fileReplaced;
};

// The process entry: start-up, the main window, then the event loop. Never returns.
[[noreturn]] void Start(int argc, char** argv, const Wiring& wiring);

// Start-up steps 2 to 15 (everything before the main window), with the program's arguments
// (without the program name). Needs a QApplication. Gives what the arguments ask for.
ProgramOptions Initialise(const QStringList& arguments, const Wiring& wiring);

// 1 when the first argument is exactly "/D", "/d" or "-d".
int64_t DebugFlagFromArguments(const QStringList& arguments);

// Installs the wiring's routes and upward calls (foundation/upward_calls.h) without the rest
// of the start-up (Initialise does this too).
void SetWiring(const Wiring& wiring);

} // namespace Master
