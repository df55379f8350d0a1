#pragma once

// The one way out of the program: the releases registered on the way in, then the end of the
// process with the exit code.

#include <cstdint>
#include <functional>

namespace Master {

// Registers a release to run at shutdown (last registered, first run).
void AtShutdown(std::function<void()> release);

// Releases what the program holds and ends the process with the exit code.
[[noreturn]] void Shutdown(int64_t exitCode = 0);

} // namespace Master
