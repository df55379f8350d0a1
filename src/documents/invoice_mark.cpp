#include "documents/invoice_mark.h"

#include "documents/reports.h"
#include "foundation/languages.h"

#include <QString>
#include <QStringList>

#include <fstream>
#include <optional>
#include <string_view>

namespace Reports {

namespace {

// The writer puts the document information after the pages and their resources, followed only
// by the catalogue, the table of objects and the trailer: a few kilobytes for an invoice.
constexpr std::streamoff TailRead = 64 * 1024;

// The producer the program's PDF writer names, whatever its version.
constexpr std::string_view ProducerStart = "Tandrevo PDF";

std::string Tail(const std::string& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return {};
    const std::streamoff start = size > TailRead ? size - TailRead : 0;
    in.seekg(start);
    std::string bytes(static_cast<std::size_t>(size - start), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return {};
    return bytes;
}

// The text of the literal string that begins at the byte after its "(": its escapes undone,
// UTF-16 when it begins with the byte order mark, else one byte a character. Nothing when it does
// not end.
std::optional<QString> LiteralAt(std::string_view bytes, std::size_t at)
{
    std::string raw;
    int depth = 1;
    for (std::size_t i = at; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            if (++i >= bytes.size())
                return std::nullopt;
            const char e = bytes[i];
            switch (e) {
            case 'n':
                raw += '\n';
                break;
            case 'r':
                raw += '\r';
                break;
            case 't':
                raw += '\t';
                break;
            case 'b':
                raw += '\b';
                break;
            case 'f':
                raw += '\f';
                break;
            case '\r':
            case '\n':
                break; // a line continued
            default:
                if (e >= '0' && e <= '7') {
                    int value = 0;
                    std::size_t digits = 0;
                    while (digits < 3 && i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '7') {
                        value = value * 8 + (bytes[i] - '0');
                        ++i;
                        ++digits;
                    }
                    --i;
                    raw += static_cast<char>(value & 0xFF);
                } else {
                    raw += e;
                }
            }
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0) {
            if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFE &&
                static_cast<unsigned char>(raw[1]) == 0xFF) {
                QString text;
                for (std::size_t k = 2; k + 1 < raw.size(); k += 2)
                    text += QChar(static_cast<char16_t>((static_cast<unsigned char>(raw[k]) << 8) |
                                                        static_cast<unsigned char>(raw[k + 1])));
                return text;
            }
            return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
        }
        raw += c;
    }
    return std::nullopt;
}

// The entry's text in the dictionary that begins at the position (the document information
// ends at its ">>", before which the entry must stand).
std::optional<QString> Entry(std::string_view bytes, std::size_t dictionary, std::string_view key)
{
    const std::size_t end = bytes.find(">>", dictionary);
    const std::string prefixed = std::string(key) + " (";
    const std::size_t found = bytes.find(prefixed, dictionary);
    if (found == std::string_view::npos || (end != std::string_view::npos && found > end))
        return std::nullopt;
    return LiteralAt(bytes, found + prefixed.size());
}

} // namespace

bool IsInvoiceOfThisProgram(const std::string& file)
{
    const std::string tail = Tail(file);
    // The writer begins its document information with the producer.
    const std::size_t info = tail.rfind("/Producer (");
    if (info == std::string::npos)
        return false;
    const std::optional<QString> producer = Entry(tail, info, "/Producer");
    const std::optional<QString> creator = Entry(tail, info, "/Creator");
    const std::optional<QString> title = Entry(tail, info, "/Title");
    return producer &&
           producer->startsWith(
               QLatin1String(ProducerStart.data(), qsizetype(ProducerStart.size()))) &&
           creator && *creator == DefaultReportState().Creator && title &&
           Languages::InEveryLanguage("Shared", "Invoice").contains(*title);
}

} // namespace Reports
