// Closing the main window while the session form or a record window holds unsaved entries:
// the question, and what each answer does.
#include "mainwin_fixture.h"

#include "forms/window_entry_points.h"
#include "foundation/languages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace MainWindowTesting;

namespace {

class MainCloseTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        Seed::SessionType("Individual").Order(1).Add();
        Seed::Client("Anna", "Berg").Fee1(12000).Add();
        Seed::Therapist("Tom", "Grau").Add();
        settings.DefaultSessionType = 0;
        OpenMainWindow();
    }
    void TearDown() override
    {
        delete Windows::Find(Windows::Therapists);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    void New()
    {
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process(); // the presets
    }
    // A complete new session with its notes, as the user enters it.
    void EnterNewSession()
    {
        New();
        Find<QComboBox>("HourCombo")->setCurrentIndex(10);
        Pick(true, "Anna");
        Pick(false, "Tom");
        driver.Attach(Main::Ui().window);
        driver.Type("NotesEditor", "Typed notes of the session");
    }
    size_t Questions() const { return QuestionsAsked(Platform::Buttons::SaveDiscardCancel); }
    static int StoredSessions()
    {
        return TestSupport::QueryTestValue("select count(*) from Sessions").toInt();
    }
    QString Notes() { return Find<QTextEdit>("NotesEditor")->toPlainText(); }
};

TEST_F(MainCloseTest, TheCloseBoxAsksAndCancelKeepsTheNewSessionBeingEntered)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Cancel);
    Main::Ui().window->close();
    ASSERT_EQ(Questions(), 1u);
    EXPECT_EQ(desktop->boxes.back().title, Languages::Language("Shared", "Confirm"));
    EXPECT_EQ(desktop->boxes.back().text, Languages::Language("Shared", "UnsavedChanges"));
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    EXPECT_EQ(Notes(), "Typed notes of the session");
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 1);
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, SaveStoresTheSessionThroughTheNormalSave)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Save);
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(StoredSessions(), 1);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::CurrentSession()->Notes, "Typed notes of the session");
}

TEST_F(MainCloseTest, ASaveThatFailsItsChecksKeepsTheProgramOpen)
{
    New();
    driver.Attach(Main::Ui().window);
    driver.Type("NotesEditor", "Notes without a client");
    driver.Answer(Platform::Answer::Save);
    EXPECT_FALSE(Main::ReadyToClose());
    EXPECT_GT(desktop->boxes.size(), 1u); // the question, then what the checks found
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    EXPECT_EQ(Notes(), "Notes without a client");
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, DiscardLetsTheProgramEndWithoutSaving)
{
    EnterNewSession();
    driver.Answer(Platform::Answer::Discard);
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(StoredSessions(), 0);
}

TEST_F(MainCloseTest, WithoutChangesNothingIsAsked)
{
    // A new session with only its presets, then an edit that changed nothing.
    New();
    EXPECT_TRUE(Main::ReadyToClose());
    EnterNewSession();
    driver.Answer(Platform::Answer::Save);
    ASSERT_TRUE(Main::ReadyToClose());
    Main::EditRecord();
    EXPECT_TRUE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(MainCloseTest, AnOpenRecordWindowWithUnsavedEntriesIsAskedToo)
{
    Therapists::OpenForm_Therapists();
    TestSupport::WindowDriver therapists{desktop};
    ASSERT_NE(therapists.AttachWindow(Windows::Therapists), nullptr);
    therapists.Click("EditButton");
    therapists.Type("FirstNameField", "Renamed");

    driver.Answer(Platform::Answer::Cancel);
    EXPECT_FALSE(Main::ReadyToClose());
    EXPECT_EQ(Questions(), 1u);
    EXPECT_TRUE(Windows::IsOpen(Windows::Therapists));

    driver.Answer(Platform::Answer::Discard);
    EXPECT_TRUE(Main::ReadyToClose());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Windows::IsOpen(Windows::Therapists));
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Therapists where FirstName = "
                                          "'Renamed'"),
              "0");
}

} // namespace
