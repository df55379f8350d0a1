// A therapist renamed in the therapists window: the main window's preset for new sessions, its
// session list and its form take the new name at once; the session sheet prints the names as
// stored.
#include "mainwin_fixture.h"

#include "documents/reports.h"
#include "forms/window_entry_points.h"
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/settings_loader.h"
#include "support/pdf_check.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace MainWindowTesting;

namespace {

class TherapistRenameTest : public MainWindowTest {
protected:
    int64_t session = 0;
    QString output;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        output = PrintIntoAFreshFolder(QStringLiteral("renames"));
        settings.DefaultSessionType = 0;
        testUser = QStringLiteral("tester");
        TestSupport::ExecTestSQL("update Therapists set FirstName = 'Ada', LastName = 'Lind'");
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t anna = Seed::Client("Anna", "Berg").Fee1(12000).Add();
        session = Seed::Session("2024-05-01", 9 * 60, 10 * 60, type)
                      .Client(anna, 12000)
                      .Therapist(1)
                      .Add();
        // The logged-in therapist, the only one: the preset of every new session.
        OpenDatabase();
        Main::TherapistList = Main::LoadTherapistList();
        EXPECT_EQ(Main::TherapistList.size(), 1u);
        DBLib::CloseDatabase(DBLib::MainConnection);
        OpenMainWindow();
    }
    void TearDown() override
    {
        delete Windows::Find(Windows::Therapists);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    // Renames the therapist in the therapists window and lets its notification arrive.
    void RenameInTherapistsWindow(const QString& first)
    {
        Therapists::OpenForm_Therapists();
        TestSupport::WindowDriver therapists{desktop};
        ASSERT_NE(therapists.AttachWindow(Windows::Therapists), nullptr);
        therapists.Click("EditButton");
        therapists.Type("FirstNameField", first);
        therapists.Click("SaveButton");
        ASSERT_EQ(TestSupport::QueryTestValue("select FirstName from Therapists where ID = 1"),
                  first);
        therapists.Close();
        Process();
    }
    static int Row(int64_t id)
    {
        for (int row = 0; row < static_cast<int>(Main::Sessions().size()); ++row)
            if (ListText(row, Main::ColSessionID) == QString::number(id))
                return row;
        return -1;
    }
};

TEST_F(TherapistRenameTest, TheMainWindowFollowsARenameAtOnce)
{
    ASSERT_EQ(ListText(Row(session), Main::ColTherapistFirst), "Ada");
    RenameInTherapistsWindow("Beatrix");

    // The session list and the session on the form.
    EXPECT_EQ(ListText(Row(session), Main::ColTherapistFirst), "Beatrix");
    EXPECT_EQ(ListText(Row(session), Main::ColTherapists), "Beatrix Lind");
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{"1", "Beatrix", "Lind"}}));
    // The preset of a new session; saved, the session lists the new name.
    Main::NewRecord();
    Process();
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{"1", "Beatrix", "Lind"}}));
    Find<QComboBox>("HourCombo")->setCurrentIndex(11);
    Pick(true, "Anna");
    Find<QTextEdit>("NotesEditor")->setPlainText("notes");
    Main::SaveRecord();
    ASSERT_EQ(Main::CurrentMode(), Main::BrowseMode);
    const int64_t saved = LastID("Sessions");
    EXPECT_EQ(ListText(Row(saved), Main::ColTherapists), "Beatrix Lind");

    // A session saved during the run follows a further rename as well.
    RenameInTherapistsWindow("Clara");
    EXPECT_EQ(ListText(Row(saved), Main::ColTherapists), "Clara Lind");
    EXPECT_EQ(ListText(Row(saved), Main::ColTherapistFirst), "Clara");
    EXPECT_EQ(ListText(Row(session), Main::ColTherapists), "Clara Lind");
}

TEST_F(TherapistRenameTest, TheSessionSheetPrintsTheNamesAsStored)
{
    // Renamed behind the main window's back: the list still shows the old name, the sheet not.
    TestSupport::ExecTestSQL("update Therapists set FirstName = 'Dora' where ID = 1");
    TestSupport::ExecTestSQL("update Clients set FirstName = " + Quote(Crypto::Encode("Annika")));
    ASSERT_EQ(Main::CurrentSession()->ID, session);
    ASSERT_TRUE(Main::PrintSessionSheet());
    const QString text =
        TestSupport::CheckedPdfText(output + QStringLiteral("/SessionSheet_ID%1.PDF").arg(session));
    EXPECT_TRUE(text.contains("Dora Lind")) << text.toStdString();
    EXPECT_FALSE(text.contains("Ada")) << text.toStdString();
    EXPECT_TRUE(text.contains("Annika Berg")) << text.toStdString();
}

} // namespace
