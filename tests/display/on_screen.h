#pragma once

// What the X server shows of an area of the screen, read back from the server.

#include "display/busy_machine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace DisplayTesting {

// What the X server shows of the area of the screen now.
inline QImage OnScreen(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The area once what the program draws there has reached the screen: the same twice, the
// events handled in between, and other than `unlike`.
inline QImage Settled(const QRect& area, const QImage& unlike = {})
{
    QElapsedTimer waited;
    waited.start();
    QImage last;
    while (waited.elapsed() < Busy) {
        QTest::qWait(50);
        const QImage now = OnScreen(area);
        if (now == last && now != unlike)
            return now;
        last = now;
    }
    ADD_FAILURE() << "the screen did not settle";
    return last;
}

} // namespace DisplayTesting
