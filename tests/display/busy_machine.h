#pragma once

// How long a display test waits, in milliseconds, for what the program, the X server or the
// window manager is to do: as long as a machine with every core busy may take. A wait ends as
// soon as what it waits for is there.

namespace DisplayTesting {

inline constexpr int Busy = 30000;

} // namespace DisplayTesting
