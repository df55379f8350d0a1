/*
 * Keeps a single static table of the six lookup types, keyed by a three-letter code, with each
 * type's language key, its change event, and the tables and columns that refer to its entries. The
 * public functions look a code up in this table. For an unknown code, ReferencesOf gives an empty
 * list, ChangeEventOf 0 and TypeName an empty string, while FirstReferral and LookupNotification
 * report the failure. RefIntegrityCheckPassed opens its own unit of work; ReferredTo and
 * FirstReferral need an open connection.
 */
#include "forms/lookup_records.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"

#include <map>

namespace Lookups {

namespace {

// nameKey is a key in the "Lookups" language section. event is posted to the lookups window after
// a change. references are the columns checked before an entry may be deleted.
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
    using Referrers::Kind;
    // The std::map orders its keys alphabetically, so TypeCodes keeps the display order
    // separately; a new type must be added to both.
    static const std::map<QString, TypeInfo> types = {
        {QStringLiteral("COU"),
         {"Countries",
          EventCountriesChanged,
          {{"Clients", "CountryID", Kind::Client}, {"Providers", "CountryID", Kind::Provider}}}},
        {QStringLiteral("GEN"),
         {"Genders", EventGendersChanged, {{"Clients", "GenderID", Kind::Client}}}},
        {QStringLiteral("PHC"),
         {"PhraseCategories",
          EventPhraseCategoriesChanged,
          {{"Phrases", "CategoryID", Kind::Phrase}}}},
        {QStringLiteral("SAL"),
         {"Salutations",
          EventSalutationsChanged,
          {{"Clients", "SalutationID", Kind::Client},
           {"Therapists", "SalutationID", Kind::Therapist}}}},
        {QStringLiteral("SET"),
         {"SessionTypes",
          EventSessionTypesChanged,
          {{"Sessions", "SessionTypeID", Kind::Session},
           {"InvoiceDetails", "SessionTypeID", Kind::Invoice},
           {"Templates", "SessionTypeID", Kind::Template},
           {"TempInvoiceDetails", "SessionTypeID", Kind::PreparedInvoice}}}},
        {QStringLiteral("CUR"),
         {"Currencies",
          EventCurrenciesChanged,
          {{"InvoiceHeaders", "CurrencyID", Kind::Invoice},
           {"TempInvoiceHeaders", "CurrencyID", Kind::PreparedInvoice}}}},
    };
    return types;
}

const TypeInfo* Find(const QString& code)
{
    const auto it = Types().find(code);
    // A pointer into the static map, valid for the rest of the program; nullptr for an unknown
    // code.
    return it == Types().end() ? nullptr : &it->second;
}

void ReportUnknownType(const QString& code, const Lib::Origin& origin)
{
    // The message appends the unknown code to the translated text.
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
    // A static empty list lets an unknown code still return a reference.
    static const std::vector<Reference> none;
    const TypeInfo* type = Find(typeCode);
    return type ? type->references : none;
}

int ChangeEventOf(const QString& typeCode)
{
    // 0 stands for an unknown code; LookupNotification relies on this.
    const TypeInfo* type = Find(typeCode);
    return type ? type->event : 0;
}

bool RefIntegrityCheckPassed(int64_t lookupId, const QString& typeCode)
{
    DBLib::UnitOfWork work({QStringLiteral("Lookups"), QStringLiteral("RefIntegrityCheckPassed")});
    // True only when the database opens and no referring row exists. An open failure, an unknown
    // code or a failed query all count as not passed.
    return work.Open() &&
           ReferredTo(work.Connection(), lookupId, typeCode) == std::optional<bool>(false);
}

std::optional<Referrers::Referral> FirstReferral(int64_t connection, int64_t lookupId,
                                                 const QString& typeCode)
{
    if (!Find(typeCode)) {
        ReportUnknownType(typeCode,
                          {QStringLiteral("Lookups"), QStringLiteral("RefIntegrityCheckPassed")});
        return std::nullopt;
    }
    // Searches the referring tables in the order the table lists them and returns the first hit.
    return Referrers::FirstOf(connection, ReferencesOf(typeCode), lookupId);
}

std::optional<bool> ReferredTo(int64_t connection, int64_t lookupId, const QString& typeCode)
{
    const std::optional<Referrers::Referral> first = FirstReferral(connection, lookupId, typeCode);
    // An unknown code or a failed search gives nullopt rather than false, so callers can tell it
    // apart from "not referred".
    if (!first)
        return std::nullopt;
    return first->referred;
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
    // Empty for an unknown code, so callers get no text rather than a failure report.
    return type ? Languages::Language(QStringLiteral("Lookups"), QLatin1String(type->nameKey))
                : QString();
}

} // namespace Lookups
