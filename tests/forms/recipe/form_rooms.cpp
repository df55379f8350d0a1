// The rooms window: a record window written as the architecture notes tell, over a table that
// only this test's schema step makes.
#include "forms/recipe/room_record.h"
#include "forms/record_table.h"
#include "foundation/ui/window_table.h"

namespace Rooms {

namespace {

using namespace RecordForm;
using R = RoomRecord;

// The window's number, shared by the definition and the row that RoomsWindow returns.
constexpr int Number = 250;

// Fields give column, control name, flags, label text group and key, and the x, y, width, height
// of the control and its label; each label sits three pixels lower than its control. Notes has no
// Audited flag, unlike Name, Building and Seats, so the contract's changeAudited lists only
// Building and Seats. The list shows ID at 60, Name at 200 with the suffix " *" (the column the
// sort orders by) and Building with width -1. The title of a record is its name.
const Definition<R> Table = {.number = Number,
                             .module = QStringLiteral("Rooms"),
                             .width = 600,
                             .height = 450,
                             .columns = &RoomColumns(),
                             .auditTable = QStringLiteral("rooms"),
                             .fields = {{.column = "ID",
                                         .kind = LineEdit,
                                         .control = "IDField",
                                         .flags = ShownOnly,
                                         .label = {"Shared", "ID"},
                                         .at = {165, 50, 70, 25},
                                         .labelAt = {20, 53, 130, 25}},
                                        {.column = "Name",
                                         .kind = LineEdit,
                                         .control = "NameField",
                                         .flags = Audited | Mandatory,
                                         .label = {"Shared", "Name"},
                                         .at = {165, 100, 300, 25},
                                         .labelAt = {20, 103, 130, 25}},
                                        {.column = "Building",
                                         .kind = LineEdit,
                                         .control = "BuildingField",
                                         .flags = Audited,
                                         .label = {"Rooms", "Building"},
                                         .at = {165, 150, 300, 25},
                                         .labelAt = {20, 153, 130, 25}},
                                        {.column = "Seats",
                                         .kind = LineEdit,
                                         .control = "SeatsField",
                                         .flags = Audited,
                                         .label = {"Rooms", "Seats"},
                                         .at = {165, 200, 60, 25},
                                         .labelAt = {20, 203, 130, 25},
                                         .digits = 4},
                                        {.column = "Notes",
                                         .kind = TextEditor,
                                         .control = "NotesEditor",
                                         .label = {"Shared", "Notes"},
                                         .at = {165, 250, 300, 100},
                                         .labelAt = {20, 253, 130, 25}}},
                             .list = {{{"Shared", "ID"}, "", 60, "ID"},
                                      {{"Shared", "Name"}, " *", 200, "Name"},
                                      {{"Rooms", "Building"}, "", -1, "Building"}},
                             .sort = {Ascending(&R::Name)},
                             .title = [](const R& r) { return r.Name; }};

// Unlike the recipe's window, this one has no new-record override, so a new room starts with what
// the base sets.
class RoomsWindow final : public TableWindow<R> {
public:
    // The base takes the whole window from Table.
    RoomsWindow() : TableWindow(Table) {}
};

// Stored as the row's opener; it builds RoomsWindow from the same Table.
void OpenForm_Rooms()
{
    Open<RoomsWindow>(Table);
}

} // namespace

} // namespace Rooms

namespace WindowTable {

// Same number and module as the definition, placed in the Maintain menu at 95, with the caption
// from group Rooms, key WindowCaption.
Windows::Row RoomsWindow()
{
    return {.number = Rooms::Number,
            .module = "Rooms",
            .open = Rooms::OpenForm_Rooms,
            .menu = {Windows::Menu::Maintain, 95},
            .caption = {"Rooms", "WindowCaption"}};
}

} // namespace WindowTable
