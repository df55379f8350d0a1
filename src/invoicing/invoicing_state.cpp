/*
 * Reads what the invoicing window needs as it opens, and holds the checks and boxes its buttons
 * share. LoadInvoicingData opens a unit of work before reading the country name and the currency,
 * so both reads go through that open database. HaveCurrency and HaveTaxRate each stop an action
 * after their own box. ReportFailure and ShowInformation give this module's messages one origin
 * and one title.
 */
#include "invoicing/invoicing_state.h"

#include "foundation/database.h"
#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/lookups_of_type.h"
#include "foundation/settings.h"
#include "platform/platform.h"

namespace Invoicing {

std::optional<InvoicingData> LoadInvoicingData()
{
    DBLib::UnitOfWork work({QStringLiteral("Invoicing"), QStringLiteral("OpenForm_Invoicing")});
    if (!work.Open())
        return std::nullopt;
    InvoicingData data;
    data.companyCountryName = LoadCompanyCountryName();
    Lookups::OfTypeQuery query(work.Connection(), QStringLiteral("CUR"));
    // Only the first CUR lookup row is taken. With none, currencyId stays -1, which HaveCurrency
    // later turns into its box; a failed query is reported, but the data is still returned.
    if (query.Next()) {
        data.currencyId = query.Integer("ID");
        data.currency = query.Text("Description");
    } else if (query.Failed()) {
        ReportFailure(Languages::Language("Invoicing", "InvoiceDetailsMissing"), QString(),
                      "OpenForm_Invoicing");
    }
    return data;
}

QString LoadCompanyCountryName()
{
    // A CompanyCountryID of zero or below is queried as -1 instead. The empty text passed along is
    // what comes back when no row is read.
    const int64_t id =
        Settings::Current().CompanyCountryID > 0 ? Settings::Current().CompanyCountryID : -1;
    return DBLib::GetDBString(DBLib::MainConnection,
                              QStringLiteral("select Description from Lookups where ID = ?"),
                              QString(), {DBLib::Value::Integer(id)});
}

bool HaveCurrency(const InvoicingData& data)
{
    if (data.currencyId != -1)
        return true;
    ShowInformation(Languages::Language("Invoicing", "MissingCurrency"));
    return false;
}

bool HaveTaxRate()
{
    // An empty text means the tax rate read as a number. Any other text is what could not be read,
    // and the warning quotes it.
    const QString stored = Settings::Current().UnreadableText("TaxRate");
    if (stored.isEmpty())
        return true;
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          Languages::Language("Invoicing", "TaxRateUnreadable").arg(stored),
                          Platform::Icon::Warning);
    return false;
}

void ReportFailure(const QString& message, const QString& detail, const char* procedure,
                   std::source_location where)
{
    Lib::ReportDatabaseError(
        message, detail,
        Lib::Origin(QStringLiteral("Invoicing"), QString::fromLatin1(procedure), where));
}

void ShowInformation(const QString& text)
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"), text,
                          Platform::Icon::Information);
}

} // namespace Invoicing
