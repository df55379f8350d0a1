#pragma once

// A room of the practice, as the recipe's rooms window holds it, and its table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

struct RecipeRoomRecord {
    int64_t ID = 0;
    QString Name;
    QString Building;
    int64_t Seats = 0;
    int64_t Bookable = 0; // 1: the room may be booked
    QString Notes;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

namespace RecipeRooms {

inline const Columns::Map<RecipeRoomRecord>& RoomColumns()
{
    using R = RecipeRoomRecord;
    static const Columns::Map<R> map("RecipeRooms",
                                     {{"Name", &R::Name},
                                      {"Building", &R::Building, Columns::NullWhenEmpty},
                                      {"Seats", &R::Seats},
                                      {"Bookable", &R::Bookable},
                                      {"Notes", &R::Notes}},
                                     {"Name", "Building", "Seats"});
    return map;
}

} // namespace RecipeRooms
