/*
 * Keeps a static list of release callbacks; Shutdown runs them newest first, then ends the
 * process.
 */
#include "foundation/shutdown.h"
#include "platform/platform.h"

#include <cstdlib>
#include <vector>

namespace Master {

namespace {

std::vector<std::function<void()>>& Releases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

} // namespace

void AtShutdown(std::function<void()> release)
{
    Releases().push_back(std::move(release));
}

void Shutdown(int64_t exitCode)
{
    auto& releases = Releases();
    while (!releases.empty()) {
        // Popping before the call lets a release register another one, which then runs as well.
        auto release = std::move(releases.back());
        releases.pop_back();
        release();
    }
    Platform::Get().EndProcess(static_cast<int>(exitCode));
    std::abort(); // EndProcess does not return
}

} // namespace Master
