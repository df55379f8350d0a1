/*
 * Builds the column map that ties the Lookups table's LookupTypeID, Description and DisplayOrder
 * columns to the record's fields, once on the first call; every caller shares that one static map.
 */
#include "foundation/lookup_record.h"

namespace Lookups {

const Columns::Map<LookupRecord>& LookupColumns()
{
    using R = LookupRecord;
    static const Columns::Map<R> map("Lookups",
                                     {{"LookupTypeID", &R::LookupTypeID},
                                      {"Description", &R::Description},
                                      {"DisplayOrder", &R::DisplayOrder}},
                                     {"LookupTypeID", "Description", "DisplayOrder", "Is_Active"});
    return map;
}

} // namespace Lookups
