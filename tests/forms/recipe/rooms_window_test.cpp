// The dry run of the architecture notes' recipe for a new record window: a Rooms table and its
// window, written in the files the recipe names and no others, and put under the record-window
// contract. The table comes from a schema step that only this test adds, and the texts and help
// pages are this folder's.

#include "forms/recipe/rooms_schema_step.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/window_table.h"
#include "resources/texts.h"
#include "support/database.h"
#include "support/fixtures.h"
#include "support/record_window_contract.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace WindowTable {
Windows::Row RoomsWindow();
} // namespace WindowTable

namespace {

const QString Folder = QStringLiteral(TANDREVO_SOURCE_DIR "/tests/forms/recipe");

// The build gathers a text group of src/resources/texts; this one is read as it does.
const TextPair RoomTextsEN[] = {
// clang-format off
#include "forms/recipe/texts/en/Rooms.inc"
    // clang-format on
    {"_END_", ""},
};
const TextPair RoomTextsDE[] = {
// clang-format off
#include "forms/recipe/texts/de/Rooms.inc"
    // clang-format on
    {"_END_", ""},
};

// The program's steps with the Rooms step at their end.
const std::vector<MakeDB::SchemaStep>& Steps()
{
    static const std::vector<MakeDB::SchemaStep> steps = [] {
        std::vector<MakeDB::SchemaStep> all = MakeDB::SchemaSteps();
        all.push_back(Rooms::RoomsStep());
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
    Languages::AddTextGroups(RoomTextsEN, RoomTextsDE);
    Languages::LoadLanguage();
}

void AddRoom(int n)
{
    TestSupport::ExecTestSQL(QStringLiteral("insert into Rooms (Name, Building, Seats, "
                                            "Created_By, Modified_By) values ('Room %1', "
                                            "'House %1', %1, 'seed', 'seed')")
                                 .arg(n));
}

TestSupport::RecordWindowCase RoomsContract()
{
    const Windows::Row row = WindowTable::RoomsWindow();
    return {.number = row.number,
            .open = row.open,
            .table = QStringLiteral("Rooms"),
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

TANDREVO_RECORD_WINDOW(Rooms, RoomsContract());

// The recipe is these eight files: record and column map, window, the text group in each
// language, the help page in each language, this test and the schema step.
TEST(RoomsRecipeFolder, IsTheEightFilesOfTheArchitectureNotes)
{
    QStringList files;
    for (QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, QStringList({"form_rooms.cpp", "help/DE/Rooms.html", "help/EN/Rooms.html",
                                  "room_record.h", "rooms_schema_step.h", "rooms_window_test.cpp",
                                  "texts/de/Rooms.inc", "texts/en/Rooms.inc"}));
}

class RoomsRecipe : public TestSupport::DatabaseTest {};

// What the table of windows checks of every row holds for the window's: its caption and help
// page in both languages, and its table's description for the database window.
TEST_F(RoomsRecipe, TheWindowsTextsAndHelpPagesAreThereInBothLanguages)
{
    AddRooms();
    const Windows::Row row = WindowTable::RoomsWindow();
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
        EXPECT_FALSE(Languages::Language(row.caption.group, row.caption.key).isEmpty());
        for (const QString& table : MakeDB::TablesOf(Rooms::RoomsStep()))
            EXPECT_TRUE(Languages::FindInAnyGroup("Info" + table).has_value())
                << language << ": " << table;
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("%1/help/%2/%3.html")
                                          .arg(Folder, QLatin1String(language), row.HelpTopic())))
            << language;
    }
    EXPECT_EQ(Languages::Language("Rooms", "WindowCaption"), QString::fromUtf8("Räume"));
    EXPECT_TRUE(desktop->boxes.empty());
}
