#include "foundation/database.h"

namespace DBLib {

namespace {

Database* lent = nullptr;

} // namespace

UnitOfWork Database::Work(Lib::Origin origin, UnitOfWork::Opening opening) const
{
    return UnitOfWork(MainConnection, path_, std::move(origin), opening);
}

UnitOfWork Database::SecondWork(Lib::Origin origin) const
{
    return UnitOfWork(SecondConnection, path_, std::move(origin));
}

UnitOfWork Database::ThirdWork(Lib::Origin origin) const
{
    return UnitOfWork(ThirdConnection, path_, std::move(origin));
}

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
