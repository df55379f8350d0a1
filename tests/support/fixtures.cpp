#include "support/fixtures.h"
#include "foundation/languages.h"
#include "foundation/records.h"

namespace TestSupport {

void ProgramTest::SetUp()
{
    Records::ResetDefaults();
    desktop = &Platform::InstallScripted();
    Languages::LoadLanguage();
}

} // namespace TestSupport
