/*
 * Runs a test's look once, from inside a step of the program. It fires at the first of three
 * triggers: a new database connection (an auto extension), a flush reported through the sync log's
 * hook, or a call to connect. This file defines connect itself and reaches the C library's through
 * the next symbol. One static pointer holds the live InsideTheStep, and LookInside reads it.
 */
#include "support/inside_the_step.h"
#include "support/sync_log.h"

#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/socket.h>

#include <utility>

namespace TestSupport {

void LookInside();

namespace {

InsideTheStep*& Current()
{
    static InsideTheStep* current = nullptr;
    return current;
}

int OnConnectionOpened(sqlite3*, const char**, const sqlite3_api_routines*)
{
    LookInside();
    return SQLITE_OK;
}

void OnFlush(const QString&)
{
    LookInside();
}

} // namespace

void LookInside()
{
    InsideTheStep* step = Current();
    if (!step || step->looked_)
        return;
    // Marked before the look runs, so a connection or flush the look itself makes does not run it
    // again.
    step->looked_ = true;
    step->look_();
}

InsideTheStep::InsideTheStep(std::function<void()> look) : look_(std::move(look))
{
    // Every connection opened in the process from here on, until the look is gone.
    static const bool registered = [] {
        // Registered once for the process and never removed; once the guard is gone, Current is
        // null and the hook does nothing.
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OnConnectionOpened)) ==
               SQLITE_OK;
    }();
    (void)registered;
    Current() = this;
    SetFlushHook(&OnFlush);
}

InsideTheStep::~InsideTheStep()
{
    SetFlushHook(nullptr);
    Current() = nullptr;
}

} // namespace TestSupport

extern "C" int connect(int socket, const struct sockaddr* address, socklen_t length)
{
    using Call = int (*)(int, const struct sockaddr*, socklen_t);
    static const Call next = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "connect"));
    TestSupport::LookInside();
    return next(socket, address, length);
}
