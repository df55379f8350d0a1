// The archiving window on the offscreen platform over a real database: the archive PDF first,
// then, after the question, the deletion of exactly the archived sessions.
#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "maintenance/archive_sessions.h"
#include "maintenance/form_archiving.h"
#include "platform/durable_files.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/failing_disk.h"
#include "support/file_bytes.h"
#include "support/pdf_check.h"
#include "support/seed.h"
#include "support/sync_log.h"
#include "support/window_driver.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

using namespace TestSupport;
using namespace TestSupport::Seed;

namespace {

// The day of every test: the preset cut-off is one calendar year back, 2023-06-15.
const QDate Today(2024, 6, 15);

class ArchivingWindow : public DatabaseTest {
protected:
    WindowDriver driver{desktop};
    QString folder;
    int64_t type = 0, anna = 0, ben = 0, tom = 0, currency = 0;
    // Before the cut-off (old is invoiced), on it, after it, and one before it without a
    // therapist, which the archive cannot list.
    int64_t old = 0, dayBefore = 0, onCutOff = 0, recent = 0, orphan = 0;
    int sessionsChanged = 0;
    QWidget mainStandIn;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        desktop->clock = QDateTime(Today, QTime(9, 30));
        static int count = 0;
        folder = MakeFolder(QStringLiteral("archives%1").arg(++count));
        settings.DataFontSize = 10;
        type = SessionType("Individual").Add();
        currency = Lookup("CUR", "EUR").Add();
        anna = Client("Anna", "Berg").Add();
        ben = Client("Ben", "Cole").Add();
        tom = Therapist("Tom", "Grau").Add();
        old = Session("2022-03-01", 600, 650, type)
                  .Client(anna, 9000, 1001)
                  .Client(ben, 100)
                  .Therapist(tom)
                  .Notes("Old notes")
                  .Invoiced("2022-03-31")
                  .Add();
        dayBefore = Session("2023-06-14", 540, 590, type)
                        .Client(ben, 8000)
                        .Therapist(tom)
                        .Notes("Day before notes")
                        .Add();
        onCutOff = Session("2023-06-15", 540, 590, type)
                       .Client(anna, 8000)
                       .Therapist(tom)
                       .Notes("Cut-off day notes")
                       .Add();
        recent = Session("2024-01-10", 540, 590, type)
                     .Client(anna, 8000)
                     .Therapist(tom)
                     .Notes("Recent notes")
                     .Add();
        orphan = Session("2021-01-01", 540, 590, type).Client(anna, 8000).Notes("Orphan").Add();
        Invoice(1001, anna)
            .Currency(currency)
            .Detail(old, "2022-03-01", type, "Individual", 50, 9000)
            .Add();
        // Stands in for the main window, so that the session event has a receiver.
        Windows::Register(Windows::Main, &mainStandIn);
        EventLoop::SetRoutes(
            {{EventLoop::EventSessionsChanged, Windows::Main, [this] { ++sessionsChanged; }}});
    }
    void TearDown() override
    {
        if (QWidget* window = Windows::Find(Windows::Archiving))
            delete window;
        Windows::Unregister(Windows::Main);
        EventLoop::SetRoutes({});
        DatabaseTest::TearDown();
    }
    void Open()
    {
        Archiving::OpenForm_Archiving();
        ASSERT_NE(driver.AttachWindow(Windows::Archiving), nullptr);
    }
    // Chooses the folder and names the file; the cut-off stays at its preset.
    void Destination(const QString& chosenFolder, const QString& file)
    {
        desktop->fileAnswers.push_back(chosenFolder);
        driver.Click("FolderButton");
        driver.Type("FileField", file);
    }
    void Run(Platform::Answer answer)
    {
        driver.Answer(answer);
        driver.Click("StartButton");
    }
    // Archives into the folder, the sessions kept, and expects the archive whole beside only
    // what the folder held that was not the program's.
    void ArchiveBesideOnly(QStringList kept)
    {
        Open();
        Destination(folder + "/", "Archive.PDF");
        Run(Platform::Answer::No);
        EXPECT_EQ(QpdfCheck(File("Archive.PDF")), 0);
        kept << "Archive.PDF";
        kept.sort();
        EXPECT_EQ(FolderEntries(folder), kept);
    }
    void CloseAndDeliver()
    {
        driver.Close();
        QCoreApplication::processEvents();
    }
    static bool SessionExists(int64_t id)
    {
        return QueryTestValue("select count(*) from Sessions where ID = ?",
                              {DBLib::Value::Integer(id)}) == "1";
    }
    static QString Rows(const QString& table, int64_t session)
    {
        return QueryTestValue("select count(*) from " + table + " where SessionID = ?",
                              {DBLib::Value::Integer(session)});
    }
    // Everything archiving may not touch when it deletes nothing.
    static QString Everything()
    {
        QString all;
        for (const char* table : {"Sessions", "SessionClients", "SessionTherapists",
                                  "InvoiceHeaders", "InvoiceDetails"})
            all += TableSnapshot(QString::fromLatin1(table));
        return all;
    }
    QString File(const QString& name) const { return QDir(folder).filePath(name); }
    // The look at the shares' numbers done once, so that the question's look writes nothing and
    // the deletion's transaction is the first write of a run.
    static void LookAtTheShares()
    {
        DBLib::UnitOfWork work({QStringLiteral("Tests"), QStringLiteral("LookAtTheShares")});
        ASSERT_TRUE(work.Open());
        ASSERT_TRUE(BilledShares::Reconcile(work.Connection(), BilledShares::Reading::EveryShare));
    }
};

TEST_F(ArchivingWindow, ArchivesThenDeletesExactlyTheSessionsBeforeTheCutOff)
{
    const QString invoices = TableSnapshot("InvoiceHeaders") + TableSnapshot("InvoiceDetails");
    Open();
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(driver.Find<QDateEdit>("CutOffDate")->date(), QDate(2023, 6, 15));
    Destination(folder + "/", "old sessions.Pdf");
    Run(Platform::Answer::Yes);

    EXPECT_EQ(driver.Status(0), " Archiving completed successfully");
    const auto questions = driver.Boxes("Confirmation request");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttons, Platform::Buttons::YesNo);
    EXPECT_TRUE(questions[0].text.startsWith("An archive PDF has been successfully created."));

    // The two sessions before the cut-off are gone with their rows; the rest stays, the
    // session the archive could not list among them.
    for (int64_t gone : {old, dayBefore}) {
        EXPECT_FALSE(SessionExists(gone));
        EXPECT_EQ(Rows("SessionClients", gone), "0");
        EXPECT_EQ(Rows("SessionTherapists", gone), "0");
    }
    for (int64_t kept : {onCutOff, recent, orphan}) {
        EXPECT_TRUE(SessionExists(kept));
        EXPECT_EQ(Rows("SessionClients", kept), "1");
    }
    EXPECT_EQ(Rows("SessionTherapists", onCutOff), "1");
    EXPECT_EQ(TableSnapshot("InvoiceHeaders") + TableSnapshot("InvoiceDetails"), invoices);

    // The archive: the cut-off line and one page per archived session, in date order.
    const QString pdf = File("old sessions.Pdf");
    if (!qEnvironmentVariable("TANDREVO_SHOTS").isEmpty())
        QFile::copy(pdf, QDir(qEnvironmentVariable("TANDREVO_SHOTS")).filePath("archive.pdf"));
    const QString text = CheckedPdfText(pdf);
    EXPECT_EQ(PdfInfo(pdf).value("Pages"), "2");
    EXPECT_TRUE(text.contains("Cutoff date: 2023-06-15"));
    EXPECT_TRUE(text.contains("Archive Report"));
    const QString first = PdfText(pdf, 1, 1), second = PdfText(pdf, 2, 2);
    EXPECT_TRUE(first.contains("Old notes"));
    EXPECT_TRUE(first.contains("Anna Berg, Ben Cole"));
    EXPECT_TRUE(first.contains("Tom Grau"));
    EXPECT_TRUE(second.contains("Day before notes"));
    for (const char* absent : {"Cut-off day notes", "Recent notes", "Orphan"})
        EXPECT_FALSE(text.contains(absent)) << absent;

    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 1);
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(ArchivingWindow, TheArchiveIsOnTheDiskBeforeTheSessionsAreDeleted)
{
    Open();
    Destination(folder, "archive.PDF");
    ClearSyncedPaths();
    Run(Platform::Answer::Yes);
    ASSERT_EQ(driver.Status(0), " Archiving completed successfully");
    ASSERT_FALSE(SessionExists(old));

    // The archive's bytes (under its temporary name), then its folder with the rename, and only
    // then the database's deletion.
    const QStringList synced = SyncedPaths();
    const qsizetype pdf = synced.indexOf(QRegularExpression(
        QRegularExpression::escape(folder + "/.archive.PDF.part-") + "[A-Za-z0-9]{6}"));
    const qsizetype pdfFolder = synced.indexOf(folder);
    const qsizetype deletion = synced.indexOf(
        QRegularExpression("^" + QRegularExpression::escape(databaseFile) + "(-journal)?$"));
    ASSERT_GE(pdf, 0) << synced.join('\n');
    ASSERT_GT(pdfFolder, pdf) << synced.join('\n');
    ASSERT_GE(deletion, 0) << synced.join('\n');
    EXPECT_GT(deletion, pdfFolder) << synced.join('\n');
}

TEST_F(ArchivingWindow, DecliningTheDeletionKeepsDatabaseAndFile)
{
    const QString before = Everything();
    Open();
    Destination(folder + "/", "Archive.PDF");
    Run(Platform::Answer::No);
    EXPECT_EQ(driver.Status(0), " User aborted archiving operation.");
    EXPECT_EQ(Everything(), before);
    EXPECT_GT(QFileInfo(File("Archive.PDF")).size(), 0);
    EXPECT_EQ(QpdfCheck(File("Archive.PDF")), 0);
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 0);
}

TEST_F(ArchivingWindow, ARunRemovesThePartFilesAKilledRunOfItsFileLeftAndNoLookAlike)
{
    const QStringList leftovers = {".Archive.PDF.Ab12Cd", ".Archive.PDF.x9Y8z7"};
    const QStringList lookAlikes = {
        ".Archive.PDF.Ab12C",   ".Archive.pdf.Ab12Cd",         ".Archive.PDF.Ab-2Cd",
        "Archive.PDF.Ab12Cd",   ".Archive.PDF.Ab12Cd-journal", ".Archive.PDF.Ab12Cd.x",
        ".Archive2.PDF.Ab12Cd", ".Invoice_7.PDF.Ab12Cd",       ".My Archive.PDF.Ab12Cd"};
    for (const QString& name : leftovers + lookAlikes)
        WriteBytes(File(name), "%PDF-1.3\n");
    QDir(folder).mkdir(QStringLiteral(".Archive.PDF.Zz99Zz"));
    ArchiveBesideOnly(lookAlikes + QStringList{".Archive.PDF.Zz99Zz"});
}

// An archive killed under the name suggested on an earlier day, in either language, is a whole
// archive of clinical notes: the next run removes it, whatever it names its own file.
TEST_F(ArchivingWindow, ARunRemovesThePartFilesOfSuggestedNamesOfAnyDayOrLanguage)
{
    const QStringList leftovers = {".Tandrevo_Archive_2024-06-14.PDF.Ab12Cd",
                                   ".Tandrevo_Archiv_2023-01-31.PDF.x9Y8z7"};
    const QStringList lookAlikes = {
        ".Tandrevo_Archive_2024-02-30.PDF.Ab12Cd",    ".Tandrevo_Archive_2024-6-14.PDF.Ab12Cd",
        ".Tandrevo_Archive_latest.PDF.Ab12Cd",        ".Tandrevo_Archive_2024-06-14.pdf.Ab12Cd",
        ".My Tandrevo_Archive_2024-06-14.PDF.Ab12Cd", "Tandrevo_Archive_2024-06-14.PDF.Ab12Cd",
        ".Tandrevo_Archive_2024-06-14.PDF.Ab12C",     ".Tandrevo_Archive_2024-06-14.PDF",
        ".Tandrevo_Backup_2024-06-14.PDF.Ab12Cd"};
    for (const QString& name : leftovers + lookAlikes)
        WriteBytes(File(name), "%PDF-1.3\n");
    ArchiveBesideOnly(lookAlikes);
}

TEST_F(ArchivingWindow, AFailureInTheDeletionDeletesNothing)
{
    // The second archived session cannot go: the first one's rows must come back too.
    ExecTestSQL(QStringLiteral("create trigger Refuse before delete on Sessions when old.ID = %1 "
                               "begin select raise(abort, 'injected failure'); end")
                    .arg(dayBefore));
    const QString before = Everything();
    Open();
    Destination(folder + "/", "Archive.PDF");
    Run(Platform::Answer::Yes);
    EXPECT_EQ(driver.Status(0), " Archiving failed");
    EXPECT_EQ(Everything(), before);
    EXPECT_FALSE(driver.Boxes("Database error").empty());
    EXPECT_GT(QFileInfo(File("Archive.PDF")).size(), 0);
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 0);
}

// A second copy of the program changes the file after the question was answered Yes, before the
// deletion takes the write lock. A change of an archived session that the archive PDF or the
// question read (its entries, notes, invoice date, people, fees, shares' numbers), or its
// deletion, leaves every session in the file and says so; a change of who wrote it and when
// alone, or of a session the archive does not hold, is none, and the archive deletes as ever.
TEST_F(ArchivingWindow, ASessionChangedAfterTheQuestionKeepsEverySessionInTheFile)
{
    struct Case {
        const char* what;
        std::function<QString()> change; // the SQL of the other copy's change
        bool deleted;
    };
    const auto session = [](int64_t id) { return QString::number(id); };
    const Case cases[] = {
        {"notes edited",
         [&] {
             return QStringLiteral("update Sessions set Notes = '%1' where ID = %2")
                 .arg(Crypto::Encode("Old notes, and a new line"), session(old));
         },
         false},
        {"invoice date reset",
         [&] {
             return QStringLiteral("update Sessions set InvoiceDate = '' where ID = %1; update "
                                   "SessionClients set InvoiceNumber = NULL where SessionID = %1")
                 .arg(session(old));
         },
         false},
        {"invoiced",
         [&] {
             return QStringLiteral("update Sessions set InvoiceDate = '2024-06-15' where ID = %1")
                 .arg(session(dayBefore));
         },
         false},
        {"start moved",
         [&] {
             return QStringLiteral("update Sessions set StartMinutes = 545 where ID = %1")
                 .arg(session(dayBefore));
         },
         false},
        {"fee changed",
         [&] {
             return QStringLiteral("update SessionClients set FeeCents = 200 where SessionID = "
                                   "%1 and ClientID = %2")
                 .arg(session(old), session(ben));
         },
         false},
        {"client swapped",
         [&] {
             return QStringLiteral("update SessionClients set ClientID = %1 where SessionID = %2")
                 .arg(session(anna), session(dayBefore));
         },
         false},
        {"therapist added",
         [&] {
             const int64_t eva = Therapist("Eva", "Horn").Add();
             return QStringLiteral("insert into SessionTherapists (SessionID, TherapistID) "
                                   "values (%1, %2)")
                 .arg(session(dayBefore), session(eva));
         },
         false},
        {"open share printed",
         [&] {
             Invoice(1002, ben)
                 .Currency(currency)
                 .Detail(old, "2022-03-01", type, "Individual", 50, 100)
                 .Add();
             return QStringLiteral("update SessionClients set InvoiceNumber = 1002 where "
                                   "SessionID = %1 and ClientID = %2")
                 .arg(session(old), session(ben));
         },
         false},
        {"session deleted",
         [&] {
             return QStringLiteral("delete from SessionClients where SessionID = %1; delete from "
                                   "SessionTherapists where SessionID = %1; delete from Sessions "
                                   "where ID = %1")
                 .arg(session(dayBefore));
         },
         false},
        {"saved again unchanged",
         [&] {
             return QStringLiteral("update Sessions set Modified_By = 'other', Modified_On = "
                                   "'2024-06-15 09:31:00' where ID = %1")
                 .arg(session(old));
         },
         true},
        {"a session after the cut-off edited",
         [&] {
             return QStringLiteral("update Sessions set Notes = '%1' where ID = %2")
                 .arg(Crypto::Encode("Recent, edited"), session(recent));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        sessionsChanged = 0;
        LookAtTheShares();
        desktop->boxes.clear();
        Open();
        Destination(folder + "/", "Archive.PDF");
        QString changed;
        {
            // The other copy writes once the question has been answered, before the deletion
            // takes the lock: the Yes stands on what the file held before.
            const BeforeStatement meanwhile(QStringLiteral("begin immediate transaction"), [&] {
                EXPECT_EQ(driver.Boxes("Confirmation request").size(), 1u);
                ExecTestSQL(c.change());
                changed = Everything();
            });
            Run(Platform::Answer::Yes);
            ASSERT_TRUE(meanwhile.Looked());
        }
        const QString archive = CheckedPdfText(File("Archive.PDF"));
        EXPECT_TRUE(archive.contains("Old notes"));
        EXPECT_TRUE(archive.contains("Day before notes"));
        if (c.deleted) {
            EXPECT_EQ(driver.Status(0), " Archiving completed successfully");
            EXPECT_EQ(desktop->boxes.size(), 1u);
            EXPECT_FALSE(SessionExists(old));
            EXPECT_FALSE(SessionExists(dayBefore));
            EXPECT_TRUE(SessionExists(recent));
            CloseAndDeliver();
            EXPECT_EQ(sessionsChanged, 1);
            continue;
        }
        EXPECT_EQ(driver.Status(0), " Archive written, no session deleted.");
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[1].title, "Warning");
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[1].text,
                  "No session was deleted: a second copy of this program running at the same "
                  "time (at another workstation, perhaps) changed or deleted sessions of this "
                  "archive after it was made, so the archive PDF and the question no longer "
                  "showed them as they are stored.\r\n\r\nPlease archive again: the new "
                  "archive PDF then holds the sessions as they are now.");
        EXPECT_EQ(Everything(), changed);
        CloseAndDeliver();
        EXPECT_EQ(sessionsChanged, 0);
    }
}

// A number the question's own look mends (a share another program printed since this one last
// looked) is read as the question read it: no change, and the archive deletes.
TEST_F(ArchivingWindow, ANumberTheQuestionsLookMendsIsNoChange)
{
    LookAtTheShares();
    Invoice(1002, ben)
        .Currency(currency)
        .Detail(old, "2022-03-01", type, "Individual", 50, 100)
        .Add();
    Open();
    Destination(folder + "/", "Archive.PDF");
    Run(Platform::Answer::Yes);
    ASSERT_EQ(driver.Boxes("Confirmation request").size(), 1u);
    EXPECT_TRUE(driver.Boxes("Confirmation request")[0].text.endsWith(
        "Sessions to be deleted: 2, of which never invoiced: 1. A deleted session can no longer "
        "be invoiced."));
    EXPECT_EQ(driver.Status(0), " Archiving completed successfully");
    EXPECT_FALSE(SessionExists(old));
    EXPECT_FALSE(SessionExists(dayBefore));
}

// A second copy of the program keeps the file past the busy timeout when the deletion would
// begin or commit: no fault of the file. Nothing is deleted, a box says so in plain words (no
// database box), and once the file is free the archive deletes.
TEST_F(ArchivingWindow, AFileKeptBusyDeletesNothingAndSaysSoInPlainWords)
{
    const struct {
        const char* what;
        const char* held; // the other copy's transaction
        const char* language;
        const char* title;
        QString told;
        QString status;
    } cases[] = {
        {"writing", "begin immediate", "EN", "Warning",
         "No session was deleted: a second copy of this program running at the same time (at "
         "another workstation, perhaps), or another program, kept the database busy for too "
         "long. The archive PDF has been written; the sessions are still in the "
         "database.\r\n\r\nPlease archive again in a moment.",
         " Archive written, no session deleted."},
        {"reading", "begin; select count(*) from Sessions", "DE", "Warnung",
         "Es wurde keine Sitzung gelöscht: Eine zweite, gleichzeitig laufende Kopie dieses "
         "Programms (etwa an einem anderen Arbeitsplatz) oder ein anderes Programm hat die "
         "Datenbank zu lange belegt. Das Archiv-PDF wurde geschrieben; die Sitzungen sind "
         "weiterhin in der Datenbank.\r\n\r\nBitte archivieren Sie gleich noch einmal.",
         " Archiv geschrieben, keine Sitzung gelöscht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        settings.Language = c.language;
        Languages::LoadLanguage();
        LookAtTheShares();
        const QString before = Everything();
        desktop->boxes.clear();
        Open();
        Destination(folder + "/", "Archive.PDF");
        DBLib::SetBusyTimeout(50);
        {
            HeldTransaction other(databaseFile, c.held);
            ASSERT_TRUE(other.IsHeld());
            Run(Platform::Answer::Yes);
        }
        DBLib::SetBusyTimeout(20000);
        EXPECT_EQ(driver.Status(0), c.status);
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[1].title, c.title);
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[1].text, c.told);
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(QpdfCheck(File("Archive.PDF")), 0);

        desktop->boxes.clear();
        Run(Platform::Answer::Yes);
        EXPECT_EQ(desktop->boxes.size(), 1u);
        EXPECT_FALSE(SessionExists(old));
        EXPECT_FALSE(SessionExists(dayBefore));
        driver.Close();
        settings.Language = "EN";
        Languages::LoadLanguage();
    }
}

// An archive that cannot be written says where and why in a box, and keeps every session: "No
// records archived." is for a run that finds nothing to archive.
TEST_F(ArchivingWindow, AnArchiveThatCannotBeWrittenOffersNoDeletion)
{
    struct Case {
        const char* name;
        QString chosen;
        int createError; // the disk's answer to making a file there, and to writing into it
        int writeError;
        QString reason;
    };
    const Case cases[] = {
        {"a folder that is not there", folder + "/missing", 0, 0,
         "The folder does not exist - was a drive or USB stick removed?"},
        {"a full disk", folder, 0, ENOSPC, "The disk is full."},
        {"a read-only disk", folder, EROFS, 0, "The disk is read-only."},
        {"no right to write", folder, EACCES, 0, "No permission to write to this folder."},
    };
    const QString before = Everything();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->boxes.clear();
        Destination(c.chosen + "/", "Archive.PDF");
        {
            const FailingFolder disk(folder, c.createError, c.writeError);
            Run(Platform::Answer::Yes);
        }
        EXPECT_EQ(driver.Status(0), " Archiving failed");
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, "Warning");
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text,
                  "The archive could not be written to this folder - no session was deleted:\r\n" +
                      c.chosen + "\r\n\r\n" + c.reason);
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(FolderEntries(folder), QStringList{});
    }
    driver.Close();

    settings.Language = "DE";
    Languages::LoadLanguage();
    desktop->boxes.clear();
    Open();
    Destination(folder + "/", "Archiv.PDF");
    {
        const FailingFolder full(folder, 0, ENOSPC);
        Run(Platform::Answer::Yes);
    }
    EXPECT_EQ(driver.Status(0), " Archivierung fehlgeschlagen");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warnung");
    EXPECT_EQ(desktop->boxes[0].text,
              "Das Archiv konnte nicht in dieses Verzeichnis geschrieben werden - keine Sitzung "
              "wurde gelöscht:\r\n" +
                  folder + "\r\n\r\nDer Datenträger ist voll.");
    EXPECT_EQ(Everything(), before);
    EXPECT_EQ(FolderEntries(folder), QStringList{});
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 0);
}

// Once deleted, a session that was never invoiced can no longer be: the question says how many
// of them there are.
// The old session's first share is billed, its second (1.00) is not: it counts as not wholly
// invoiced, for the deletion would leave it unbilled for good, and the count names whose share
// in the practice's wording. A share a program that records no shares billed counts as billed.
TEST_F(ArchivingWindow, TheQuestionSaysHowManyOfTheSessionsWereNeverOrNotWhollyInvoiced)
{
    struct Case {
        const char* language;
        int64_t clientNaming; // the clients' wording or the patients'
        bool billedElsewhere; // the open share and the day before, by such a program
        QString counts;
    };
    const Case cases[] = {
        {"EN", 1, false,
         "Sessions to be deleted: 2, of which never invoiced: 1, and not wholly invoiced (a "
         "client's share that no invoice bills): 1. A deleted session can no longer be "
         "invoiced."},
        {"EN", 0, false,
         "Sessions to be deleted: 2, of which never invoiced: 1, and not wholly invoiced (a "
         "patient's share that no invoice bills): 1. A deleted session can no longer be "
         "invoiced."},
        {"DE", 1, false,
         "Zu löschende Sitzungen: 2, davon nie abgerechnet: 1, davon nur teilweise abgerechnet "
         "(die Gebühr eines Klienten steht auf keiner Rechnung): 1. Eine gelöschte Sitzung kann "
         "nicht mehr abgerechnet werden."},
        {"DE", 0, false,
         "Zu löschende Sitzungen: 2, davon nie abgerechnet: 1, davon nur teilweise abgerechnet "
         "(die Gebühr eines Patienten steht auf keiner Rechnung): 1. Eine gelöschte Sitzung kann "
         "nicht mehr abgerechnet werden."},
        {"EN", 0, true, "Sessions to be deleted: 2, of which never invoiced: 0."},
    };
    const QString before = Everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clientNaming ? " clients" : " patients"));
        if (c.billedElsewhere) {
            Invoice(1002, ben)
                .Currency(currency)
                .Detail(old, "2022-03-01", type, "Individual", 50, 100)
                .Add();
            Invoice(1003, ben)
                .Currency(currency)
                .Detail(dayBefore, "2023-06-14", type, "Individual", 50, 8000)
                .Add();
            ExecTestSQL(
                QStringLiteral("update Sessions set InvoiceDate = '2023-07-01' where ID = %1")
                    .arg(dayBefore));
        }
        settings.Language = c.language;
        settings.UseClientNaming = c.clientNaming;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open();
        Destination(folder + "/", "Archive.PDF");
        Run(Platform::Answer::No);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
        EXPECT_EQ(desktop->boxes[0].text,
                  Languages::Language("Archiving", "DeleteWarning") + "\r\n\r\n" + c.counts);
        if (!c.billedElsewhere) {
            EXPECT_EQ(Everything(), before);
        }
        driver.Close();
    }
    EXPECT_TRUE(SessionExists(old));
    EXPECT_TRUE(SessionExists(dayBefore));
    EXPECT_EQ(QueryTestValue("select group_concat(InvoiceNumber) from (select InvoiceNumber "
                             "from SessionClients where SessionID in (?, ?) order by ID)",
                             {DBLib::Value::Integer(old), DBLib::Value::Integer(dayBefore)}),
              "1001,1002,1003");
}

// A writer killed part way, in this folder, for whatever file (an invoice printed there, a backup
// made there): the archive's run takes what it left. The user's files stay.
TEST_F(ArchivingWindow, ARunRemovesWhatAnyWriterKilledInItsFolderLeft)
{
    const QStringList targets = {"Invoice_7.PDF", "copy.DB3", "Tandrevo_Archive_2024-06-14.PDF"};
    for (const QString& target : targets) {
        std::filesystem::path made;
        const int fd =
            Platform::CreateFileBeside(QFile::encodeName(File(target)).toStdString(), made);
        ASSERT_GE(fd, 0);
        ::close(fd);
        WriteBytes(QFile::decodeName(made.c_str()) + "-journal", "journal");
    }
    const QStringList lookAlikes = {".Invoice_7.PDF.part-Ab12C", "copy.DB3.part-Ab12Cd",
                                    ".copy.DB3.part-Ab12Cd.old"};
    for (const QString& name : lookAlikes)
        WriteBytes(File(name), "the user's");
    ArchiveBesideOnly(lookAlikes);
}

TEST_F(ArchivingWindow, AnArchiveThatCannotNameTheClientsDeletesNothing)
{
    const QString before = Everything();
    Open();
    Destination(folder + "/", "Archive.PDF");
    {
        // The query of a session's client names fails while the sessions themselves load.
        UnreadableColumn unreadable("Clients", "FirstName");
        Run(Platform::Answer::Yes);
    }
    EXPECT_EQ(driver.Status(0), " No records archived.");
    EXPECT_TRUE(driver.Boxes("Confirmation request").empty());
    const auto errors = driver.Boxes("Database error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains("Error loading session data.")) << errors[0].text;
    EXPECT_FALSE(QFileInfo::exists(File("Archive.PDF")));
    EXPECT_EQ(Everything(), before);
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 0);
}

TEST_F(ArchivingWindow, SessionsTheArchiveCannotShowInFullStayInTheDatabase)
{
    // The archive's fonts hold Western European letters only: a client's name and a note with
    // others would reach the archive with those letters replaced.
    const int64_t ayse = Client(QString::fromUtf8("Ayşe"), QString::fromUtf8("Yılmaz")).Add();
    const int64_t named = Session("2022-05-05", 600, 650, type)
                              .Client(ayse, 8000)
                              .Therapist(tom)
                              .Notes("Named")
                              .Add();
    const int64_t noted = Session("2022-06-06", 600, 650, type)
                              .Client(ben, 8000)
                              .Therapist(tom)
                              .Notes(QString::fromUtf8("Moved to Łódź"))
                              .Add();
    Open();
    Destination(folder + "/", "Archive.PDF");
    Run(Platform::Answer::Yes);

    const auto notices = driver.Boxes("Information");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Sessions whose texts hold characters that the archive PDF cannot "
                               "show are left out of the archive and stay in the database.");
    EXPECT_EQ(driver.Status(0), " Archiving completed successfully");
    for (int64_t kept : {named, noted, onCutOff, recent, orphan})
        EXPECT_TRUE(SessionExists(kept)) << kept;
    EXPECT_EQ(Rows("SessionClients", named), "1");
    EXPECT_EQ(Rows("SessionTherapists", noted), "1");
    for (int64_t gone : {old, dayBefore})
        EXPECT_FALSE(SessionExists(gone)) << gone;
    const QString text = CheckedPdfText(File("Archive.PDF"));
    EXPECT_EQ(PdfInfo(File("Archive.PDF")).value("Pages"), "2");
    for (const char* absent : {"Named", "Moved to", "Y?lmaz"})
        EXPECT_FALSE(text.contains(absent)) << absent;
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 1);

    // When every session before the cut-off is such a one, nothing is archived.
    desktop->boxes.clear();
    Open();
    Destination(folder + "/", "Second.PDF");
    Run(Platform::Answer::Yes);
    const auto boxes = driver.Boxes("Information");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, notices[0].text);
    EXPECT_EQ(boxes[1].text, "No matching records found for archiving.");
    EXPECT_EQ(driver.Status(0), " No records archived.");
    EXPECT_FALSE(QFileInfo::exists(File("Second.PDF")));
    EXPECT_TRUE(SessionExists(named));
    EXPECT_TRUE(SessionExists(noted));
}

TEST_F(ArchivingWindow, NoSessionBeforeTheCutOffWritesNoFile)
{
    Open();
    Destination(folder + "/", "Archive.PDF");
    driver.Find<QDateEdit>("CutOffDate")->setDate(QDate(2020, 1, 1));
    Run(Platform::Answer::Yes);
    const auto boxes = driver.Boxes("Information");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No matching records found for archiving.");
    EXPECT_EQ(driver.Status(0), " No records archived.");
    EXPECT_FALSE(QFileInfo::exists(File("Archive.PDF")));
}

TEST_F(ArchivingWindow, OnceARunDeletedSessionsClosingRefreshesTheSessionList)
{
    Open();
    Destination(folder + "/", "First.PDF");
    Run(Platform::Answer::Yes);
    ASSERT_EQ(driver.Status(0), " Archiving completed successfully");
    // A second run finds nothing left to archive.
    driver.Type("FileField", "Second.PDF");
    Run(Platform::Answer::Yes);
    EXPECT_EQ(driver.Status(0), " No records archived.");
    EXPECT_EQ(sessionsChanged, 0); // only at closing
    CloseAndDeliver();
    EXPECT_EQ(sessionsChanged, 1);
}

TEST_F(ArchivingWindow, InputIsCheckedInOrderBeforeAnythingIsLoaded)
{
    const QDate preset(2023, 6, 15);
    struct Case {
        const char* folder;
        const char* file;
        QDate cutOff;
        Archiving::InputProblem expected;
    };
    const Case cases[] = {
        {"", "a.PDF", preset, Archiving::InputProblem::MissingData},
        {"/tmp/", "", preset, Archiving::InputProblem::MissingData},
        {"/tmp/", "a:b.PDF", preset, Archiving::InputProblem::InvalidChars},
        {"/tmp/", "a\tb.PDF", preset, Archiving::InputProblem::InvalidChars},
        {"/tmp/", "a.pdfx", preset, Archiving::InputProblem::WrongExtension},
        {"/tmp/", "archive", preset, Archiving::InputProblem::WrongExtension},
        {"/tmp/", "a.pdf", preset.addDays(1), Archiving::InputProblem::DateTooEarly},
        {"/tmp/", "a.pdf", preset, Archiving::InputProblem::None},
        {"/tmp/", "a.PdF", preset.addYears(-3), Archiving::InputProblem::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Archiving::CheckInput(c.folder, c.file, c.cutOff, Today), c.expected)
            << c.folder << " " << c.file << " " << c.cutOff.toString().toStdString();
    // One calendar year back, by days, whatever the hour; 29 February becomes 28 February.
    EXPECT_EQ(Archiving::LatestCutOff(QDate(2024, 2, 29)), QDate(2023, 2, 28));
    EXPECT_EQ(Archiving::LatestCutOff(Today), preset);

    // The window shows the first failing check and loads nothing.
    const QString before = Everything();
    Open();
    Destination(folder + "/", "Archive.PDF");
    driver.Find<QDateEdit>("CutOffDate")->setDate(preset.addDays(1));
    driver.Click("StartButton");
    const auto boxes = driver.Boxes("Invalid entry/selection");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cutoff date must be at least one full year in the past");
    EXPECT_EQ(boxes[0].icon, Platform::Icon::Information);
    EXPECT_EQ(driver.Status(0), " ...");
    EXPECT_FALSE(QFileInfo::exists(File("Archive.PDF")));
    EXPECT_EQ(Everything(), before);
}

TEST_F(ArchivingWindow, ShowsItsTextsAndSuggestsANameInBothLanguages)
{
    settings.SuggestFilenames = 1;
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), "Archiving");
    EXPECT_EQ(driver.Text("FileField"), "Tandrevo_Archive_2024-06-15.PDF");
    EXPECT_EQ(driver.Text("ExtensionLabel"), "Mandatory extension: .PDF");
    EXPECT_EQ(driver.Text("CutOffLabel"), "Cutoff date");
    driver.Shot("archiving_en");
    driver.Close();

    settings.Language = "DE";
    Languages::LoadLanguage();
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), "Archivieren");
    EXPECT_EQ(driver.Text("FileField"), "Tandrevo_Archiv_2024-06-15.PDF");
    EXPECT_EQ(driver.Text("TitleLabel"), "Archiv-Zielordner");
    EXPECT_EQ(driver.Text("CutOffLabel"), "Abgrenzungsdatum");
    driver.Shot("archiving_de");
}

} // namespace
