/*
 * Current reads the record a living Lend points at, else a static default record; Adopt overwrites
 * that lent record.
 */
#include "foundation/settings.h"

namespace Settings {

namespace {

SettingsRecordData* lent = nullptr;

} // namespace

const SettingsRecordData& Current()
{
    static const SettingsRecordData defaults;
    return lent ? *lent : defaults;
}

Lend::Lend(SettingsRecordData& settings) : settings_(&settings)
{
    lent = settings_;
}

Lend::~Lend()
{
    // A newer Lend stays lent.
    if (lent == settings_)
        lent = nullptr;
}

void Adopt(const SettingsRecordData& record)
{
    if (lent)
        *lent = record;
}

} // namespace Settings
