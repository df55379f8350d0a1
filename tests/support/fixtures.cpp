#include "support/fixtures.h"
#include "foundation/languages.h"
#include "foundation/records.h"
#include "foundation/settings_loader.h"

namespace TestSupport {

void ProgramTest::SetUp()
{
    Records::ResetDefaults();
    // The start-up's list would otherwise carry the therapists of an earlier test's database.
    Main::TherapistList.clear();
    desktop = &Platform::InstallScripted();
    Languages::LoadLanguage();
}

} // namespace TestSupport
