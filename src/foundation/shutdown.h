#pragma once

// The one way out of the program: the releases registered on the way in, then the end of the
// process with the exit code.

#include <cstdint>
#include <functional>

namespace Master {

extern int64_t ExitCode;

// Registers a release to run at shutdown (last registered, first run).
void AtShutdown(std::function<void()> release);

// Releases what the program holds and ends the process with ExitCode.
[[noreturn]] void Shutdown();

} // namespace Master
