/*
 * Puts the real desktop services in place of the scripted ones. A 10 ms timer checks the active
 * modal widget and hands each dialog that stands open to `answer`, once. An application-wide event
 * filter counts every dialog shown. The caller's desktop pointer stays null until the destructor
 * points it at a fresh scripted desktop.
 */
#include "support/boxes_on_sight.h"

#include "foundation/ui/qt_services.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>

#include <memory>
#include <utility>

namespace TestSupport {

BoxesOnSight::BoxesOnSight(Platform::ScriptedServices*& desktop,
                           std::function<void(QDialog*)> answer)
    : desktop_(desktop), answer_(std::move(answer))
{
    Platform::Install(std::make_unique<Platform::QtServices>());
    desktop_ = nullptr;
    QApplication::instance()->installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(10);
}

BoxesOnSight::~BoxesOnSight()
{
    timer_.stop();
    QApplication::instance()->removeEventFilter(this);
    desktop_ = &Platform::InstallScripted();
}

void BoxesOnSight::AnswerNo(QDialog* box)
{
    box->done(QMessageBox::No);
}

bool BoxesOnSight::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
        ++shown;
    return false;
}

void BoxesOnSight::Look()
{
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // `answered_` keeps a box from being answered again on later ticks. `answering_` stops a tick
    // that fires inside the `answer` callback from starting a second answer.
    if (answering_ || !box || !box->isVisible() || box == answered_)
        return;
    answering_ = true;
    answered_ = box;
    const auto* message = qobject_cast<QMessageBox*>(box);
    seen << (message ? message->text() : box->windowTitle());
    answer_(box);
    answering_ = false;
}

} // namespace TestSupport
