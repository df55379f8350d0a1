#include "main/main_support.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/records.h"

namespace Main::Support {

QString Money(int64_t cents)
{
    return Lib::FormatCentsGrouped(cents);
}

QString Decode(const QString& stored)
{
    return Crypto::Decode(stored);
}

Connection::~Connection()
{
    if (owned_)
        DBLib::CloseDatabase(AppState.DatabaseNumber);
}

bool Connection::Open()
{
    if (DBLib::IsDatabaseOpen(AppState.DatabaseNumber))
        return true;
    owned_ = DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile);
    return owned_;
}

bool Connection::IsOpen() const
{
    return DBLib::IsDatabaseOpen(AppState.DatabaseNumber);
}

QString Connection::LastError() const
{
    return DBLib::EngineError(AppState.DatabaseNumber);
}

Query::Query(Connection&, const QString& sql, const DBLib::Params& params)
    : DBLib::Query(AppState.DatabaseNumber, sql, params)
{
}

} // namespace Main::Support
