#pragma once

// The lookups a chooser of one type lists: those of the current language, in display order.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>

namespace Lookups {

// Rows of ID and Description: the lookups of the type (its three-letter code, e.g. "COU") in
// the language of the settings, in their display order.
class OfTypeQuery : public DBLib::Query {
public:
    OfTypeQuery(int64_t connection, const QString& type);
};

} // namespace Lookups
