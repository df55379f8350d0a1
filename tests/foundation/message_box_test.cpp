// The desktop's message box on a screen smaller than its text.
#include "foundation/ui/qt_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

QString Lines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1 of a long notice about a new database").arg(i);
    return lines.join(QLatin1Char('\n'));
}

TEST(MessageBox, ATextTallerThanTheScreenScrollsAndOKStaysOnScreen)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const auto box =
        Platform::MakeMessageBox(QStringLiteral("Important information"), Lines(120),
                                 Platform::Icon::Information, Platform::Buttons::Ok, nullptr);
    box->show();
    QApplication::processEvents();
    EXPECT_TRUE(free.contains(box->frameGeometry()))
        << box->frameGeometry().height() << " in " << free.height();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    auto* area = box->findChild<QScrollArea*>(QStringLiteral("TextArea"));
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(qobject_cast<QLabel*>(area->widget())
                    ->text()
                    .endsWith(QStringLiteral("Line 120 of a long notice about a new database")));
    box->close();
}

TEST(MessageBox, AShortTextIsShownWithoutScrolling)
{
    const auto box =
        Platform::MakeMessageBox(QStringLiteral("Information"), Lines(3),
                                 Platform::Icon::Information, Platform::Buttons::Ok, nullptr);
    box->show();
    QApplication::processEvents();
    EXPECT_EQ(box->findChild<QScrollArea*>(QStringLiteral("TextArea")), nullptr);
    box->close();
}

} // namespace
