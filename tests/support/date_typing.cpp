#include "support/date_typing.h"

#include "foundation/ui/tab_order.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

QLineEdit* Edit(QDateEdit* entry)
{
    return entry->findChild<QLineEdit*>();
}

} // namespace

QPoint DatePartAt(QDateEdit* entry, int position)
{
    const QLineEdit* edit = Edit(entry);
    const QFontMetrics metrics = edit->fontMetrics();
    const QString text = edit->text();
    // A line edit draws its text two pixels into its contents.
    const int x = edit->contentsRect().left() + edit->textMargins().left() + 2 +
                  metrics.horizontalAdvance(text.left(position)) +
                  metrics.horizontalAdvance(text.mid(position, 1)) / 2;
    return {x, edit->height() / 2};
}

bool TabInto(QDateEdit* entry, bool backwards)
{
    const QList<QWidget*> stops = Lib::TabStops(entry->window());
    const qsizetype at = stops.indexOf(entry);
    EXPECT_GE(at, 0) << entry->objectName().toStdString() << " is no tab stop";
    if (at < 0 || stops.size() < 2)
        return false;
    const qsizetype count = stops.size();
    QWidget* neighbour = stops[(at + (backwards ? 1 : count - 1)) % count];
    QApplication::setActiveWindow(entry->window());
    // Reached from its far side, as a person passing through it does: a date entry before
    // the entry then stands in its last part, which Tab leaves.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    neighbour->setFocus(backwards ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    EXPECT_TRUE(entry->hasFocus()) << "Tab from " << neighbour->objectName().toStdString();
    return entry->hasFocus();
}

std::vector<DateState> DateStates()
{
    return {
        {"after Tab", [](QDateEdit* entry) { return TabInto(entry); }},
        {"after Shift+Tab", [](QDateEdit* entry) { return TabInto(entry, true); }},
        {"the month after Tab, Tab",
         [](QDateEdit* entry) {
             if (!TabInto(entry))
                 return false;
             QTest::keyClick(entry, Qt::Key_Tab);
             return entry->hasFocus() && Edit(entry)->selectedText().size() == 2;
         }},
        {"a click into the month",
         [](QDateEdit* entry) {
             QApplication::setActiveWindow(entry->window());
             QTest::mouseClick(Edit(entry), Qt::LeftButton, {}, DatePartAt(entry, 6));
             return entry->hasFocus() && !Edit(entry)->hasSelectedText();
         }},
    };
}

QString ChoosePart(QDateEdit* entry, int position)
{
    QApplication::setActiveWindow(entry->window());
    // As the desktop sends a double-click: a click, then a press that is also a double-click,
    // then the release.
    const QPoint at = DatePartAt(entry, position);
    QTest::mouseClick(Edit(entry), Qt::LeftButton, {}, at);
    QTest::mousePress(Edit(entry), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Edit(entry), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Edit(entry), Qt::LeftButton, {}, at);
    return entry->hasFocus() ? Edit(entry)->selectedText() : QString();
}

const char* PasteWayName(PasteWay way)
{
    switch (way) {
    case PasteWay::CtrlV:
        return "Ctrl+V";
    case PasteWay::ShiftInsert:
        return "Shift+Insert";
    case PasteWay::Menu:
        return "the menu's Paste";
    }
    return "";
}

void PasteDate(QDateEdit* entry, const QString& text, PasteWay way)
{
    QGuiApplication::clipboard()->setText(text);
    switch (way) {
    case PasteWay::CtrlV:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteWay::ShiftInsert:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteWay::Menu: {
        // The entry's menu as the menu key opens it; its Paste chosen by the keyboard.
        bool chosen = false;
        QTimer::singleShot(0, [&chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            const QString shortcut =
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            for (QAction* action : menu->actions())
                if (action->text().endsWith(QLatin1Char('\t') + shortcut)) {
                    menu->setActiveAction(action);
                    chosen = true;
                }
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QPoint at(5, 5);
        QContextMenuEvent opened(QContextMenuEvent::Keyboard, at, entry->mapToGlobal(at));
        QApplication::sendEvent(entry, &opened);
        EXPECT_TRUE(chosen) << "the menu offers no Paste";
        break;
    }
    }
}

} // namespace TestSupport
