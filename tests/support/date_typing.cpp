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

#include <algorithm>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

QLineEdit* Edit(QDateEdit* entry)
{
    return entry->findChild<QLineEdit*>();
}

// The first point across the edit where a click puts the caret at the position or after it:
// the middle of the character before it, as the edit shows its text, scrolled or not.
int CaretFlip(QLineEdit* edit, int position)
{
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt({x, y}) >= position)
            return x;
    return edit->width();
}

// Where a click puts the caret at the position: between the characters around it.
int CaretX(QLineEdit* edit, int position)
{
    const int from = CaretFlip(edit, position);
    const int to = position < edit->text().size()
                       ? CaretFlip(edit, position + 1)
                       : std::min(edit->width() - 1, 2 * from - CaretFlip(edit, position - 1));
    return (from + to) / 2;
}

} // namespace

QPoint DatePartAt(QDateEdit* entry, int position)
{
    QLineEdit* edit = Edit(entry);
    return {CaretX(edit, position), edit->height() / 2};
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
        {"the month after Tab, Right",
         [](QDateEdit* entry) {
             if (!TabInto(entry))
                 return false;
             QTest::keyClick(entry, Qt::Key_Right);
             return entry->hasFocus() && Edit(entry)->selectedText().size() == 2;
         }},
        {"a click into the month",
         [](QDateEdit* entry) {
             ClickInto(entry, 6);
             return entry->hasFocus() && Edit(entry)->selectedText().size() == 2;
         }},
    };
}

void ClickInto(QDateEdit* entry, int position)
{
    QApplication::setActiveWindow(entry->window());
    const QPoint at = DatePartAt(entry, position);
    QTest::mousePress(Edit(entry), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Edit(entry), Qt::LeftButton, {}, at);
}

QString DragOverPart(QDateEdit* entry, int position, bool hyphenToo)
{
    QApplication::setActiveWindow(entry->window());
    QLineEdit* edit = Edit(entry);
    const QString text = edit->text();
    qsizetype first = position;
    qsizetype end = position;
    while (first > 0 && text[first - 1].isDigit())
        --first;
    while (end < text.size() && text[end].isDigit())
        ++end;
    // The hyphen after the part, or before the last.
    if (hyphenToo && end < text.size())
        ++end;
    else if (hyphenToo && first > 0)
        --first;
    // From before the first digit to after the last.
    const int y = edit->height() / 2;
    const QPoint from(CaretX(edit, int(first)), y);
    const QPoint to(CaretX(edit, int(end)), y);
    QTest::mousePress(edit, Qt::LeftButton, {}, from);
    QTest::mouseMove(edit, (from + to) / 2);
    QTest::mouseMove(edit, to);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);
    return entry->hasFocus() ? edit->selectedText() : QString();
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
            QAction* paste = nullptr;
            for (QAction* action : menu->actions())
                if (action->text().endsWith(QLatin1Char('\t') + shortcut))
                    paste = action;
            chosen = paste != nullptr;
            // Greyed out over an empty clipboard: the menu is closed.
            if (paste && paste->isEnabled())
                menu->setActiveAction(paste);
            QTest::keyClick(menu, paste && paste->isEnabled() ? Qt::Key_Return : Qt::Key_Escape);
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
