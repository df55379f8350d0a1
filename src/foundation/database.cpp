#include "foundation/database.h"

namespace DBLib {

namespace {

Database* lent = nullptr;

} // namespace

Database& Current()
{
    // Nothing lent: a database without a file, which every opening refuses.
    static Database none;
    if (lent)
        return *lent;
    none = Database();
    return none;
}

Lend::Lend(Database& database) : database_(&database)
{
    lent = database_;
}

Lend::~Lend()
{
    if (lent == database_)
        lent = nullptr;
}

} // namespace DBLib
