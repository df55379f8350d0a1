#pragma once

// Program entry, start-up order and the one way out.

#include "foundation/eventloop.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace Master {

// What the layers above the foundation hand to the start-up: the routing table of the
// notification events, the report defaults and the main window's start-up.
struct Wiring {
    std::vector<EventLoop::Route> routes;
    std::function<void()> initReportDefaults;
    std::function<void()> openMainForm;
    // The calls that go up the layers (see foundation/upward_calls.h).
    std::function<void(const QString& topic)> showHelp;
    std::function<void()> phrasesChanged;
};

extern int64_t ExitCode;

// The process entry: start-up, the main window, then the event loop. Never returns.
[[noreturn]] void Start(int argc, char** argv, const Wiring& wiring);

// Start-up steps 2 to 15 (everything before the main window), with the program's arguments
// (without the program name). Needs a QApplication.
void Initialise(const QStringList& arguments, const Wiring& wiring);

// 1 when the first argument is exactly "/D", "/d" or "-d".
int64_t DebugFlagFromArguments(const QStringList& arguments);

// Registers a release to run at shutdown (last registered, first run).
void AtShutdown(std::function<void()> release);

// Releases what the program holds and ends the process with ExitCode.
[[noreturn]] void Shutdown();

} // namespace Master
