#include "app/wiring.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/master.h"

int main(int argc, char** argv)
{
    // The run's settings: at their defaults until the start-up loads the database's, lent to
    // every layer until the program ends.
    SettingsRecordData settings;
    const Settings::Lend lent(settings);
    Master::Start(argc, argv, App::MakeWiring());
}
