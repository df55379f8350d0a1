/*
 * Builds the column map for the Templates table once, on first call: five named columns bound to
 * TemplateRecord fields, plus a list of six column names that includes AssignedClients and
 * AssignedTherapists, which have no field here.
 */
#include "foundation/template_record.h"

namespace Templates {

const Columns::Map<TemplateRecord>& TemplateColumns()
{
    using R = TemplateRecord;
    static const Columns::Map<R> map("Templates",
                                     {{"SessionTypeID", &R::SessionTypeID},
                                      {"DurationMinutes", &R::DurationMinutes},
                                      {"Name", &R::Name},
                                      {"Description", &R::Description},
                                      {"StartMinutes", &R::StartMinutes}},
                                     {"SessionTypeID", "DurationMinutes", "Name", "Description",
                                      "AssignedClients", "AssignedTherapists"});
    return map;
}

} // namespace Templates
