#pragma once

// The main window on a real test database, opened as the start-up opens it.

#include "support/database.h"
#include "support/seed.h"
#include "support/window_driver.h"

#include "foundation/crypto.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "invoicing/form_invoicing.h"
#include "main/event_routes.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_main_startup.h"
#include "maintenance/backup_copy.h"
#include "maintenance/form_restore.h"
#include "support/racing_copies.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace MainWindowTesting {

namespace Seed = TestSupport::Seed;

class MainWindowTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        TestSupport::DatabaseTest::SetUp();
        EventLoop::SetRoutes(Main::EventRoutes());
        // As the wiring has it: a write that met a replaced file has the windows read it again.
        Upward::InstallFileReplaced([] { EventLoop::Post(EventLoop::EventSessionsChanged); });
        Images::Load();
        settings.UseClientNaming = 1;
        settings.DefaultDuration = 60;
    }
    void TearDown() override
    {
        if (QMainWindow* window = Main::Ui().window)
            delete window;
        CloseOpenedWindows();        // the pickers and windows the test opened from the main window
        Main::TherapistList.clear(); // goes with the main window, as at closing
        Upward::InstallFileReplaced({});
        TestSupport::DatabaseTest::TearDown();
    }

    // Prints into a fresh folder of its own (named after the test, numbered), on 10 May 2024.
    QString PrintIntoAFreshFolder(const QString& name)
    {
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        static int counter = 0;
        const QString folder = TestSupport::MakeFolder(name + QString::number(++counter));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        return folder;
    }

    static QString Quote(const QString& text)
    {
        QString quoted = text;
        return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
    static int64_t LastID(const char* table) { return TestSupport::LastID(QLatin1String(table)); }

    // What the start-up does after the login: build, load, show, browse mode.
    void OpenMainWindow(const Master::ProgramOptions& options = {})
    {
        Main::BuildWindow(0, 0, 1200, 820, options);
        Main::LoadSessionTypeCombo();
        Main::ShowLoadedSessions(Main::LoadRecords());
        Main::SetMode(Main::BrowseMode);
    }

    template <typename T> T* Find(const char* name)
    {
        driver.Attach(Main::Ui().window);
        return driver.Find<T>(QLatin1StringView(name));
    }
    bool Enabled(const char* name) { return Find<QWidget>(name)->isEnabled(); }

    TestSupport::WindowDriver driver{desktop};
    // A driver for a window the main window opens (a picker, a notice).
    TestSupport::WindowDriver picker{desktop};

    // Delivers the posted notifications.
    static void Process() { QCoreApplication::processEvents(); }

    static std::vector<QStringList> Rows(QTreeWidget* grid)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < grid->topLevelItemCount(); ++i) {
            QStringList texts;
            for (int c = 0; c < grid->columnCount(); ++c)
                texts << grid->topLevelItem(i)->text(c);
            rows.push_back(texts);
        }
        return rows;
    }
    // Archives from the main window's menu into a folder of the test, as "Old.PDF", answering
    // Yes to the question; `window` is left attached to the archiving window.
    void ArchiveFromTheMenu(TestSupport::WindowDriver& window)
    {
        Main::Ui().menuItems.at(Windows::Archiving)->trigger();
        ASSERT_NE(window.AttachWindow(Windows::Archiving), nullptr);
        desktop->fileAnswers.push_back(TestSupport::MakeFolder("archive") + "/");
        window.Click("FolderButton");
        window.Type("FileField", "Old.PDF");
        window.Answer(Platform::Answer::Yes);
        window.Click("StartButton");
    }
    // Opens the invoicing window unless it is open; `invoicing` is left attached to it.
    void OpenInvoicing(TestSupport::WindowDriver& invoicing)
    {
        if (!Windows::Find(Windows::Invoicing))
            Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
    }
    // Prepares every session up to the day in the invoicing window, Yes to the question asked
    // when invoices are prepared already; the review opens.
    void PrepareUpTo(TestSupport::WindowDriver& invoicing, const QDate& upTo)
    {
        OpenInvoicing(invoicing);
        invoicing.SetDate("PrepareDate", upTo);
        if (TestSupport::CountRows("TempInvoiceHeaders") > 0)
            invoicing.Answer(Platform::Answer::Yes);
        invoicing.Click("PrepareButton");
    }
    // Closes every window, discarding what is typed in them.
    void CloseEveryWindowDiscarding()
    {
        desktop->answers.assign(4, Platform::Answer::Discard);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        Process();
        desktop->answers.clear();
    }

    // Copies the file to "old.DB3" in a fresh "backups" folder; the backup's path.
    QString BackUpTheFile()
    {
        const QString backup =
            TestSupport::MakeFolder(QStringLiteral("backups")) + QStringLiteral("/old.DB3");
        EXPECT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
        return backup;
    }
    // Chooses the backup in the restore window (opened unless it is open) and presses Start,
    // answering the restore's question; `restore` is left attached to the window. The boxes
    // shown from the Start on are left in the desktop's boxes, the question first.
    void StartARestore(TestSupport::WindowDriver& restore, const QString& backup,
                       Platform::Answer answer)
    {
        if (!Windows::Find(Windows::Restore))
            Restore::OpenForm_Restore();
        EXPECT_NE(restore.AttachWindow(Windows::Restore), nullptr);
        desktop->fileAnswers.push_back(backup);
        restore.Click("FileButton");
        desktop->boxes.clear();
        restore.Answer(answer);
        restore.Click("StartButton");
        Process();
    }
    // Restores the backup through the restore window, Yes to its question, and checks that the
    // window says the restore went well.
    void RestoreThroughTheWindow(TestSupport::WindowDriver& restore, const QString& backup)
    {
        StartARestore(restore, backup, Platform::Answer::Yes);
        EXPECT_EQ(restore.Status(0),
                  QLatin1Char(' ') + Languages::Language("Restore", "RestoreGood"));
    }

    // In a copy a race started: works on the file in the race's folder, at the time and as the
    // user given, in the language of the copy's step.
    void StartAsTheRacingCopy(const TestSupport::CopyStep& step, const QDateTime& now,
                              const QString& user)
    {
        UseDatabaseFile(TestSupport::RaceDatabaseIn(step.folder));
        desktop->clock = now;
        testUser = user;
        UseLanguage(step.language.toLatin1().constData(), 0);
    }

    // The session type Individual, the client Carl Dahl and the therapist Tom Grau, with a
    // session of the two on 1 May 2024 from 10:00 to 11:00 at a fee of 50.00, with the notes
    // given, if any.
    struct CarlsSession {
        int64_t type = 0;
        int64_t carl = 0;
        int64_t tom = 0;
    };
    static CarlsSession SeedCarlsSession(const char* notes = nullptr)
    {
        CarlsSession seeded;
        seeded.type = Seed::SessionType("Individual").Order(1).Add();
        seeded.carl = Seed::Client("Carl", "Dahl").Add();
        seeded.tom = Seed::Therapist("Tom", "Grau").Add();
        Seed::Session session("2024-05-01", 600, 660, seeded.type);
        session.Client(seeded.carl, 5000).Therapist(seeded.tom);
        if (notes)
            session.Notes(QString::fromUtf8(notes));
        session.Add();
        return seeded;
    }

    QWidget* Picker() { return Windows::Find(Windows::PersonPicker); }
    // Picks the person of that first name in the person picker of the session form.
    void Pick(bool client, const QString& firstName)
    {
        if (client)
            Main::SelectClient();
        else
            Main::SelectTherapist();
        ASSERT_NE(picker.AttachWindow(Windows::PersonPicker), nullptr);
        const qsizetype row = picker.Column(1, "PickerGrid").indexOf(firstName);
        ASSERT_GE(row, 0) << "no " << firstName.toStdString() << " in the picker";
        picker.SetCurrentRow(int(row), "PickerGrid");
        picker.Click("SelectButton");
    }
    static void SelectRow(QTreeWidget* grid, int row)
    {
        grid->setCurrentItem(grid->topLevelItem(row));
    }
    static void SelectListRow(int row)
    {
        Main::Ui().SessionList->setCurrentIndex(Main::Ui().SessionModel->index(row, 0));
    }
    static QString ListText(int row, int column)
    {
        return Main::Ui().SessionModel->index(row, column).data().toString();
    }
    static QString Header(int column)
    {
        return Main::Ui()
            .SessionModel->headerData(column, Qt::Horizontal, Qt::DisplayRole)
            .toString();
    }
};

} // namespace MainWindowTesting
