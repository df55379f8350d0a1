#include "foundation/records.h"

#include <QByteArray>

AppStateRecord AppState;
ProgramInfoRecord ProgramInfo;
SettingsRecordData SettingsRecord;
std::map<QString, int64_t> AuditColumnMap;
std::vector<AuditRecord> AuditRecords;
QMap<QString, QString> LookupTypeNames;

namespace {
// The maker's and product's addresses; the environment may point them elsewhere (a test
// server for the update check) without a rebuild.
QString AddressFromEnvironment(const char* variable, const char* fallback)
{
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromUtf8(value);
}
} // namespace

namespace Records {

void ResetDefaults()
{
    AppState = AppStateRecord{};
    ProgramInfo = ProgramInfoRecord{};
    ProgramInfo.MakerURL =
        AddressFromEnvironment("TANDREVO_MAKER_URL", "https://www.yarrowind-solutions.example");
    ProgramInfo.ProductURL = AddressFromEnvironment(
        "TANDREVO_PRODUCT_URL", "https://www.yarrowind-solutions.example/tandrevo");
    SettingsRecord = SettingsRecordData{};
    AuditColumnMap.clear();
    AuditRecords.clear();
    LookupTypeNames.clear();
}

} // namespace Records
