#pragma once

// The desktop's real boxes and dialogs in place of the scripted ones, for as long as it lives:
// each is handed to `answer` once it stands open, and only then. A box that is gone before it
// was seen open was answered by something else (a key that waited in the queue): it counts as
// shown, not as seen. The scripted desktop comes back, empty, at the end.

#include "platform/scripted_services.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;

namespace TestSupport {

class BoxesOnSight final : public QObject {
public:
    BoxesOnSight(Platform::ScriptedServices*& desktop, std::function<void(QDialog*)> answer);
    ~BoxesOnSight() override;
    BoxesOnSight(const BoxesOnSight&) = delete;
    BoxesOnSight& operator=(const BoxesOnSight&) = delete;

    // The texts of the boxes seen standing (a dialog's title), in their order.
    QStringList seen;
    // How many boxes and dialogs were shown.
    int shown = 0;

    // Answers as a box left unanswered does: No, Cancel or OK.
    static void AnswerNo(QDialog* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    Platform::ScriptedServices*& desktop_;
    std::function<void(QDialog*)> answer_;
    QPointer<QDialog> answered_;
    bool answering_ = false;
    QTimer timer_;
};

} // namespace TestSupport
