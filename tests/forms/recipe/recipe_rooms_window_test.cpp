// The dry run of the architecture notes' recipe for a new record window: a rooms table and its
// window, written in the files the recipe names and no others, put under the record-window
// contract and through the checks every window of the table of windows meets. The table comes
// from a schema step that only this test adds, and the texts and help pages are this folder's.
// Every name here carries the mark "Recipe", which no real window takes, so a real rooms window
// made by the recipe never meets this one's symbols.

#include "forms/recipe/recipe_rooms_schema_step.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/window_table.h"
#include "foundation/ui/windows.h"
#include "resources/texts.h"
#include "support/database.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"
#include "support/window_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace WindowTable {
Windows::Row RecipeRoomsWindow();
} // namespace WindowTable

namespace {

const QString Folder = QStringLiteral(TANDREVO_SOURCE_DIR "/tests/forms/recipe");

// The build gathers a text group of src/resources/texts; this one is read as it does.
const TextPair RecipeRoomTextsEN[] = {
// clang-format off
#include "forms/recipe/texts/en/RecipeRooms.inc"
    // clang-format on
    {"_END_", ""},
};
const TextPair RecipeRoomTextsDE[] = {
// clang-format off
#include "forms/recipe/texts/de/RecipeRooms.inc"
    // clang-format on
    {"_END_", ""},
};

// The program's steps with the rooms step at their end.
const std::vector<MakeDB::SchemaStep>& Steps()
{
    static const std::vector<MakeDB::SchemaStep> steps = [] {
        std::vector<MakeDB::SchemaStep> all = MakeDB::SchemaSteps();
        all.push_back(RecipeRooms::RecipeRoomsStep());
        return all;
    }();
    return steps;
}

// The test's file upgraded by the steps, as an older practice's file is at start-up, and its
// audited columns and the texts loaded again.
void AddRooms()
{
    constexpr int64_t connection = 9996;
    ASSERT_TRUE(DBLib::OpenDatabase(connection, DBLib::Current().Path()));
    EXPECT_TRUE(MakeDB::UpgradeFile(connection, Steps()));
    DBLib::CloseDatabase(connection);
    TestSupport::LoadAuditColumnMap();
    Languages::AddTextGroups(RecipeRoomTextsEN, RecipeRoomTextsDE);
    Languages::LoadLanguage();
}

// Written through the map, as the tests' builders write every table.
void AddRoom(int n)
{
    RecipeRoomRecord room;
    room.Name = QStringLiteral("Room %1").arg(n);
    room.Building = QStringLiteral("House %1").arg(n);
    room.Seats = n;
    TestSupport::Seed::InsertRecord(RecipeRooms::RoomColumns(), room);
}

TestSupport::RecordWindowCase RecipeRoomsContract()
{
    const Windows::Row row = WindowTable::RecipeRoomsWindow();
    return {.number = row.number,
            .open = row.open,
            .table = QStringLiteral("RecipeRooms"),
            .prepare = AddRooms,
            .seed = AddRoom,
            .fill =
                [](TestSupport::WindowDriver& driver, int n) {
                    driver.Type("NameField", QStringLiteral("Room %1").arg(n + 10));
                    driver.Type("BuildingField", QStringLiteral("Annex %1").arg(n));
                    driver.Type("SeatsField", QString::number(n));
                },
            .changeAudited =
                [](TestSupport::WindowDriver& driver) {
                    driver.Type("BuildingField", QStringLiteral("Annex"));
                    driver.Type("SeatsField", QStringLiteral("12"));
                    driver.Type("NotesEditor", QStringLiteral("not audited"));
                    return QStringList{QStringLiteral("Building"), QStringLiteral("Seats")};
                }};
}

} // namespace

TANDREVO_RECORD_WINDOW(RecipeRooms, RecipeRoomsContract());

// The recipe is these eight files: record and column map, window, the text group in each
// language, the help page in each language, this test and the schema step.
TEST(RecipeRoomsFolder, IsTheEightFilesOfTheArchitectureNotes)
{
    QStringList files;
    for (QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, QStringList({"form_recipe_rooms.cpp", "help/DE/RecipeRooms.html",
                                  "help/EN/RecipeRooms.html", "recipe_room_record.h",
                                  "recipe_rooms_schema_step.h", "recipe_rooms_window_test.cpp",
                                  "texts/de/RecipeRooms.inc", "texts/en/RecipeRooms.inc"}));
}

class RecipeRoomsTest : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        Images::Load();
        AddRooms();
    }
    void UseLanguage(const char* language)
    {
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
    }
};

// A new room starts as one that may be booked, which the kit's typed lookup sets; that start is
// no entry of the user's, and the room is stored so.
TEST_F(RecipeRoomsTest, ANewRoomMayBeBooked)
{
    const Windows::Row row = WindowTable::RecipeRoomsWindow();
    ASSERT_NE(OpenWindow(row.open, row.number), nullptr);
    driver.Click("NewButton");
    EXPECT_EQ(driver.Text("BookableCheck"), "1");
    driver.Click("CancelButton");
    EXPECT_TRUE(desktop->boxes.empty());
    driver.Click("NewButton");
    driver.Type("NameField", QStringLiteral("Garden room"));
    driver.Type("SeatsField", QStringLiteral("4"));
    driver.Click("SaveButton");
    EXPECT_EQ(TestSupport::QueryTestValue("select Bookable from RecipeRooms"), "1");
    driver.Close();
}

// What the table of windows checks of every row holds for the window's: its caption and help
// page in both languages, and its table's description for the database window.
TEST_F(RecipeRoomsTest, TheWindowsTextsAndHelpPagesAreThereInBothLanguages)
{
    const Windows::Row row = WindowTable::RecipeRoomsWindow();
    for (const char* language : {"EN", "DE"}) {
        UseLanguage(language);
        EXPECT_FALSE(Languages::Language(row.caption.group, row.caption.key).isEmpty());
        for (const QString& table : MakeDB::TablesOf(RecipeRooms::RecipeRoomsStep()))
            EXPECT_TRUE(Languages::FindInAnyGroup("Info" + table).has_value())
                << language << ": " << table;
        const QString page = QStringLiteral("%1/help/%2/%3.html")
                                 .arg(Folder, QLatin1String(language), row.HelpTopic());
        const QStringList faults = TestSupport::HelpPageFaults(page, QLatin1String(language));
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
    EXPECT_EQ(Languages::Language("RecipeRooms", "WindowCaption"), QString::fromUtf8("Räume"));
    EXPECT_TRUE(desktop->boxes.empty());
}

// The window's texts fit, nothing overlaps and every control has the program's font, in both
// languages, on a record and on each view, as every window of the table of windows is checked.
TEST_F(RecipeRoomsTest, TheWindowMeetsTheChecksOfEveryWindowInBothLanguages)
{
    AddRoom(1);
    const Windows::Row row = WindowTable::RecipeRoomsWindow();
    for (const char* language : {"EN", "DE"}) {
        UseLanguage(language);
        QWidget* window = OpenWindow(row.open, row.number);
        ASSERT_NE(window, nullptr);
        const QStringList faults = TestSupport::LayoutFaults(window);
        driver.Shot(QStringLiteral("recipe_rooms_") + QLatin1String(language));
        EXPECT_TRUE(faults.isEmpty())
            << language << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        driver.Close();
    }
    EXPECT_TRUE(desktop->boxes.empty());
}
