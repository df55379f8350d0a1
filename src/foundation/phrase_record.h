#pragma once

// A stored phrase, as the phrases window holds it, and the Phrases table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

namespace Phrases {

struct PhraseRecord {
    int64_t ID = 0;
    int64_t CategoryID = 0;
    int64_t CategoryOrder = 0; // the category lookup's DisplayOrder (joined, not a column)
    QString Name;
    QString Phrase;
    int64_t DisplayOrder = 0;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

const Columns::Map<PhraseRecord>& PhraseColumns();

} // namespace Phrases
