#include "invoicing/interrupted_invoices.h"

#include "foundation/languages.h"
#include "platform/durable_files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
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

} // namespace Invoicing
