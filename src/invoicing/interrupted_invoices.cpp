/*
 * Works out which invoice PDFs a print run left in the output folder and keeps the record of
 * numbers whose PDF is still unwritten. RemoveInterruptedInvoices walks the folder once: it
 * collects ordinary files named like a run's PDFs into a StandingInvoices, and marks names whose
 * target looks like a run's file; LargestAbove later picks from the collected files. StoredAtNow,
 * WhatStandsUnderTheirNames and RecordUnwrittenBatch feed the UnwrittenInvoices record.
 * RecordOfTheRun adds each number's outcome and settles them in groups and once more when it is
 * destroyed.
 */
#include "invoicing/interrupted_invoices.h"

#include "documents/invoice_mark.h"

#include "foundation/database.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/unwritten_invoices.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Invoicing {

namespace {

bool IsNumber(std::string_view text)
{
    // Only ASCII digits count, and an empty text is no number, so a name that ends right after its
    // prefix is rejected.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view start)
{
    // Compares byte by byte after tolower, so only single-byte letters fold; the start must fit
    // within the text.
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The number of a file named as a run names its files ("Invoice_17.PDF", letter case aside, as a
// share of another system may fold it), written as the run writes it; 0 for any other name.
int64_t StandingNumber(std::string_view name, const std::vector<std::string>& prefixes,
                       const std::string& suffix)
{
    // The suffix check comes first: "invoice_17.pdf" against ".PDF" leaves the base "invoice_17".
    if (name.size() <= suffix.size() ||
        !StartsWithIgnoringCase(name.substr(name.size() - suffix.size()), suffix))
        return 0;
    const std::string_view base = name.substr(0, name.size() - suffix.size());
    for (const std::string& prefix : prefixes) {
        // Each language's prefix is tried in turn, and the first one whose digits pass gives the
        // number.
        if (!StartsWithIgnoringCase(base, prefix))
            continue;
        const std::string_view digits = base.substr(prefix.size());
        // No run writes a leading zero, and a number beyond the issued ones is none of its.
        if (!IsNumber(digits) || digits.front() == '0' || digits.size() > 18)
            continue;
        // Eighteen digits at most keep this sum below the int64 limit, so it cannot overflow.
        int64_t number = 0;
        for (const char c : digits)
            number = number * 10 + (c - '0');
        // "Invoice_17" with prefix "Invoice_" gives 17; "Invoice_017" and a number above
        // IssuedNumbers::Highest give 0.
        if (number <= IssuedNumbers::Highest)
            return number;
    }
    return 0;
}

} // namespace

void StandingInvoices::Add(int64_t number, std::string_view name)
{
    names_.emplace_back(number, std::string(name));
}

int64_t StandingInvoices::LargestAbove(int64_t above) const
{
    std::vector<std::pair<int64_t, std::string>> candidates;
    for (const auto& entry : names_)
        if (entry.first > above)
            candidates.push_back(entry);
    // Descending pairs put the highest number first; one number under several names (two
    // languages) is tried name by name.
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const auto& [number, name] : candidates) {
        std::error_code error;
        // symlink_status does not follow a link, so only a regular file under the name itself
        // counts, and it must also pass IsInvoiceOfThisProgram.
        const std::filesystem::file_status status =
            std::filesystem::symlink_status(std::filesystem::path(folder_) / name, error);
        if (!error && std::filesystem::is_regular_file(status) &&
            Reports::IsInvoiceOfThisProgram((std::filesystem::path(folder_) / name).string()))
            return number;
    }
    // 0 when no collected number above the bound stands as such a file.
    return 0;
}

StandingInvoices RemoveInterruptedInvoices(const Reports::ReportContext& context, const char* group,
                                           const char* key)
{
    // Each language's name with its number left out: "Invoice_" and ".PDF".
    std::vector<std::string> prefixes;
    std::string suffix;
    QString folder;
    // Every language yields a prefix; the suffix and folder are taken again on each pass, so the
    // last language's values are kept.
    for (const QString& word : Languages::InEveryLanguage(group, key)) {
        const QFileInfo sample(Reports::ReportFile(context, word + QLatin1Char('_')));
        prefixes.push_back(QFile::encodeName(sample.completeBaseName()).toStdString());
        suffix = QFile::encodeName(QLatin1Char('.') + sample.suffix()).toStdString();
        folder = sample.path();
    }
    // With no language there is nothing to match, and an empty StandingInvoices is returned
    // without walking the folder.
    if (prefixes.empty())
        return {};
    StandingInvoices standing(QFile::encodeName(folder).toStdString());
    // One walk of the folder, which may hold thousands of files: the names alone are read.
    Platform::RemoveFilesBeside(
        QFile::encodeName(folder).toStdString(), [&](std::string_view name) {
            const std::optional<std::string_view> target = Platform::TargetOfFileBeside(name);
            // A name with no target is only collected, never marked: the callback answers false
            // for it.
            if (!target) {
                if (const int64_t number = StandingNumber(name, prefixes, suffix))
                    standing.Add(number, name);
                return false;
            }
            // Unlike StandingNumber, this match is case-sensitive and accepts leading zeros and
            // any number of digits.
            if (!target->ends_with(suffix))
                return false;
            const std::string_view base = target->substr(0, target->size() - suffix.size());
            return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
                return base.starts_with(prefix) && IsNumber(base.substr(prefix.size()));
            });
        });
    return standing;
}

bool AnotherFileStandsAt(const QString& file)
{
    // A missing name gives an error and so false: only a regular file that is not this program's
    // invoice counts as another file.
    const std::string name = QFile::encodeName(file).toStdString();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
    // A folder or a link under the name takes no PDF over it anyway.
    return !error && std::filesystem::is_regular_file(status) &&
           !Reports::IsInvoiceOfThisProgram(name);
}

QString OtherFilesText(const QStringList& files)
{
    // No files give an empty text; one file takes the singular heading, more take the plural, then
    // one name per CRLF line.
    if (files.isEmpty())
        return QString();
    return Languages::Language("Invoicing",
                               files.size() == 1 ? "OtherFileLeft" : "OtherFilesLeft") +
           QStringLiteral("\r\n") + files.join(QStringLiteral("\r\n"));
}

bool MayWriteInvoicesInto(const QString& folder)
{
    if (Lib::CanWriteToFolder(folder))
        return true;
    // The folder path is appended to the warning, and false is returned so the caller writes
    // nothing.
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          Languages::Language("Invoicing", "FolderNotWritable") + folder,
                          Platform::Icon::Warning);
    return false;
}

int64_t StoredAtNow()
{
    // The time a new file in the output folder is given: the clock that will stamp the run's
    // PDFs (a share's own, or the system's coarse one, a few milliseconds behind its exact one).
    const QString folder = Reports::OutputFolder(Reports::CurrentContext());
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".time_XXXXXX")));
    // A real file is created so that its modification time comes from the clock that stamps the
    // output folder's files.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        struct stat status {};
        // The probe file is closed and unlinked whether or not fstat succeeded.
        const bool stamped = ::fstat(fd, &status) == 0;
        ::close(fd);
        ::unlink(name.constData());
        // Seconds and nanoseconds become milliseconds: 5 s and 250,000,000 ns give 5250.
        if (stamped)
            return int64_t(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    }
    // The system's clock, not the program's: it is held against the times of files.
    return QDateTime::currentMSecsSinceEpoch();
}

QStringList InvoiceWords()
{
    return Languages::InEveryLanguage("Shared", "Invoice");
}

std::vector<std::string> InvoiceFilesIn(const QString& folder, const QStringList& words,
                                        int64_t number)
{
    std::vector<std::string> files;
    // One path per language: number 17 with two words gives two names.
    for (const QString& word : words)
        files.push_back(QFile::encodeName(Reports::ReportFile(folder, word + QLatin1Char('_') +
                                                                          QString::number(number)))
                            .toStdString());
    return files;
}

std::vector<UnwrittenInvoices::Stood> WhatStandsUnderTheirNames(const std::vector<int64_t>& numbers)
{
    // With no numbers the folder is not looked at.
    if (numbers.empty())
        return {};
    const QString folder = Reports::OutputFolderPath(Reports::CurrentContext());
    const QStringList words = InvoiceWords();
    std::vector<UnwrittenInvoices::Stood> stood;
    // Only names where IdentityAt finds something are kept, each paired with its number.
    for (const int64_t number : numbers)
        for (const std::string& file : InvoiceFilesIn(folder, words, number))
            if (const std::optional<Platform::FileIdentity> identity = Platform::IdentityAt(file))
                stood.push_back({number, *identity});
    return stood;
}

Batch RecordUnwrittenBatch(const std::vector<int64_t>& numbers, int64_t storedAtMs)
{
    if (numbers.empty())
        return {};
    // WhatStandsUnderTheirNames is passed along so the statement can record what already stands
    // under each number's names.
    const DBLib::Statement add =
        UnwrittenInvoices::AddStatement(numbers, storedAtMs, WhatStandsUnderTheirNames);
    return {{add.sql, add.params, 1}};
}

void ForgetUnwritten(const std::vector<int64_t>& numbers)
{
    UnwrittenInvoices::Remove(DBLib::MainConnection, numbers);
}

RecordOfTheRun::~RecordOfTheRun()
{
    // Destruction settles whatever outcomes are still held, so a run that ends early still records
    // them.
    Settle();
}

void RecordOfTheRun::Written(int64_t number)
{
    written_.push_back(number);
    SettleWhenDue();
}

void RecordOfTheRun::NotWritten(int64_t number)
{
    notWritten_.push_back(number);
    SettleWhenDue();
}

// Settles once the written and unwritten outcomes together reach
// UnwrittenInvoices::WrittenPerRecordChange.
void RecordOfTheRun::SettleWhenDue()
{
    // The record's rule: a killed run left at most this many of its first numbers with a PDF.
    if (written_.size() + notWritten_.size() >= UnwrittenInvoices::WrittenPerRecordChange)
        Settle();
}

void RecordOfTheRun::Settle()
{
    UnwrittenInvoices::Settle(DBLib::MainConnection, written_, notWritten_,
                              WhatStandsUnderTheirNames);
    // Cleared after each settle so no outcome is passed to the record twice.
    written_.clear();
    notWritten_.clear();
}

} // namespace Invoicing
