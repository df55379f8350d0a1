#include "foundation/program_info.h"

#include <QByteArray>

namespace {
// The maker's and product's addresses; the environment may point them elsewhere (a test
// server for the update check) without a rebuild.
QString AddressFromEnvironment(const char* variable, const char* fallback)
{
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromUtf8(value);
}
} // namespace

ProgramInfoRecord ProgramInfo()
{
    ProgramInfoRecord info;
    info.MakerURL =
        AddressFromEnvironment("TANDREVO_MAKER_URL", "https://www.yarrowind-solutions.example");
    info.ProductURL = AddressFromEnvironment("TANDREVO_PRODUCT_URL",
                                             "https://www.yarrowind-solutions.example/tandrevo");
    return info;
}
