#pragma once

// The settings of the run. Their owner (the program's start, or a test's fixture) lends them
// while it lives; every layer reads them through a const view. Only the loader, the settings
// window's save, the language switch and the invoices' fallback output folder change them, by
// handing the owner a whole record.

#include "foundation/settings_record.h"

namespace Settings {

// The settings lent last and still lent; the defaults (every integer 0, every text empty,
// Language "EN") while none are.
const SettingsRecordData& Current();

// Lends settings from their owner to every layer while it lives. A lending that ends leaves
// nothing lent, unless another was lent since.
class Lend {
public:
    explicit Lend(SettingsRecordData& settings);
    ~Lend();
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

private:
    SettingsRecordData* settings_;
};

// The run goes on with the record: the lent owner takes it (nothing happens while none is
// lent). The Settings table is not written here (settings_store.h does that).
void Adopt(const SettingsRecordData& record);

} // namespace Settings
