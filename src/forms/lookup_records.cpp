#include "forms/lookup_records.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"

#include <map>

namespace Lookups {

namespace {

struct TypeInfo {
    const char* nameKey;
    int event;
    std::vector<Reference> references;
};

// The temporary invoice tables count too: a prepared invoice still names its session type
// and currency until it is printed or deleted.
const std::map<QString, TypeInfo>& Types()
{
    using namespace EventLoop;
    static const std::map<QString, TypeInfo> types = {
        {QStringLiteral("COU"),
         {"Countries",
          EventCountriesChanged,
          {{"Clients", "CountryID"}, {"Providers", "CountryID"}}}},
        {QStringLiteral("GEN"), {"Genders", EventGendersChanged, {{"Clients", "GenderID"}}}},
        {QStringLiteral("PHC"),
         {"PhraseCategories", EventPhraseCategoriesChanged, {{"Phrases", "CategoryID"}}}},
        {QStringLiteral("SAL"),
         {"Salutations",
          EventSalutationsChanged,
          {{"Clients", "SalutationID"}, {"Therapists", "SalutationID"}}}},
        {QStringLiteral("SET"),
         {"SessionTypes",
          EventSessionTypesChanged,
          {{"Sessions", "SessionTypeID"},
           {"InvoiceDetails", "SessionTypeID"},
           {"Templates", "SessionTypeID"},
           {"TempInvoiceDetails", "SessionTypeID"}}}},
        {QStringLiteral("CUR"),
         {"Currencies",
          EventCurrenciesChanged,
          {{"InvoiceHeaders", "CurrencyID"}, {"TempInvoiceHeaders", "CurrencyID"}}}},
    };
    return types;
}

const TypeInfo* Find(const QString& code)
{
    const auto it = Types().find(code);
    return it == Types().end() ? nullptr : &it->second;
}

void ReportUnknownType(const QString& code, const Lib::Origin& origin)
{
    Lib::ReportFailure(Languages::Language("Shared", "Error"),
                       Languages::Language("Lookups", "UnsuportedType") + code, origin);
}

} // namespace

const std::vector<QString>& TypeCodes()
{
    static const std::vector<QString> codes = {QStringLiteral("COU"), QStringLiteral("GEN"),
                                               QStringLiteral("PHC"), QStringLiteral("SAL"),
                                               QStringLiteral("SET"), QStringLiteral("CUR")};
    return codes;
}

const std::vector<Reference>& ReferencesOf(const QString& typeCode)
{
    static const std::vector<Reference> none;
    const TypeInfo* type = Find(typeCode);
    return type ? type->references : none;
}

int ChangeEventOf(const QString& typeCode)
{
    const TypeInfo* type = Find(typeCode);
    return type ? type->event : 0;
}

bool RefIntegrityCheckPassed(int64_t lookupId, const QString& typeCode)
{
    DBLib::UnitOfWork work({QStringLiteral("Lookups"), QStringLiteral("RefIntegrityCheckPassed")});
    return work.Open() &&
           ReferredTo(work.Connection(), lookupId, typeCode) == std::optional<bool>(false);
}

std::optional<bool> ReferredTo(int64_t connection, int64_t lookupId, const QString& typeCode)
{
    if (!Find(typeCode)) {
        ReportUnknownType(typeCode,
                          {QStringLiteral("Lookups"), QStringLiteral("RefIntegrityCheckPassed")});
        return std::nullopt;
    }
    QStringList queries;
    for (const Reference& reference : ReferencesOf(typeCode))
        queries << QStringLiteral("select ID from %1 where %2 = ?")
                       .arg(QLatin1String(reference.table), QLatin1String(reference.column));
    return DBLib::AnyHaveRecordsFor(connection, queries, {DBLib::Value::Integer(lookupId)});
}

void LookupNotification(const QString& typeCode)
{
    const int event = ChangeEventOf(typeCode);
    if (event == 0) {
        ReportUnknownType(typeCode,
                          {QStringLiteral("Lookups"), QStringLiteral("LookupNotification")});
        return;
    }
    EventLoop::Post(event, Windows::Lookups);
}

QString TypeName(const QString& typeCode)
{
    const auto* type = Find(typeCode);
    return type ? Languages::Language(QStringLiteral("Lookups"), QLatin1String(type->nameKey))
                : QString();
}

} // namespace Lookups
