// The maintenance and tool windows in the table of windows.
#include "maintenance/window_entry_points.h"

#include "foundation/ui/windows.h"

namespace WindowTable {

// Each row ties a window number to the function that opens it, its menu place, picture and
// caption; members a row leaves out keep the defaults that Windows::Row gives them.
std::vector<Windows::Row> MaintenanceRows()
{
    using Windows::Menu;
    // The Help row opens no form of its own but a lambda that shows the help page "Index".
    // FirstRun gives only its number, module, opener and help, so it sets no menu place, picture
    // or caption, and French and Spanish set no picture. French, Spanish, About, Help and FirstRun
    // set help to an empty text, while the other rows leave it at its default.
    return {
        {.number = Windows::Settings,
         .module = "Settings",
         .open = Settings::OpenForm_Settings,
         .menu = {Menu::Maintain, 30},
         .picture = 112,
         .caption = {"Main", "Settings"}},
        {.number = Windows::Database,
         .module = "Database",
         .open = DatabaseInfo::OpenForm_Database,
         .menu = {Menu::Maintain, 40},
         .picture = 114,
         .caption = {"Shared", "Database"}},
        {.number = Windows::Backup,
         .module = "Backup",
         .open = Backup::OpenForm_Backup,
         .menu = {Menu::Misc, 10},
         .picture = 120,
         .caption = {"Shared", "Backup"}},
        {.number = Windows::Restore,
         .module = "Restore",
         .open = Restore::OpenForm_Restore,
         .menu = {Menu::Misc, 20},
         .picture = 121,
         .caption = {"Main", "Restore"}},
        {.number = Windows::Archiving,
         .module = "Archiving",
         .open = Archiving::OpenForm_Archiving,
         .menu = {Menu::Misc, 40, true},
         .picture = 123,
         .caption = {"Main", "Archiving"}},
        {.number = Windows::French,
         .module = "Shared",
         .open = French::OpenForm_French,
         .menu = {Menu::Languages, 30},
         .caption = {"Shared", "French"},
         .help = ""},
        {.number = Windows::Spanish,
         .module = "Shared",
         .open = Spanish::OpenForm_Spanish,
         .menu = {Menu::Languages, 40},
         .caption = {"Shared", "Spanish"},
         .help = ""},
        {.number = Windows::About,
         .module = "About",
         .open = About::OpenForm_About,
         .menu = {Menu::Help, 10},
         .picture = 124,
         .caption = {"Main", "About"},
         .help = ""},
        {.number = Windows::Help,
         .module = "Help",
         .open = [] { Help::ShowHelp(QStringLiteral("Index")); },
         .menu = {Menu::Help, 20},
         .picture = 125,
         .caption = {"Shared", "Help"},
         .help = ""},
        {.number = Windows::FirstRun,
         .module = "Shared",
         .open = FirstRun::OpenForm_FirstRun,
         .help = ""},
    };
}

} // namespace WindowTable
