#pragma once

// One provider as the providers window and the provider report hold it, and the loader that
// reads providers with their country.

#include "foundation/column_map.h"
#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <vector>

struct ProviderRecord {
    int64_t ID = 0;
    QString Name1;
    QString Name2;
    QString Address1;
    QString Address2;
    QString CareOf;
    QString City;
    QString Province;
    QString PostalCode;
    int64_t CountryID = 0; // 0 when none
    QString Country;       // the country lookup's description
    QString Phone1;
    QString Phone2;
    QString Fax;
    QString Email;
    QString Website;
    QString UserName;
    QString Password;       // plain in memory; the loader below leaves it empty
    QString StoredPassword; // the stored (protected) form, kept when it cannot be read back
    QString Notes;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

namespace Providers {

// The Providers table's columns. The portal password is read and written in its stored
// (protected) form; only the providers window turns it into the plain one.
const Columns::Map<ProviderRecord>& ProviderColumns();

enum class ProviderOrder { Name1, Location };

// Every provider, active or not, with its country (empty when it has none or its lookup is
// missing), by Name1 or by country, province and city. Appends to the list on the open
// connection; the number appended, or -1 when the query failed (its error through error).
// The portal password is not read: nothing that loads this way shows it.
int64_t LoadProviders(int64_t connection, ProviderOrder order, std::vector<ProviderRecord>& list,
                      QString* error = nullptr);

} // namespace Providers
