/*
 * Post either posts a NotificationEvent to a Router that lives for the whole process or, while any
 * Hold is alive, keeps the event in a held list that the last Hold's destructor posts in order.
 * When the event loop delivers one, the Router hands its number to Dispatch. Dispatch records the
 * number and runs each route for that event whose window is open, working from a copy of the
 * routing table.
 */
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

namespace EventLoop {

namespace {

// Qt's own user range ends at 65535, so the program's numbers are carried inside one
// registered event type.
QEvent::Type NotificationType()
{
    // Registered on the first call only, so every NotificationEvent and the Router's check use the
    // same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class NotificationEvent final : public QEvent {
public:
    NotificationEvent(int number, int window)
        : QEvent(NotificationType()), number(number), window(window)
    {
    }
    const int number;
    const int window;
};

class Router final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == NotificationType()) {
            // Only the number is routed; the carried window plays no part in choosing receivers.
            Dispatch(static_cast<NotificationEvent*>(e)->number);
            return true;
        }
        return QObject::event(e);
    }
};

Router& TheRouter()
{
    static Router* router = new Router; // lives as long as the process
    return *router;
}

std::vector<Route>& Routes()
{
    static std::vector<Route> routes;
    return routes;
}

// Returned by CurrentEvent; it is set before the range check, so an out-of-range number is
// recorded too.
int currentEvent = 0;

// The number of live Holds; Holds nest, and only the destructor that brings this to zero releases
// the held events.
int holds = 0;

struct Held {
    int event;
    int window;
};

std::vector<Held>& HeldEvents()
{
    static std::vector<Held> held;
    return held;
}

void Queue(int event, int addressedWindow)
{
    QCoreApplication::postEvent(&TheRouter(), new NotificationEvent(event, addressedWindow));
}

} // namespace

void SetRoutes(std::vector<Route> routes)
{
    Routes() = std::move(routes);
}

void Post(int event, int addressedWindow)
{
    if (holds > 0)
        HeldEvents().push_back({event, addressedWindow});
    else
        Queue(event, addressedWindow);
}

Hold::Hold()
{
    ++holds;
}

Hold::~Hold()
{
    if (--holds > 0)
        return;
    // The list is moved out and emptied before posting, so events posted while the held ones are
    // queued are not lost.
    const std::vector<Held> held = std::exchange(HeldEvents(), {});
    for (const Held& h : held)
        Queue(h.event, h.window);
}

void Dispatch(int event)
{
    currentEvent = event;
    // Numbers outside FirstEvent..LastEvent reach no receiver, even when a route names them.
    if (event < FirstEvent || event > LastEvent)
        return;
    // A copy: a receiver may not change the table, but it may open or close windows.
    const std::vector<Route> routes = Routes();
    for (const Route& route : routes) {
        if (route.event == event && route.receiver && Windows::IsOpen(route.window))
            route.receiver();
    }
}

int CurrentEvent()
{
    return currentEvent;
}

} // namespace EventLoop
