#pragma once

// The recipe's table's schema step, as it would stand at the end of MakeDB::SchemaSteps(): the
// table, its update trigger and its column map.

#include "forms/recipe/recipe_room_record.h"
#include "foundation/makedb.h"

namespace RecipeRooms {

inline MakeDB::SchemaStep RecipeRoomsStep()
{
    return MakeDB::MakeStep(QStringLiteral("RecipeRooms"),
                            {R"sql(CREATE TABLE RecipeRooms (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name VARCHAR NOT NULL,
    Building VARCHAR,
    Seats INTEGER NOT NULL DEFAULT 0,
    Bookable INTEGER NOT NULL DEFAULT 1,
    Notes TEXT,
    Created_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Created_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM',
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime')),
    Modified_By VARCHAR(50) NOT NULL DEFAULT 'SYSTEM'
))sql",
                             R"sql(CREATE TRIGGER IF NOT EXISTS UT_RecipeRooms AFTER UPDATE OF
        Name, Building, Seats, Bookable, Notes ON RecipeRooms
BEGIN
    UPDATE RecipeRooms SET Modified_On = (DATETIME('now', 'localtime')) WHERE ID = NEW.Id;
END)sql"},
                            {MakeDB::MappedTableOf(RoomColumns())});
}

} // namespace RecipeRooms
