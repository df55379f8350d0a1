#include "invoicing/interrupted_invoices.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/unwritten_invoices.h"
#include "pdf/pdf.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Invoicing {

namespace {

bool IsNumber(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void RemoveInterruptedInvoices(const Reports::ReportContext& context, const char* group,
                               const char* key)
{
    // Each language's name with its number left out: "Invoice_" and ".PDF".
    std::vector<std::string> prefixes;
    std::string suffix;
    QString folder;
    for (const QString& word : Languages::InEveryLanguage(group, key)) {
        const QFileInfo sample(Reports::ReportFile(context, word + QLatin1Char('_')));
        prefixes.push_back(QFile::encodeName(sample.completeBaseName()).toStdString());
        suffix = QFile::encodeName(QLatin1Char('.') + sample.suffix()).toStdString();
        folder = sample.path();
    }
    if (prefixes.empty())
        return;
    Platform::RemoveFilesBeside(
        QFile::encodeName(folder).toStdString(), [&](std::string_view name) {
            const std::optional<std::string_view> target = Platform::TargetOfFileBeside(name);
            if (!target || !target->ends_with(suffix))
                return false;
            const std::string_view base = target->substr(0, target->size() - suffix.size());
            return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
                return base.starts_with(prefix) && IsNumber(base.substr(prefix.size()));
            });
        });
}

bool MayWriteInvoicesInto(const QString& folder)
{
    if (Lib::CanWriteToFolder(folder))
        return true;
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          Languages::Language("Invoicing", "FolderNotWritable") + folder,
                          Platform::Icon::Warning);
    return false;
}

Batch RecordUnwrittenBatch(const std::vector<int64_t>& numbers)
{
    if (numbers.empty())
        return {};
    const DBLib::Statement add = UnwrittenInvoices::AddStatement(numbers);
    return {{add.sql, add.params, 1}};
}

void ForgetUnwritten(const std::vector<int64_t>& numbers)
{
    UnwrittenInvoices::Remove(DBLib::MainConnection, numbers);
}

namespace {

// True when the output folder holds a whole PDF of the invoice, as the print or Reprint names it.
bool HasWholePdf(const Reports::ReportContext& context, int64_t number)
{
    // Named in whichever language was set when the print or the reprint ran. The folder is not
    // made: an invoice written there has made it.
    const QString folder = Reports::OutputFolderPath(context);
    for (const auto& [group, key] :
         {std::pair{"Shared", "Invoice"}, std::pair{"Invoicing", "InvoiceReprint"}})
        for (const QString& word : Languages::InEveryLanguage(group, key))
            if (Pdf::IsWholeFile(
                    QFile::encodeName(Reports::ReportFile(folder, word + QLatin1Char('_') +
                                                                      QString::number(number)))
                        .toStdString()))
                return true;
    return false;
}

} // namespace

std::vector<int64_t> TellUnwrittenInvoices()
{
    std::vector<int64_t> numbers;
    {
        DBLib::UnitOfWork work(
            {QStringLiteral("Invoicing"), QStringLiteral("TellUnwrittenInvoices")});
        if (!work.TryOpen())
            return {};
        const std::optional<std::vector<int64_t>> recorded =
            UnwrittenInvoices::Recorded(work.Connection());
        if (!recorded)
            return {};
        // A print or a reprint killed between writing a PDF and taking its invoice out of the
        // record left it there: the PDF tells. Its record goes, where the file can be written.
        const Reports::ReportContext context = Reports::CurrentContext();
        std::vector<int64_t> written;
        for (const int64_t number : *recorded)
            (HasWholePdf(context, number) ? written : numbers).push_back(number);
        UnwrittenInvoices::Remove(work.Connection(), written);
    }
    if (numbers.empty())
        return {};
    QStringList named;
    for (const int64_t number : numbers)
        named << QString::number(number);
    const auto T = [](const char* group, const char* key) {
        return Languages::Language(group, key);
    };
    Platform::ShowMessage(T("Shared", "Warning"),
                          T("Invoicing", "UnwrittenInvoices")
                              .arg(named.join(QStringLiteral(", ")), T("Main", "MiscMenu"),
                                   T("Main", "Invoicing"), T("Invoicing", "ReprintInvoice")),
                          Platform::Icon::Warning);
    return numbers;
}

} // namespace Invoicing
