#pragma once

// What the window manager of the display tests' X server keeps, read over an X connection of the
// test's own rather than from what Qt believes: owners, stacking, frames, the active window.

#include "display/busy_machine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DisplayView {

// The display's root window and what the window manager keeps on it and on each window.
class WindowManagerView {
public:
    WindowManagerView() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Never shown: only the window manager's answers about it are asked for.
        probe_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(connection_);
    }
    ~WindowManagerView() { xcb_disconnect(connection_); }
    WindowManagerView(const WindowManagerView&) = delete;
    WindowManagerView& operator=(const WindowManagerView&) = delete;

    bool Connected() const { return root_ != 0; }
    bool HasWindowManager() const { return !Words(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    // The window it keeps above; none for a window that has no owner.
    std::optional<xcb_window_t> Owner(xcb_window_t window) const
    {
        const std::vector<uint32_t> owner = Words(window, "WM_TRANSIENT_FOR");
        if (owner.empty())
            return std::nullopt;
        return owner.front();
    }
    bool Manages(xcb_window_t window) const
    {
        const std::vector<uint32_t> managed = Words(root_, "_NET_CLIENT_LIST");
        return std::find(managed.begin(), managed.end(), window) != managed.end() &&
               Words(window, "_NET_FRAME_EXTENTS").size() == 4;
    }
    xcb_window_t Active() const
    {
        const std::vector<uint32_t> active = Words(root_, "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }
    // The managed windows from the bottom up.
    std::vector<uint32_t> Stacking() const { return Words(root_, "_NET_CLIENT_LIST_STACKING"); }
    // True when the first window lies above the second.
    bool Above(xcb_window_t upper, xcb_window_t lower) const
    {
        const std::vector<uint32_t> order = Stacking();
        const auto up = std::find(order.begin(), order.end(), upper);
        const auto low = std::find(order.begin(), order.end(), lower);
        return up != order.end() && low != order.end() && up > low;
    }
    // Brings the window forward as a person does by a click on it: the request a task bar or
    // pager sends (source 2) for the user.
    void Activate(xcb_window_t window) const
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }
    // Returns once the window manager has handled what reached it before, however slow it is:
    // it answers a request for the frame a window of the view's own would get, in its turn.
    // False when no answer came within `timeout` milliseconds.
    bool Sync(int timeout) const
    {
        xcb_delete_property(connection_, probe_, Atom("_NET_FRAME_EXTENTS"));
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = probe_;
        event.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
        return QTest::qWaitFor([this] { return Words(probe_, "_NET_FRAME_EXTENTS").size() == 4; },
                               timeout);
    }
    // The window with the frame the window manager drew around it, on the screen, in pixels.
    QRect Framed(xcb_window_t window) const
    {
        using Geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>;
        using Place = std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)>;
        const Geometry size(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
            &std::free);
        const Place at(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr),
            &std::free);
        const std::vector<uint32_t> frame = Words(window, "_NET_FRAME_EXTENTS");
        if (!size || !at || frame.size() != 4)
            return {};
        // Left, right, top, bottom.
        return QRect(at->dst_x, at->dst_y, size->width, size->height)
            .adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    }
    // Where the window's own top-left corner (inside its frame) lies on the screen.
    QPoint Origin(xcb_window_t window) const
    {
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr),
            &std::free);
        return at ? QPoint(at->dst_x, at->dst_y) : QPoint();
    }
    // Mapped and not hidden away by the window manager (minimised, shaded off).
    bool Shows(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr),
            &std::free);
        const std::vector<uint32_t> states = Words(window, "_NET_WM_STATE");
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
               std::find(states.begin(), states.end(), Atom("_NET_WM_STATE_HIDDEN")) ==
                   states.end();
    }
    QRect Screen() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }

private:
    xcb_atom_t Atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // A property of 32-bit values (windows, atoms, numbers); empty when the window has none.
    std::vector<uint32_t> Words(xcb_window_t window, const char* name) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, Atom(name),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(words, words + xcb_get_property_value_length(reply.get()) / 4);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t probe_ = 0;
};

// Waits until the window manager and the program are done with what was asked of them: rounds
// through both, the window manager's answer and then the program's events, until three rounds in
// a row change nothing of what `state` reads. False when the window manager stops answering, or
// it does not come to rest within `timeout` milliseconds.
template <typename Read> bool Settle(const WindowManagerView& view, Read state, int timeout)
{
    QElapsedTimer waited;
    waited.start();
    auto last = state();
    for (int still = 0; still < 3;) {
        if (waited.elapsed() > timeout || !view.Sync(timeout))
            return false;
        QGuiApplication::sync();
        QTest::qWait(50);
        auto now = state();
        still = now == last ? still + 1 : 0;
        last = std::move(now);
    }
    return true;
}

inline xcb_window_t Id(const QWidget* window)
{
    return static_cast<xcb_window_t>(window->winId());
}

// Why a test of what the window manager keeps cannot run here, empty when it can: not on Qt's
// X platform, or no window manager on the display after as long as a busy machine needs. A view
// that is not connected is left to the caller's check, which fails.
inline std::string WhyNoWindowManager(const WindowManagerView& view)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "needs Qt's X platform: run through its ctest test, which starts Xvfb";
    if (view.Connected() &&
        !QTest::qWaitFor([&view] { return view.HasWindowManager(); }, DisplayTesting::Busy))
        return "no window manager runs on the display (run_on_xvfb.sh starts one)";
    return {};
}

} // namespace DisplayView
