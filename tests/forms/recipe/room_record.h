#pragma once

// A room of the practice, as the rooms window holds it, and the Rooms table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

struct RoomRecord {
    int64_t ID = 0;
    QString Name;
    QString Building;
    int64_t Seats = 0;
    QString Notes;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

namespace Rooms {

inline const Columns::Map<RoomRecord>& RoomColumns()
{
    using R = RoomRecord;
    static const Columns::Map<R> map("Rooms",
                                     {{"Name", &R::Name},
                                      {"Building", &R::Building, Columns::NullWhenEmpty},
                                      {"Seats", &R::Seats},
                                      {"Notes", &R::Notes}},
                                     {"Name", "Building", "Seats"});
    return map;
}

} // namespace Rooms
