// The desktop's message box: on a screen smaller than its text, and with a text that looks
// like markup.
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

// A box quotes what was typed or pasted as it is: markup is shown, not drawn, and a line break
// stays one.
TEST(MessageBox, ATextIsShownAsPlainText)
{
    const QString quoted = QStringLiteral("There is no such date: <b>x</b>");
    const auto box = Platform::MakeMessageBox(
        QStringLiteral("Invalid entry/selection"), quoted + QStringLiteral("\nFormat: yyyy-mm-dd"),
        Platform::Icon::Information, Platform::Buttons::Ok, nullptr);
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // As wide as the quoted text written out, on two lines.
    const QFontMetrics metrics = label->fontMetrics();
    EXPECT_GE(label->sizeHint().width(), metrics.horizontalAdvance(quoted));
    EXPECT_GE(label->sizeHint().height(), 2 * metrics.lineSpacing());
    box->close();
}

} // namespace
