#pragma once

// The routing table of the notification events: which receiver of which window runs for each
// event. It names receivers of the main window and of every subsystem below it.

#include "foundation/ui/eventloop.h"

#include <vector>

namespace Main {

std::vector<EventLoop::Route> EventRoutes();

} // namespace Main
