// Two copies of the program on one file, each in a process of its own. One archives the sessions
// before the cut-off from its main window's menu: the archive PDF is written, the question is
// answered Yes, and the copy waits before its deletion begins. Meanwhile the other copy, through
// its main window, resets the invoice date of a printed session of the archive (both its fees to
// be billed again), or edits and saves the notes of one. Then the deletion goes on: it deletes
// nothing and says so in plain words, and the other copy's change stands in the file.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "foundation/billed_shares.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/before_statement.h"
#include "support/pdf_check.h"
#include "support/racing_copies.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>

#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "ArchivingRaceCopy.DISABLED_ActOnGo";
// A copy's step: what it does, a colon, the language of its windows.
const char* ArchiveStep = "archive";
const char* ResetStep = "reset";
const char* NotesStep = "notes";
// The day of both copies: the preset cut-off is 2023-06-15.
const QDate Today(2024, 6, 15);
// The sessions of the file, by their dates.
const char* PrintedDay = "2022-03-01";
const char* NotedDay = "2022-05-02";
const char* ArchiveName = "Old.PDF";

class ArchivingRace : public MainWindowTest {
protected:
    // Before the cut-off: a session of Anna and Ben, each share printed on an invoice of its own,
    // one of Ben printed as well, and one of Anna never invoiced; after it, one of Anna.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const int64_t currency = Seed::Lookup("CUR", "EUR").Add();
        const int64_t type = Seed::SessionType("Individual").Add();
        const int64_t anna = Seed::Client("Anna", "Berg").Add();
        const int64_t ben = Seed::Client("Ben", "Cole").Add();
        const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
        const int64_t printed = Seed::Session(PrintedDay, 600, 650, type)
                                    .Client(anna, 9000, 1001)
                                    .Client(ben, 4000, 1002)
                                    .Therapist(tom)
                                    .Notes("Printed notes")
                                    .Invoiced("2022-03-31")
                                    .Add();
        const int64_t alsoPrinted = Seed::Session("2022-04-04", 600, 650, type)
                                        .Client(ben, 4000, 1003)
                                        .Therapist(tom)
                                        .Notes("Also printed")
                                        .Invoiced("2022-04-30")
                                        .Add();
        Seed::Session(NotedDay, 600, 650, type)
            .Client(anna, 8000)
            .Therapist(tom)
            .Notes("Old notes")
            .Add();
        Seed::Session("2024-01-10", 600, 650, type)
            .Client(anna, 8000)
            .Therapist(tom)
            .Notes("Recent")
            .Add();
        const auto invoice = [&](int64_t number, int64_t client, int64_t session, const char* date,
                                 int64_t fee) {
            Seed::Invoice(number, client)
                .Currency(currency)
                .Detail(session, date, type, "Individual", 50, fee)
                .Add();
        };
        invoice(1001, anna, printed, PrintedDay, 9000);
        invoice(1002, ben, printed, PrintedDay, 4000);
        invoice(1003, ben, alsoPrinted, "2022-04-04", 4000);
        // Looked at once, as a start of the program does: the archive's own look then writes
        // nothing, and its deletion's transaction is the first write of its run.
        {
            DBLib::UnitOfWork work({QStringLiteral("Tests"), QStringLiteral("SetUp")});
            ASSERT_TRUE(work.Open());
            ASSERT_TRUE(
                BilledShares::Reconcile(work.Connection(), BilledShares::Reading::EveryShare));
        }
        DBLib::CloseAllDatabases();
    }

    // The race's file: each session with its invoice date, notes and shares' numbers, by date.
    QString Stored(const QString& folder)
    {
        UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
        QStringList sessions;
        const QString ids =
            QueryTestValue("select group_concat(ID) from (select ID from Sessions order by Date)");
        for (const QString& id : ids.split(QLatin1Char(','))) {
            const auto value = [&id](const char* sql) {
                return QueryTestValue(QString::fromLatin1(sql), {DBLib::Value::Text(id)});
            };
            sessions << QStringLiteral("%1 [%2] %3 (%4)")
                            .arg(value("select Date from Sessions where ID = ?"),
                                 value("select ifnull(InvoiceDate, '') from Sessions where ID = ?"),
                                 Crypto::Decode(value("select Notes from Sessions where ID = ?")),
                                 value("select group_concat(ifnull(InvoiceNumber, '-')) from "
                                       "(select InvoiceNumber from SessionClients where "
                                       "SessionID = ? order by ID)"));
        }
        return sessions.join(QStringLiteral("; "));
    }
};

// A change the archive's Yes did not see, each road in English and in German: every session
// stays, the copy that archived says why in plain words, and the other copy's change stands.
TEST_F(ArchivingRace, AChangeBySecondCopyWhileTheQuestionStandsKeepsEverySession)
{
    const QString question =
        QStringLiteral("Confirmation request\nAn archive PDF has been successfully created. About "
                       "to delete the archived session data from the database. "
                       "Continue?\r\n\r\nSessions to be deleted: 3, of which never invoiced: 1. "
                       "A deleted session can no longer be invoiced.");
    const QString told = QStringLiteral(
        "Warning\nNo session was deleted: a second copy of this program running at the same "
        "time (at another workstation, perhaps) changed or deleted sessions of this archive "
        "after it was made, so the archive PDF and the question no longer showed them as they "
        "are stored.\r\n\r\nPlease archive again: the new archive PDF then holds the sessions as "
        "they are now.");
    const QString toldInGerman = QStringLiteral(
        "Warnung\nEs wurde keine Sitzung gelöscht: Eine zweite, gleichzeitig laufende Kopie "
        "dieses Programms (etwa an einem anderen Arbeitsplatz) hat Sitzungen dieses "
        "Archivs geändert oder gelöscht, nachdem es erstellt wurde; das Archiv-PDF und die Frage "
        "zeigten sie also nicht mehr so, wie sie gespeichert sind.\r\n\r\nBitte archivieren Sie "
        "erneut: Das neue Archiv-PDF enthält die Sitzungen dann so, wie sie jetzt sind.");
    const struct {
        const char* road;
        const char* language;
        QString told; // the box of the copy that archived, after its question
        QString stored;
    } races[] = {
        {ResetStep, "EN", told,
         "2022-03-01 [] Printed notes (-,-); 2022-04-04 [2022-04-30] Also printed (1003); "
         "2022-05-02 [] Old notes (-); 2024-01-10 [] Recent (-)"},
        {NotesStep, "EN", told,
         "2022-03-01 [2022-03-31] Printed notes (1001,1002); 2022-04-04 [2022-04-30] Also "
         "printed (1003); 2022-05-02 [] Old notes, seen again (-); 2024-01-10 [] Recent (-)"},
        {ResetStep, "DE", toldInGerman,
         "2022-03-01 [] Printed notes (-,-); 2022-04-04 [2022-04-30] Also printed (1003); "
         "2022-05-02 [] Old notes (-); 2024-01-10 [] Recent (-)"},
        {NotesStep, "DE", toldInGerman,
         "2022-03-01 [2022-03-31] Printed notes (1001,1002); 2022-04-04 [2022-04-30] Also "
         "printed (1003); 2022-05-02 [] Old notes, seen again (-); 2024-01-10 [] Recent (-)"},
    };
    int race = 0;
    for (const auto& r : races) {
        SCOPED_TRACE(std::string(r.road) + " in " + r.language);
        const QString folder = TestSupport::RaceFolder(databaseFile, "archiving", ++race);
        const QString language = QLatin1Char(':') + QLatin1String(r.language);
        const QByteArray archiveStep = (QLatin1String(ArchiveStep) + language).toUtf8();
        const QByteArray changeStep = (QLatin1String(r.road) + language).toUtf8();
        TestSupport::RacingCopy archiving(QLatin1String(CopyTest), folder, archiveStep.constData());
        // Said once the question has been answered Yes, before the deletion begins.
        ASSERT_TRUE(archiving.Said(TestSupport::ReadyMark));
        TestSupport::RacingCopy changing(QLatin1String(CopyTest), folder, changeStep.constData());
        const TestSupport::Told changed = changing.Finish();
        archiving.Go();
        const TestSupport::Told archived = archiving.Finish();

        ASSERT_EQ(archived.boxes.size(), 2u) << TestSupport::Joined(archived.boxes).toStdString();
        if (QLatin1String(r.language) == QLatin1String("EN")) {
            EXPECT_EQ(archived.boxes[0], question);
        }
        EXPECT_EQ(archived.boxes[1], r.told);
        EXPECT_EQ(Stored(folder), r.stored) << TestSupport::Joined(changed.boxes).toStdString();
        // The archive holds the sessions as the question read them: the note saved since is in
        // the file alone.
        const QString archive =
            TestSupport::CheckedPdfText(TestSupport::RaceOutputIn(folder) + ArchiveName);
        EXPECT_TRUE(archive.contains("Printed notes"));
        EXPECT_TRUE(archive.contains("Old notes"));
        EXPECT_FALSE(archive.contains("seen again"));
    }
}

// A copy of the program on the file of its folder, on the test's day, with its main window open.
// Archiving: from the menu, into the folder's output folder, the question answered Yes; the
// deletion waits for go before it begins. The others act at once on an old session of the list:
// a reset of its invoice date, after a Yes; or its notes, edited and saved. No file of its own.
class ArchivingRaceCopy : public MainWindowTest {};

TEST_F(ArchivingRaceCopy, DISABLED_ActOnGo)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    UseDatabaseFile(TestSupport::RaceDatabaseIn(step->folder));
    desktop->clock = QDateTime(Today, QTime(10, 0));
    testUser = "tom";
    settings.Language = step->language;
    Languages::LoadLanguage();
    OpenMainWindow();
    if (step->what == QLatin1String(ArchiveStep)) {
        desktop->answers = {Platform::Answer::Yes};
        const TestSupport::BeforeStatement deletion(
            QStringLiteral("begin immediate transaction"), [this] {
                // The first write of the run: the question has been answered.
                EXPECT_EQ(desktop->boxes.size(), 1u);
                TestSupport::SayMark(TestSupport::ReadyMark);
                TestSupport::AwaitGo();
            });
        TestSupport::WindowDriver archiving{desktop};
        Main::Ui().menuItems.at(Windows::Archiving)->trigger();
        ASSERT_NE(archiving.AttachWindow(Windows::Archiving), nullptr);
        desktop->fileAnswers.push_back(TestSupport::RaceOutputIn(step->folder));
        archiving.Click("FolderButton");
        archiving.Type("FileField", ArchiveName);
        archiving.Click("StartButton");
        EXPECT_TRUE(deletion.Looked());
        EXPECT_EQ(archiving.Status(0),
                  QLatin1Char(' ') + Languages::Language("Archiving", "NothingDeleted"));
        TestSupport::TellBoxes(*desktop, false);
        archiving.Close();
        Process();
        return;
    }
    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    Process();
    const QString day =
        QLatin1String(step->what == QLatin1String(ResetStep) ? PrintedDay : NotedDay);
    int row = -1;
    for (size_t i = 0; i < Main::Sessions().size(); ++i)
        if (Main::Sessions()[i].Date == day)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    SelectListRow(row);
    if (step->what == QLatin1String(ResetStep)) {
        desktop->answers = {Platform::Answer::Yes};
        QTreeView* list = Main::Ui().SessionList;
        QTest::mouseDClick(list->viewport(), Qt::RightButton, {},
                           list->visualRect(Main::Ui().SessionModel->index(row, 0)).center());
        Process();
        ASSERT_EQ(desktop->boxes.size(), 2u);
        // Its question names both fees, to be billed again.
        EXPECT_TRUE(desktop->boxes[0].text.contains("1001: Anna Berg"));
        EXPECT_TRUE(desktop->boxes[0].text.contains("1002: Ben Cole"));
    } else {
        // The form shows the session chosen in the list.
        Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
        Process();
        ASSERT_EQ(Main::CurrentSession()->Date, day);
        QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
        Process();
        auto* notes = Find<QTextEdit>("NotesEditor");
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes, ", seen again");
        QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
        Process();
        EXPECT_EQ(Find<QLabel>("StatusField0")->text(),
                  QLatin1Char(' ') + Languages::Language("Shared", "RecordUpdated"));
    }
    TestSupport::TellBoxes(*desktop, false);
}

} // namespace
} // namespace MainWindowTesting
