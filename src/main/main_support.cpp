/*
 * Passes money formatting and stored-text decoding straight on to the foundation library's
 * functions.
 */
#include "main/main_support.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"

namespace Main::Support {

QString Money(int64_t cents)
{
    return Lib::FormatCentsGrouped(cents);
}

QString Decode(const QString& stored)
{
    return Crypto::Decode(stored);
}

} // namespace Main::Support
