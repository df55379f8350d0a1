// A session save that the file or its disk refuses is told once, as what happened: the file is
// read-only, the disk is full. Not the statement, and not the advice to restart, which cannot
// help; the entries stay for a save once that is mended.
#include "mainwin_fixture.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "support/full_disk.h"
#include "support/read_only.h"

#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace MainWindowTesting;
using TestSupport::QueryTestValue;

namespace {

class SessionSaveFailures : public MainWindowTest {
protected:
    int64_t stored = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(0, 0, 30));
        testUser = "tom";
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t carl = Seed::Client("Carl", "Dahl").Add();
        const int64_t uma = Seed::Therapist("Uma", "Hahn").Add();
        stored = Seed::Session("2024-05-01", 9 * 60, 9 * 60 + 60, type)
                     .Client(carl, 0)
                     .Therapist(uma)
                     .Notes("stored")
                     .Add();
    }
    void Save() { QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton); }
    QString StoredNotes() const
    {
        return Crypto::Decode(
            QueryTestValue(QStringLiteral("select Notes from Sessions where ID = %1").arg(stored)));
    }
};

TEST_F(SessionSaveFailures, AReadOnlyFileAndAFullDiskAreToldAsWhatHappened)
{
    struct Case {
        const char* name;
        const char* language;
        // Makes the file or its disk refuse the save for as long as it lives; nothing where this
        // computer cannot make it so.
        std::function<std::shared_ptr<void>()> refuse;
        const char* reason;
        const char* engine;
    };
    const QString database = DBLib::Current().Path();
    const auto readOnly = [database]() -> std::shared_ptr<void> {
        auto guard = std::make_shared<TestSupport::ReadOnlyPath>(database);
        return guard->Holds() ? guard : nullptr;
    };
    const auto full = []() -> std::shared_ptr<void> {
        return std::make_shared<TestSupport::FullDatabaseDisk>();
    };
    const Case cases[] = {
        {"read-only file", "EN", readOnly, "ReasonReadOnly",
         "attempt to write a readonly database"},
        {"full disk", "EN", full, "ReasonFull", "database or disk is full"},
        {"read-only file", "DE", readOnly, "ReasonReadOnly",
         "attempt to write a readonly database"},
        {"full disk", "DE", full, "ReasonFull", "database or disk is full"},
    };
    OpenMainWindow();
    auto* notes = Find<QTextEdit>("NotesEditor");
    QString expected = "stored";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        UseLanguage(c.language, 0);
        QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
        ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
        notes->setFocus();
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, "+");
        desktop->boxes.clear();
        {
            const std::shared_ptr<void> refusing = c.refuse();
            if (!refusing)
                GTEST_SKIP() << "the file system lets this user write the file whatever its rights";
            Save();
        }
        const QString reason = Languages::Language("DBLib", c.reason);
        // One box: the report of the save, which opens with the reason in place of the advice
        // to restart and gives the engine's words, not the statement.
        ASSERT_EQ(desktop->boxes.size(), 1u) << desktop->boxes.back().text.toStdString();
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "DatabaseError"));
        const QString report = desktop->boxes[0].text;
        EXPECT_TRUE(report.startsWith(reason + "\r\n\r\n" +
                                      Languages::Language("Shared", "DBUpdateFailed")))
            << report.toStdString();
        EXPECT_EQ(report.count(reason), 1) << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String(c.engine)));
        EXPECT_FALSE(report.contains(Languages::Language("Shared", "ErrorMessage")));
        EXPECT_FALSE(report.contains(Languages::Language("DBLib", "DBExecFailed")));
        EXPECT_TRUE(report.contains(database));
        EXPECT_FALSE(report.contains("update ", Qt::CaseInsensitive)) << report.toStdString();
        // Nothing stored; the entries stay, and are saved once the file can be written again.
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        EXPECT_EQ(StoredNotes(), expected);
        expected += "+";
        EXPECT_EQ(notes->toPlainText(), expected);
        desktop->boxes.clear();
        Save();
        EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
        EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
        EXPECT_EQ(StoredNotes(), expected);
    }
}

} // namespace
