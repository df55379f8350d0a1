/*
 * Maps PhraseRecord fields to columns of the Phrases table. The map is built once, on the first
 * call, as a function-local static and is shared by every later caller.
 */
#include "foundation/phrase_record.h"

namespace Phrases {

const Columns::Map<PhraseRecord>& PhraseColumns()
{
    using R = PhraseRecord;
    static const Columns::Map<R> map("Phrases",
                                     {{"CategoryID", &R::CategoryID},
                                      {"Name", &R::Name},
                                      {"Phrase", &R::Phrase},
                                      {"DisplayOrder", &R::DisplayOrder}},
                                     {"CategoryID", "Phrase", "DisplayOrder", "Description"});
    return map;
}

} // namespace Phrases
