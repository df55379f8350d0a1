// Two copies of the program on one file, each in a process of its own: the second copy's window
// reads the file, the first restores a backup, and then the second writes. The settings window,
// archiving and the review of prepared invoices write only into the file they read:
// - one that read the file before the restore stores nothing, says that the database was
//   restored, and reads the file in place (the settings keep their entries, and lose a country
//   the restored file holds under the chosen ID by another name);
// - one that reads the file only after the restore writes into it as usual.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "maintenance/form_archiving.h"
#include "maintenance/form_settings.h"
#include "support/file_bytes.h"
#include "support/racing_copies.h"

#include <QComboBox>
#include <QFileInfo>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "WindowsFileReadCopy.DISABLED_WriteOnGo";
const char* CompanyName = "Praxis Nord";

// The writes raced, and what the first copy does after its restore.
const char* SettingsSave = "settingsSave";
const char* ArchiveAtTheQuestion = "archiveAtTheQuestion";
const char* ArchiveReadAfter = "archiveReadAfter";
const char* ReviewDelete = "reviewDelete";
const char* ReviewReadAfter = "reviewReadAfter";

QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

QString Box(const char* key, const QString& arg = {})
{
    const QString text = Text("Shared", key);
    return Text("Shared", "Warning") + '\n' + (arg.isEmpty() ? text : text.arg(arg));
}

// The practice when the backup was made: an old session invoiced long ago, two prepared
// invoices (Anna's and Ben's). After it: the country Denmark, and Anna's invoice commented.
class WindowsFileRead : public MainWindowTest,
                        public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        language = std::get<1>(GetParam());
        UseLanguage(language, 0);
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        const int64_t canada = Seed::Lookup("COU", "Canada").Language(language).Add();
        Seed::Lookup("CUR", "CAD").Language(language).Add();
        const int64_t type = Seed::SessionType("Individual").Language(language).Order(1).Add();
        const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
        const auto client = [canada](const char* first, const char* last) {
            return Seed::Client(first, last)
                .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                .Country(canada)
                .Add();
        };
        const int64_t anna = client("Anna", "Berg");
        const int64_t ben = client("Ben", "Cole");
        Seed::Session("2023-01-10", 600, 650, type)
            .Client(anna, 9000)
            .Therapist(tom)
            .Invoiced("2023-01-31")
            .Add();
        Seed::Session("2024-03-01", 600, 650, type).Client(anna, 9000).Therapist(tom).Add();
        Seed::Session("2024-03-04", 600, 650, type).Client(ben, 9000).Therapist(tom).Add();
        Invoicing::OpenForm_Invoicing();
        TestSupport::WindowDriver invoicing{desktop};
        ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
        invoicing.SetDate("PrepareDate", QDate(2024, 3, 15));
        invoicing.Click("PrepareButton");
        ASSERT_EQ(QueryTestValue("select count(*) from TempInvoiceHeaders"), "2");
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        Process();
        backup = BackUpTheFile();
        denmark = Seed::Lookup("COU", "Denmark").Language(language).Add();
        TestSupport::ExecTestSQL("update TempInvoiceHeaders set Comment = 'after the backup'");
        DBLib::CloseAllDatabases();
    }

    // The copy reads the file and says it is ready; this one restores the backup through its
    // window and tells the copy to go on. The file in place as the copy writes is kept.
    TestSupport::Told Race(const char* write)
    {
        const QByteArray copysStep = QByteArray(write) + ':' + language;
        TestSupport::RacingCopy copy(QLatin1String(CopyTest), QFileInfo(databaseFile).path(),
                                     copysStep.constData());
        EXPECT_TRUE(copy.Said(TestSupport::ReadyMark));
        RestoreThroughTheWindow(restore, backup);
        restore.Close();
        // The restored file gives the ID of the country chosen in the copy to another.
        EXPECT_EQ(Seed::Lookup("COU", "Egypt").Language(language).Add(), denmark)
            << "Egypt does not get Denmark's ID";
        DBLib::CloseAllDatabases();
        inPlace = TestSupport::ReadBytes(databaseFile);
        copy.Go();
        return copy.Finish();
    }

    const char* language = "EN";
    QString backup;
    int64_t denmark = 0;
    QByteArray inPlace;
    TestSupport::WindowDriver restore{desktop};
};

// What the copy told and what the file in place holds after its write.
struct Outcome {
    std::vector<QString> boxes;
    std::vector<QString> shown;
    bool fileUnchanged = true;
    // Rows of the file in place after the write, "select" giving one value.
    std::vector<std::pair<const char*, const char*>> rows;
};

Outcome Expected(const std::string& write)
{
    const QString nothingKept = Box("RestoredMeanwhileNothingKept");
    if (write == SettingsSave) {
        const QString country = Text("Shared", "Country") + QStringLiteral(" (") +
                                Text("Settings", "CompanyData") + QLatin1Char(')');
        return {
            {Box("RestoredMeanwhile"),
             Box("ChosenNotInRestored", Languages::NamedInABox({QStringLiteral(" - ") + country +
                                                                QStringLiteral(": Denmark")}))},
            {QStringLiteral("company: ") + CompanyName, QStringLiteral("country: "),
             QStringLiteral("countries: Canada, Egypt"),
             QStringLiteral("status:  ") + Text("Settings", "SettingsNotSaved")},
            true,
            {}};
    }
    if (write == ArchiveAtTheQuestion)
        return {{nothingKept},
                {QStringLiteral("asked"),
                 QStringLiteral("status:  ") + Text("Archiving", "NothingDeleted")},
                true,
                {}};
    if (write == ArchiveReadAfter)
        return {{},
                {QStringLiteral("asked"),
                 QStringLiteral("status:  ") + Text("Archiving", "ArchiveGood")},
                false,
                {{"select count(*) from Sessions", "2"},
                 {"select count(*) from Sessions where Date < '2024-01-01'", "0"}}};
    if (write == ReviewDelete)
        return {{nothingKept}, {QStringLiteral("invoices: Anna Berg, Ben Cole")}, true, {}};
    return {{},
            {QStringLiteral("asked"), QStringLiteral("invoices: Ben Cole")},
            false,
            {{"select count(*) from TempInvoiceHeaders", "1"}}};
}

TEST_P(WindowsFileRead, AWindowWritesOnlyIntoTheFileItRead)
{
    const char* write = std::get<0>(GetParam());
    const TestSupport::Told told = Race(write);
    const Outcome expected = Expected(write);
    EXPECT_EQ(told.boxes, expected.boxes) << TestSupport::Joined(told.boxes).toStdString();
    EXPECT_EQ(told.shown, expected.shown) << TestSupport::Joined(told.shown).toStdString();
    if (expected.fileUnchanged) {
        EXPECT_EQ(TestSupport::ReadBytes(databaseFile), inPlace) << "the file in place changed";
    }
    for (const auto& [select, value] : expected.rows)
        EXPECT_EQ(QueryTestValue(QLatin1String(select)), QLatin1String(value)) << select;
}

INSTANTIATE_TEST_SUITE_P(
    InEnglishAndGerman, WindowsFileRead,
    ::testing::Combine(::testing::Values(SettingsSave, ArchiveAtTheQuestion, ArchiveReadAfter,
                                         ReviewDelete, ReviewReadAfter),
                       ::testing::Values("EN", "DE")),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& info) {
        return std::string(std::get<0>(info.param)) + std::get<1>(info.param);
    });

// A copy of the program on the file of its folder, in the language of its step, its main window
// open. It reads the file in its window (the settings with Denmark chosen and a company name typed,
// the archive up to its question, the review) or opens it only on go, then writes; it tells the
// boxes shown after any question and what its window shows then.
class WindowsFileReadCopy : public MainWindowTest {
protected:
    // The question (archiving's, a delete's) is answered Yes and told as "asked" among what the
    // window shows, in place of its box. At archiving's question the copy says it is ready, with
    // `ready`.
    void AnswerYesAtTheQuestion(bool ready)
    {
        desktop->answers = {Platform::Answer::Yes};
        desktop->onBox = [this, ready](const Platform::ScriptedServices::ShownBox& box) {
            if (box.title != Text("Shared", "Confirm"))
                return;
            TestSupport::TellShown(QStringLiteral("asked"));
            if (ready) {
                TestSupport::SayMark(TestSupport::ReadyMark);
                EXPECT_TRUE(TestSupport::AwaitGo());
            }
            desktop->boxes.pop_back();
        };
    }

    void OpenArchiving()
    {
        Archiving::OpenForm_Archiving();
        ASSERT_NE(window.AttachWindow(Windows::Archiving), nullptr);
        desktop->fileAnswers.push_back(TestSupport::MakeFolder("archive") + "/");
        window.Click("FolderButton");
        window.Type("FileField", "Old.PDF");
    }

    void OpenReview()
    {
        PrepareInvoices::OpenForm_PrepareInvoices();
        ASSERT_NE(window.AttachWindow(Windows::PrepareInvoices), nullptr);
    }

    void TellInvoices()
    {
        QStringList names;
        if (window.AttachWindow(Windows::PrepareInvoices))
            names = window.Column(4, QStringLiteral("HeaderList"));
        TestSupport::TellShown(QStringLiteral("invoices: ") + names.join(QStringLiteral(", ")));
    }

    TestSupport::WindowDriver window{desktop};
};

TEST_F(WindowsFileReadCopy, DISABLED_WriteOnGo)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    StartAsTheRacingCopy(*step, QDateTime(QDate(2024, 3, 15), QTime(10, 0)), "tom");
    // The program reads the file as it starts, before any of these windows opens.
    OpenMainWindow();
    const std::string write = step->what.toStdString();
    const auto ready = [] {
        TestSupport::SayMark(TestSupport::ReadyMark);
        ASSERT_TRUE(TestSupport::AwaitGo());
    };
    if (write == SettingsSave) {
        Settings::OpenForm_Settings();
        ASSERT_NE(window.AttachWindow(Windows::Settings), nullptr);
        window.SelectText("CompanyCountryCombo", "Denmark");
        window.SetText("CompanyNameField", CompanyName);
        ready();
        window.Click("SaveButton");
        Process();
        TestSupport::TellBoxes(*desktop, false);
        TestSupport::TellShown(QStringLiteral("company: ") + window.Text("CompanyNameField"));
        auto* countries = window.Find<QComboBox>("CompanyCountryCombo");
        TestSupport::TellShown(QStringLiteral("country: ") + (countries->currentIndex() < 0
                                                                  ? QString()
                                                                  : countries->currentText()));
        QStringList items;
        for (int i = 0; i < countries->count(); ++i)
            items << countries->itemText(i);
        TestSupport::TellShown(QStringLiteral("countries: ") + items.join(QStringLiteral(", ")));
        TestSupport::TellShown(QStringLiteral("status: ") + window.Status(0));
        desktop->answers.assign(2, Platform::Answer::Discard);
        window.Close();
        return;
    }
    if (write == ArchiveAtTheQuestion || write == ArchiveReadAfter) {
        OpenArchiving();
        if (write == ArchiveReadAfter)
            ready();
        AnswerYesAtTheQuestion(write == ArchiveAtTheQuestion);
        window.Click("StartButton");
        Process();
        TestSupport::TellBoxes(*desktop, false);
        TestSupport::TellShown(QStringLiteral("status: ") + window.Status(0));
        window.Close();
        return;
    }
    if (write == ReviewDelete)
        OpenReview();
    ready();
    if (write == ReviewReadAfter)
        OpenReview();
    AnswerYesAtTheQuestion(false);
    window.SetCurrentRow(0, QStringLiteral("HeaderList"));
    window.Click("DeleteHeaderButton");
    Process();
    TestSupport::TellBoxes(*desktop, false);
    TellInvoices();
    PrepareInvoices::CloseForm();
}

} // namespace
} // namespace MainWindowTesting
