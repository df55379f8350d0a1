/*
 * Records the first top-level dialog shown while the record exists, by filtering every event of
 * the application. Until a dialog is caught, the filter only looks for a Show of a dialog that is
 * a window; after that it follows only events of widgets whose window is that dialog. The dialog's
 * first paint and the first moment any of its buttons is enabled are stamped on a steady clock,
 * and key presses before that moment are counted. Held turns the two stamps into a gap.
 */
#include "display/box_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <algorithm>
#include <utility>

namespace DisplayTesting {

BoxRecord::BoxRecord(std::function<void()> shown) : shown_(std::move(shown))
{
    QApplication::instance()->installEventFilter(this);
}

BoxRecord::~BoxRecord()
{
    QApplication::instance()->removeEventFilter(this);
}

std::optional<std::chrono::milliseconds> BoxRecord::Held() const
{
    if (!painted || !active)
        return std::nullopt;
    // A button stamped active before the first paint would give a negative gap, which max turns
    // into zero.
    return std::chrono::floor<std::chrono::milliseconds>(
        std::max(*active - *painted, Clock::duration::zero()));
}

bool BoxRecord::Within(const QObject* watched) const
{
    return box_ && watched->isWidgetType() &&
           static_cast<const QWidget*>(watched)->window() == box_;
}

void BoxRecord::LookAtButtons()
{
    // Only the first active moment is kept; later enable changes leave it as it was.
    if (active)
        return;
    const QList<QAbstractButton*> buttons = box_->findChildren<QAbstractButton*>();
    if (std::any_of(buttons.begin(), buttons.end(),
                    [](const QAbstractButton* b) { return b->isEnabled(); }))
        active = Clock::now();
}

bool BoxRecord::eventFilter(QObject* watched, QEvent* event)
{
    if (!box_) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow())
            return false;
        box_ = dialog;
        // Installed again, the record comes before the filters the box brought along.
        QApplication::instance()->installEventFilter(this);
        if (shown_)
            shown_();
        LookAtButtons();
        return false;
    }
    if (!Within(watched))
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == box_ && !painted) {
            painted = Clock::now();
            LookAtButtons();
        }
        break;
    case QEvent::EnabledChange:
        LookAtButtons();
        break;
    case QEvent::KeyPress:
        if (!active)
            ++keysBeforeActive;
        break;
    default:
        break;
    }
    return false;
}

} // namespace DisplayTesting
