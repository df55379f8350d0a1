/*
 * Keeps a pointer to the last lent name, so the lender's string must outlive its Lend.
 */
#include "foundation/user.h"

namespace Users {

namespace {

const QString* lent = nullptr;

} // namespace

QString Current()
{
    return lent ? *lent : QString();
}

Lend::Lend(const QString& name) : name_(&name)
{
    lent = name_;
}

Lend::~Lend()
{
    if (lent == name_)
        lent = nullptr;
}

} // namespace Users
