/*
 * Binds a lookup type's code and the current settings' language into a query that joins Lookups to
 * LookupTypes and yields ID and Description in DisplayOrder.
 */
#include "foundation/lookups_of_type.h"
#include "foundation/settings.h"

namespace Lookups {

// The language is read when the query is built, so a later change of language needs a new query.
OfTypeQuery::OfTypeQuery(int64_t connection, const QString& type)
    : Query(connection,
            QStringLiteral("select L.ID, L.Description from Lookups L join LookupTypes T on "
                           "(L.LookupTypeID = T.ID) where T.LookupType = ? and T.Language = ? "
                           "order by L.DisplayOrder"),
            {DBLib::Value::Text(type), DBLib::Value::Text(Settings::Current().Language)})
{
}

} // namespace Lookups
