#pragma once

// The first box or dialog shown while the record lives, as the program handled it, seen from
// inside the test's process: when it was first painted, when a button of it was first active
// (the moment it began taking input), and how many keys reached it before then. So a test judges
// the box by the program's own clock, however late the window manager gave it the keyboard.
// The record looks at each event before the program's own filters, and so sees the keys a box
// drops.

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QDialog;

namespace DisplayTesting {

// How long a step's box stands on the screen, from its first paint, before it takes input.
inline constexpr std::chrono::milliseconds HalfASecond{500};

class BoxRecord final : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    // `shown` is called as the box shows, before it is painted.
    explicit BoxRecord(std::function<void()> shown = {});
    ~BoxRecord() override;
    BoxRecord(const BoxRecord&) = delete;
    BoxRecord& operator=(const BoxRecord&) = delete;

    std::optional<Clock::time_point> painted;
    std::optional<Clock::time_point> active;
    int keysBeforeActive = 0;

    // How long the box stood painted with every button inactive; none until both are known,
    // and none when a button was active before the first paint.
    std::optional<std::chrono::milliseconds> Held() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Within(const QObject* watched) const;
    void LookAtButtons();

    std::function<void()> shown_;
    QPointer<QDialog> box_;
};

} // namespace DisplayTesting
