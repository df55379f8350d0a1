// Two copies of the program on one file, each in a process of its own. One restores a backup
// that holds no prepared invoices; the other has the review of the prepared invoices open and
// deletes an invoice, or the only line of one, while the restore holds the file's lock. The
// delete gets the lock on the file the restore has put aside: it deletes nothing and says so,
// and the review, reading the restored file, says that no invoice is left and closes. The
// second copy lives on.
//
// The copy shows the desktop's real boxes: a box's own event loop hands on what was posted
// meanwhile (the notice that the file was replaced), which the scripted boxes never run.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "invoicing/form_prepare_invoices.h"
#include "invoicing/invoice_preparation.h"
#include "support/before_statement.h"
#include "support/boxes_on_sight.h"
#include "support/racing_copies.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "ReviewRestoredMeanwhileCopy.DISABLED_DeleteOnGo";
const char* InvoiceStep = "invoice";
const char* LineStep = "line";
const char* LockingMark = "race: locking";

struct Race {
    const char* step;
    const char* language;
};

void PrintTo(const Race& race, std::ostream* out)
{
    *out << race.step << ':' << race.language;
}

std::string RaceName(const ::testing::TestParamInfo<Race>& info)
{
    return std::string(info.param.step) + '_' + info.param.language;
}

// The practice: a session of Anna's when the backup was made, none prepared; then a session of
// Ben's, invoice 1 stored, and each of them prepared an invoice of one line.
class ReviewRestoredMeanwhile : public MainWindowTest, public ::testing::WithParamInterface<Race> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseLanguage(GetParam().language, 0);
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        const int64_t currency = Seed::Lookup("CUR", "CAD").Add();
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const auto client = [canada](const char* first, const char* last) {
            return Seed::Client(first, last)
                .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                .Country(canada)
                .Add();
        };
        const int64_t anna = client("Anna", "Berg");
        const int64_t ben = client("Ben", "Cole");
        Seed::Session("2024-03-01", 10 * 60, 10 * 60 + 50, type).Client(anna, 9000).Add();
        backup = BackUpTheFile();
        Seed::Session("2024-03-02", 10 * 60, 10 * 60 + 50, type).Client(ben, 8000).Add();
        // Its number is recorded in the restored file under the restore's lock.
        Seed::Invoice(1, anna).Add();
        ASSERT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), currency),
                  Invoicing::PrepareResult::Prepared);
        ASSERT_EQ(QueryTestValue("select count(*) from TempInvoiceHeaders"), "2");
        ASSERT_EQ(QueryTestValue("select count(*) from TempInvoiceDetails"), "2");
        DBLib::CloseAllDatabases();
    }

    // The copy deletes on go; this one restores the backup, and under its lock tells the copy
    // to go.
    TestSupport::Told RaceTheRestore()
    {
        const QByteArray copysStep = QByteArray(GetParam().step) + ':' + GetParam().language;
        TestSupport::RacingCopy copy(QLatin1String(CopyTest), QFileInfo(databaseFile).path(),
                                     copysStep.constData());
        EXPECT_TRUE(copy.Said(TestSupport::ReadyMark));
        {
            const TestSupport::BeforeStatement underTheLock(IssuedNumbers::Record(0).sql, [&] {
                copy.Go();
                EXPECT_TRUE(copy.Said(LockingMark));
            });
            RestoreThroughTheWindow(restore, backup);
            EXPECT_TRUE(underTheLock.Looked());
        }
        return copy.Finish();
    }

    QString backup;
    TestSupport::WindowDriver restore{desktop};
};

TEST_P(ReviewRestoredMeanwhile, ADeleteBehindTheRestoreSaysSoAndTheEmptyReviewCloses)
{
    const TestSupport::Told told = RaceTheRestore();
    const auto box = [](const char* group, const char* key) {
        return QStringLiteral("box: ") + Languages::Language(group, key);
    };
    const bool wholeInvoice = std::string_view(GetParam().step) == InvoiceStep;
    const std::vector<QString> expected = {
        box("PrepareInvoices", wholeInvoice ? "DeleteHeaderConfirm" : "DelHeaderAndDetails"),
        box("Shared", "RestoredMeanwhileNothingKept"),
        box("PrepareInvoices", "NoInvoicesLeft"),
        QStringLiteral("review: closed"),
    };
    EXPECT_EQ(told.shown, expected) << TestSupport::Joined(told.shown).toStdString();
    EXPECT_EQ(QueryTestValue("select count(*) from TempInvoiceHeaders"), "0");
    EXPECT_EQ(QueryTestValue("select count(*) from Sessions"), "1");
}

INSTANTIATE_TEST_SUITE_P(InEnglishAndGerman, ReviewRestoredMeanwhile,
                         ::testing::Values(Race{InvoiceStep, "EN"}, Race{LineStep, "EN"},
                                           Race{InvoiceStep, "DE"}, Race{LineStep, "DE"}),
                         RaceName);

// A copy of the program on the file of its folder, in the language of its step: the review of
// the two prepared invoices, whose second invoice, or the only line of its first, it deletes on
// go, with Yes to the question. It says when the delete is about to take the write lock, and
// tells the boxes it showed and whether the review is still open.
class ReviewRestoredMeanwhileCopy : public MainWindowTest {};

TEST_F(ReviewRestoredMeanwhileCopy, DISABLED_DeleteOnGo)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    // The review needs no user logged in.
    StartAsTheRacingCopy(*step, QDateTime(QDate(2024, 3, 16), QTime(10, 0)), QString());
    PrepareInvoices::OpenForm_PrepareInvoices();
    TestSupport::WindowDriver review{desktop};
    ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    auto* headers = review.Find<QTreeWidget>("HeaderList");
    ASSERT_EQ(headers->topLevelItemCount(), 2);
    const bool wholeInvoice = step->what == QLatin1String(InvoiceStep);
    if (wholeInvoice) {
        headers->setCurrentItem(headers->topLevelItem(1));
    } else {
        auto* lines = review.Find<QTreeWidget>("DetailList");
        ASSERT_EQ(lines->topLevelItemCount(), 1);
        lines->setCurrentItem(lines->topLevelItem(0));
    }
    auto* button =
        review.Find<QPushButton>(wholeInvoice ? "DeleteHeaderButton" : "DeleteDetailButton");
    QStringList seen;
    {
        const TestSupport::BoxesOnSight boxes(desktop, [](QDialog* dialog) {
            // A person reads the box before answering it: by then its event loop has handed on
            // what was posted meanwhile, and deleted what was closed.
            const QPointer<QDialog> standing = dialog;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!standing)
                return;
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
            if (yes)
                yes->click();
            else
                dialog->accept();
        });
        TestSupport::SayMark(TestSupport::ReadyMark);
        ASSERT_TRUE(TestSupport::AwaitGo());
        const TestSupport::BeforeStatement locking(QStringLiteral("begin immediate transaction"),
                                                   [] { TestSupport::SayMark(LockingMark); });
        QTest::mouseClick(button, Qt::LeftButton);
        // What the click left to the event loop: the notices posted, the windows closed.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(locking.Looked());
        seen = boxes.seen;
    }
    for (const QString& text : seen)
        TestSupport::TellShown(QStringLiteral("box: ") + text);
    TestSupport::TellShown(Windows::IsOpen(Windows::PrepareInvoices)
                               ? QStringLiteral("review: open")
                               : QStringLiteral("review: closed"));
}

} // namespace
} // namespace MainWindowTesting
