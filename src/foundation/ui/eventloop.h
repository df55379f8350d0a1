#pragma once

// The program's own notification events and their routing to the windows that are open.

#include <functional>
#include <vector>

namespace EventLoop {

enum Event : int {
    EventCountriesChanged = 65536,
    EventPhraseCategoriesChanged = 65537,
    EventGendersChanged = 65538,
    EventSalutationsChanged = 65539,
    EventSessionTypesChanged = 65540,
    EventProvidersChanged = 65541,
    EventCurrenciesChanged = 65542,
    EventPersonFormClosed = 65543,
    EventTemplatesChanged = 65544,
    EventSessionsChanged = 65545,
    EventSettingsChanged = 65546,
    EventNewSession = 65547,
    EventTherapistsChanged = 65548,
};

constexpr int FirstEvent = EventCountriesChanged;
constexpr int LastEvent = EventTherapistsChanged;

// One line of the routing table: when `event` arrives and window `window` is open at that
// moment, `receiver` runs. Lines run in table order.
struct Route {
    int event;
    int window;
    std::function<void()> receiver;
};

void SetRoutes(std::vector<Route> routes);

// Queues the event; it is routed after the posting handler has returned, in posting order.
void Post(int event, int addressedWindow = 0);

// While one lives, the events posted wait and are queued, in their order, when the last one
// ends: a long step (Lib::LongStep) handles the queue for its own ends before it returns, and
// the receivers are to run after the handler, not inside it.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// Routes one event at once (what the queue does when the event's turn comes).
void Dispatch(int event);

// The event handled last (0 before the first).
int CurrentEvent();

} // namespace EventLoop
