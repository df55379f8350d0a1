// A restore replaces the prepared invoices with those of the backup: the review of prepared
// invoices left open over them shows the backup's, or closes when it has none, and an editor
// open in it closes, so nothing typed there goes into an invoice of the restored file.
#include "mainwin_fixture.h"

#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "maintenance/backup_copy.h"
#include "maintenance/form_restore.h"

#include <QLineEdit>

namespace MainWindowTesting {
namespace {

using TestSupport::CountRows;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

class RestoreUnderTheReview : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The desktop clock is pinned to 15 March 2024 at 10:00, the last day the test prepares up
        // to.
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        Seed::Lookup("CUR", "CAD").Add();
        type = Seed::SessionType("Individual").Order(1).Add();
        const auto client = [canada](const char* first, const char* last) {
            return Seed::Client(first, last)
                .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                .Country(canada)
                .Add();
        };
        anna = client("Anna", "Berg");
        ben = client("Ben", "Cole");
        // Anna's session runs from 10:00 to 10:50, counted in minutes from midnight, with a fee of
        // 9000. Ben gets no session here, so each case can take its backup before adding his.
        Seed::Session("2024-03-01", 10 * 60, 10 * 60 + 50, type).Client(anna, 9000).Add();
        folder = TestSupport::MakeFolder(QStringLiteral("backups"));
    }
    void TearDown() override
    {
        // Closes whatever windows a case left open, such as the review, an editor or the restore
        // form, before the base fixture tears down.
        CloseEveryWindowDiscarding();
        MainWindowTest::TearDown();
    }

    // Prepares every session up to the day in the invoicing window; the review opens.
    void Prepare(const QDate& upTo)
    {
        PrepareUpTo(invoicing, upTo);
        // An ASSERT in a void helper returns only from the helper, so a caller goes on running
        // after this fails.
        ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    }
    void RestoreFrom(const QString& backup)
    {
        // The restore form is opened only when it is not open yet, so a later call reuses the one
        // already there.
        if (!Windows::Find(Windows::Restore))
            Restore::OpenForm_Restore();
        ASSERT_NE(restore.AttachWindow(Windows::Restore), nullptr);
        // The queued path is what the file dialog opened by FileButton returns.
        desktop->fileAnswers.push_back(backup);
        restore.Click("FileButton");
        // The Yes answer is set before StartButton is clicked, so it is there for the question the
        // restore asks.
        restore.Answer(Platform::Answer::Yes);
        restore.Click("StartButton");
        // Pending events run so the restore, and the reactions of the open windows to it, finish
        // before the status is read.
        Process();
        EXPECT_EQ(restore.Status(0), " Restore completed successfully");
    }
    // Returns nullptr once no top-level widget of that name is left, which is how a case checks
    // that the restore closed its editor.
    static QWidget* Editor(const char* name)
    {
        return TestSupport::WindowDriver::TopLevel(QLatin1String(name));
    }
    // Any box whose text contains "failed" or "Restart" counts. Callers clear the boxes first, so
    // only those of the step just taken are seen.
    bool FaultBoxShown() const
    {
        for (const auto& box : desktop->boxes)
            if (box.text.contains(QStringLiteral("failed")) ||
                box.text.contains(QStringLiteral("Restart")))
                return true;
        return false;
    }

    int64_t type = 0, anna = 0, ben = 0;
    QString folder;
    // The four drivers share the desktop, and each is attached to one window when a case needs it.
    TestSupport::WindowDriver invoicing{desktop};
    TestSupport::WindowDriver review{desktop};
    TestSupport::WindowDriver editor{desktop};
    TestSupport::WindowDriver restore{desktop};
};

TEST_F(RestoreUnderTheReview, TheReviewShowsTheBackupsInvoicesOrClosesAndItsEditorsClose)
{
    // list, modify, editor and field are all null when a case opens no editor, and all set when it
    // does.
    struct Case {
        const char* what;
        bool backupPrepared; // the backup holds a prepared invoice of Anna's
        const char* list;
        const char* modify;
        const char* editor;
        const char* field;
    };
    // The cases run in order on one database. Each restore brings back a file without Ben's
    // session, so every case starts again with Anna's session alone.
    const Case cases[] = {
        {"none in the backup, no editor", false, nullptr, nullptr, nullptr, nullptr},
        {"none in the backup, the header editor", false, "HeaderList", "ModifyHeaderButton",
         "HeaderEditorWindow", "Name1"},
        {"the backup's, the header editor", true, "HeaderList", "ModifyHeaderButton",
         "HeaderEditorWindow", "Name1"},
        {"the backup's, the line editor", true, "DetailList", "ModifyDetailButton",
         "DetailEditorWindow", "Duration"},
    };
    // Numbers the backup files backup1 to backup4, so no case overwrites an earlier backup.
    int backups = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.backupPrepared) {
            Prepare(QDate(2024, 3, 1));
            // The review is closed again, so the Prepare below opens it afresh over both clients.
            PrepareInvoices::CloseForm();
            Process();
        }
        ASSERT_EQ(CountRows("TempInvoiceHeaders"), c.backupPrepared ? 1 : 0);
        const QString backup = folder + QStringLiteral("/backup%1.DB3").arg(++backups);
        ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);

        // Ben's session comes after the backup: the review shows two invoices.
        Seed::Session("2024-03-02", 10 * 60, 10 * 60 + 50, type).Client(ben, 8000).Add();
        // Preparing up to 15 March covers Anna's session of 1 March and Ben's of 2 March, so there
        // are two headers.
        Prepare(QDate(2024, 3, 15));
        ASSERT_EQ(review.Find<QTreeWidget>("HeaderList")->topLevelItemCount(), 2);
        if (c.modify) {
            auto* list = review.Find<QTreeWidget>(QLatin1String(c.list));
            // The first row is made current so the modify button acts on it.
            list->setCurrentItem(list->topLevelItem(0));
            review.Click(QLatin1String(c.modify));
            ASSERT_NE(editor.AttachTopLevel(QLatin1String(c.editor)), nullptr);
            // "45" is typed but never saved. The restore must close the editor so this text
            // reaches no invoice of the restored file.
            editor.SetText(QLatin1String(c.field), QStringLiteral("45"));
        }

        // Cleared so that FaultBoxShown sees only the boxes raised by the restore.
        desktop->boxes.clear();
        RestoreFrom(backup);
        EXPECT_FALSE(FaultBoxShown());
        if (c.editor) {
            EXPECT_EQ(Editor(c.editor), nullptr);
        }
        ASSERT_EQ(CountRows("TempInvoiceHeaders"), c.backupPrepared ? 1 : 0);
        if (!c.backupPrepared) {
            EXPECT_EQ(Windows::Find(Windows::PrepareInvoices), nullptr);
            // Without prepared invoices the review has closed, so the editing check below is
            // skipped.
            continue;
        }
        ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
        auto* headers = review.Find<QTreeWidget>("HeaderList");
        ASSERT_EQ(headers->topLevelItemCount(), 1);
        // Column 1 holds the client's name, which is trimmed before the comparison.
        EXPECT_EQ(headers->topLevelItem(0)->text(1).trimmed(), QStringLiteral("Anna Berg"));
        EXPECT_TRUE(review.Enabled("ModifyHeaderButton"));

        // The backup's invoice is edited as ever.
        headers->setCurrentItem(headers->topLevelItem(0));
        review.Click("ModifyHeaderButton");
        ASSERT_NE(editor.AttachTopLevel(QStringLiteral("HeaderEditorWindow")), nullptr);
        editor.Type("Comment", QStringLiteral("restored"));
        editor.Click("SaveButton");
        Process();
        EXPECT_FALSE(FaultBoxShown());
        // TempInvoiceHeaders holds only the one restored header here, so the query needs no
        // filter.
        EXPECT_EQ(QueryTestValue("select Comment from TempInvoiceHeaders"), "restored");
        // Closing the review lets the next case's Prepare attach to a fresh one.
        PrepareInvoices::CloseForm();
        Process();
    }
}

} // namespace
} // namespace MainWindowTesting
