// A paste of an empty clipboard through a real X server. Where nothing owns the clipboard, as
// after a desktop login, or the selection, as at a middle click with nothing selected, the X
// platform hands a field a paste without any format, which the offscreen platform never does.
// run_on_xvfb.sh starts the program on a display of its own.
#include "main/mainwin_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>

using namespace MainWindowTesting;
using TestSupport::QueryTestValue;

namespace {

class EmptyClipboardOnX : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Qt's X platform: run through its ctest test, which starts Xvfb";
        MainWindowTest::SetUp();
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t anna = Seed::Client("Anna", "Berg").Add();
        const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
        session = Seed::Session("2024-05-01", 9 * 60, 10 * 60, type)
                      .Client(anna, 0)
                      .Therapist(tom)
                      .Notes("Slept well.")
                      .Add();
        testUser = "tom";
    }

    int64_t session = 0;
};

TEST_F(EmptyClipboardOnX, CtrlVAndAMiddleClickIntoTheNotesChangeNothing)
{
    OpenMainWindow();
    Main::Ui().window->show();
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, " Dreamt.");
    const QString typed = QStringLiteral("Slept well. Dreamt.");
    ASSERT_EQ(notes->toPlainText(), typed);

    // Nothing owns the clipboard or the selection of the display.
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    clipboard->clear(QClipboard::Clipboard);
    clipboard->clear(QClipboard::Selection);
    ASSERT_NE(clipboard->mimeData(QClipboard::Clipboard), nullptr);
    ASSERT_TRUE(clipboard->mimeData(QClipboard::Clipboard)->formats().isEmpty());
    ASSERT_TRUE(clipboard->mimeData(QClipboard::Selection)->formats().isEmpty());

    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notes->toPlainText(), typed);
    QWidget* page = notes->viewport();
    QTest::mouseClick(page, Qt::MiddleButton, Qt::NoModifier, page->rect().center());
    EXPECT_EQ(notes->toPlainText(), typed);

    // The program goes on: the notes are saved as typed.
    desktop->boxes.clear();
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(session))),
              typed);
}

} // namespace
