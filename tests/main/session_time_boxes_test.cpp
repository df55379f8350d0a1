// The session form's hour, minute and duration boxes take the numbers a person types into them,
// with the box closed or its list open, and the file holds the session so typed; a number the
// list does not hold is refused in words and never becomes another.
#include "mainwin_fixture.h"

#include "foundation/languages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace MainWindowTesting;
using TestSupport::QueryTestValue;

namespace {

const QDate Today(2024, 5, 10);

class SessionTimeBoxesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(Today, QTime(8, 0));
        testUser = "tom";
        Seed::SessionType("Individual").Order(1).Add();
        Seed::SessionType("Einzel").Language("DE").Order(1).Add();
        settings.DefaultSessionType = 0;
        Seed::Client("Anna", "Berg").Add();
        Seed::Therapist("Tom", "Grau").Add();
    }

    void Open()
    {
        OpenMainWindow();
        Main::Ui().window->show();
        QApplication::setActiveWindow(Main::Ui().window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main::Ui().window));
    }

    // New: the keyboard is in the hour box.
    void New()
    {
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process();
        ASSERT_EQ(QApplication::focusWidget(), Find<QComboBox>("HourCombo"));
    }

    // Keys as the window system delivers them: to the widget with the keyboard, the open list
    // of a box included.
    static void Keys(const char* typed) { QTest::keyClicks(nullptr, QLatin1String(typed)); }
    static void Key(Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }
    static QWidget* Focus() { return QApplication::focusWidget(); }

    QString Times()
    {
        return Find<QComboBox>("HourCombo")->currentText() + ":" +
               Find<QComboBox>("MinuteCombo")->currentText() + "|" +
               Find<QComboBox>("DurationCombo")->currentText().trimmed();
    }
    void Notes()
    {
        auto* notes = Find<QTextEdit>("NotesEditor");
        QTest::mouseClick(notes->viewport(), Qt::LeftButton);
        QTest::keyClicks(notes, QStringLiteral("calm"));
    }
    static QString Stored()
    {
        return QueryTestValue(QStringLiteral("select StartMinutes || '-' || EndMinutes from "
                                             "Sessions order by ID desc limit 1"));
    }
};

} // namespace

TEST_F(SessionTimeBoxesTest, TheNumbersTypedAreTheSessionsTimesInTheFile)
{
    Open();
    New();
    // The default duration is 60; "9" is the hour 09, "5" the minute 05.
    Keys("9");
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), Find<QComboBox>("MinuteCombo"));
    Keys("5");
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focus(), Find<QComboBox>("DurationCombo"));
    EXPECT_EQ(Times(), "09:05|60");

    // 45 is no duration of the list: refused at Tab, 60 kept, the keyboard still in the box.
    Keys("45");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Times(), "09:05|60");
    EXPECT_EQ(Focus(), Find<QComboBox>("DurationCombo"));
    EXPECT_EQ(driver.BoxTexts(),
              std::vector<QString>{"45 is not in this list, which offers 0 to 480 in steps of "
                                   "10. The choice stays as it was."});
    // 50, whose item leads with a blank, is 50.
    Keys("50");
    EXPECT_EQ(Times(), "09:05|50");
    Key(Qt::Key_Tab);
    EXPECT_NE(Focus(), Find<QComboBox>("DurationCombo"));

    Pick(true, "Anna");
    Pick(false, "Tom");
    Notes();
    driver.ForgetBoxes();
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(driver.BoxTexts(), std::vector<QString>{});
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Stored(), QString::number(9 * 60 + 5) + "-" + QString::number(9 * 60 + 55));
}

TEST_F(SessionTimeBoxesTest, AnOpenListTakesTheNumberTypedAndRefusesOneItDoesNotHold)
{
    UseLanguage("DE", 1);
    Open();
    New();
    Keys("14");
    auto* duration = Find<QComboBox>("DurationCombo");
    // A click opens the list; the keys go to it.
    QTest::mouseClick(duration, Qt::LeftButton);
    ASSERT_TRUE(duration->view()->isVisible());
    Keys("45");
    Key(Qt::Key_Return);
    EXPECT_FALSE(duration->view()->isVisible());
    EXPECT_EQ(Times(), "14:00|60");
    EXPECT_EQ(driver.BoxTexts(),
              std::vector<QString>{"45 gibt es in dieser Liste nicht, sie bietet 0 bis 480 in "
                                   "Schritten von 10. Die Auswahl bleibt, wie sie war."});

    QTest::mouseClick(duration, Qt::LeftButton);
    ASSERT_TRUE(duration->view()->isVisible());
    Keys("120");
    Key(Qt::Key_Return);
    EXPECT_EQ(Times(), "14:00|120");

    Pick(true, "Anna");
    Pick(false, "Tom");
    Notes();
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Stored(), QString::number(14 * 60) + "-" + QString::number(16 * 60));
    EXPECT_EQ(driver.BoxTexts().size(), 1u);
}
