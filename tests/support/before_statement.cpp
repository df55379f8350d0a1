#include "support/before_statement.h"

#include <sqlite3.h>

#include <utility>

namespace TestSupport {

int LookBeforeStatement(unsigned, void*, void*, void*);

namespace {

BeforeStatement*& Current()
{
    static BeforeStatement* current = nullptr;
    return current;
}

int OnConnectionOpened(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &LookBeforeStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

// The statement's text as it was prepared, before its first step takes any lock.
int LookBeforeStatement(unsigned, void*, void*, void* text)
{
    BeforeStatement* step = Current();
    if (!step || step->looked_ || !text)
        return 0;
    const QString sql = QString::fromUtf8(static_cast<const char*>(text)).trimmed();
    if (sql.compare(step->sql_, Qt::CaseInsensitive) != 0)
        return 0;
    step->looked_ = true;
    step->look_();
    return 0;
}

BeforeStatement::BeforeStatement(const QString& sql, std::function<void()> look)
    : sql_(sql.trimmed()), look_(std::move(look))
{
    // Every connection opened in the process from here on.
    static const bool registered = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnConnectionOpened)) ==
               SQLITE_OK;
    }();
    (void)registered;
    Current() = this;
}

BeforeStatement::~BeforeStatement()
{
    Current() = nullptr;
}

} // namespace TestSupport
