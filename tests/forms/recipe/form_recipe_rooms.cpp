// The rooms window: a record window written as the architecture notes tell, over a table that
// only this test's schema step makes.
#include "forms/recipe/recipe_room_record.h"
#include "forms/record_table.h"
#include "foundation/ui/window_table.h"

#include <QCheckBox>

namespace RecipeRooms {

namespace {

using namespace RecordForm;
using R = RecipeRoomRecord;

// The window's number, used both in the definition below and in the row that RecipeRoomsWindow
// gives the table of windows, so the two cannot differ.
constexpr int Number = 250;

// Each field ties a column of RoomColumns() to a named control, its flags, its label's text group
// and key, and its place as x, y, width and height. Labels sit three pixels below their control
// (ID at y 50, label at 53). Name, Building and Seats are Audited; Bookable and Notes are not,
// which matches the recipe test expecting Building and Seats but not Notes in the audit. Bookable
// shares the Seats row: Seats ends at x 225 (165 + 60), the box sits at 250 and its label at 270,
// past the box's width of 20.
const Definition<R> Table = {.number = Number,
                             .module = QStringLiteral("RecipeRooms"),
                             .width = 800,
                             .height = 500,
                             .columns = &RoomColumns(),
                             .auditTable = QStringLiteral("reciperooms"),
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
                                         .label = {"RecipeRooms", "Building"},
                                         .at = {165, 150, 300, 25},
                                         .labelAt = {20, 153, 130, 25}},
                                        {.column = "Seats",
                                         .kind = LineEdit,
                                         .control = "SeatsField",
                                         .flags = Audited,
                                         .label = {"RecipeRooms", "Seats"},
                                         .at = {165, 200, 60, 25},
                                         .labelAt = {20, 203, 130, 25},
                                         .digits = 4},
                                        {.column = "Bookable",
                                         .kind = CheckBox,
                                         .control = "BookableCheck",
                                         .flags = LabelLeft,
                                         .label = {"RecipeRooms", "Bookable"},
                                         .at = {250, 200, 20, 25},
                                         .labelAt = {270, 203, 195, 25}},
                                        {.column = "Notes",
                                         .kind = TextEditor,
                                         .control = "NotesEditor",
                                         .label = {"Shared", "Notes"},
                                         .at = {165, 250, 300, 100},
                                         .labelAt = {20, 253, 130, 25}}},
                             .list = {{{"Shared", "ID"}, "", 60, "ID"},
                                      {{"Shared", "Name"}, " *", 200, "Name"},
                                      {{"RecipeRooms", "Building"}, "", -1, "Building"}},
                             .sort = {Ascending(&R::Name)},
                             .title = [](const R& r) { return r.Name; }};

// Everything except the new-record default comes from the base built over Table.
class RecipeRoomsWindow final : public TableWindow<R> {
public:
    RecipeRoomsWindow() : TableWindow(Table) {}

protected:
    // A new room may be booked unless told otherwise.
    void NewRecord() override
    {
        // The check is set after the base call, so the default lands on the form that the base has
        // prepared for the new record.
        TableWindow::NewRecord();
        Control<QCheckBox>("BookableCheck")->setChecked(true);
        // Without this, the default tick would count as a user entry. The recipe test clicks New
        // and then Cancel, and expects no message box on the desktop.
        MarkEntriesUnchanged();
    }
};

// The opener that the row below hands to the table of windows. It builds this window type from the
// same Table.
void OpenForm_RecipeRooms()
{
    Open<RecipeRoomsWindow>(Table);
}

} // namespace

} // namespace RecipeRooms

namespace WindowTable {

// The row joins number, module and opener with a place in the Maintain menu at 95 and a caption
// read from group RecipeRooms, key WindowCaption; the recipe test expects the German caption to be
// "Räume".
Windows::Row RecipeRoomsWindow()
{
    return {.number = RecipeRooms::Number,
            .module = "RecipeRooms",
            .open = RecipeRooms::OpenForm_RecipeRooms,
            .menu = {Windows::Menu::Maintain, 95},
            .caption = {"RecipeRooms", "WindowCaption"}};
}

} // namespace WindowTable
