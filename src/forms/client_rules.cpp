#include "forms/client_rules.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"

#include <QStringList>

namespace Clients {

namespace {

template <ClientListRow::Column Column> RecordForm::SortPass<ClientListRow> Less()
{
    return RecordForm::SortPass<ClientListRow>::ByKey(
        [](const ClientListRow& row, std::string& key) {
            Crypto::DecodedBytes buffer;
            AppendCaseBlindBytes(row.Utf8(Column, buffer), key);
        });
}

} // namespace

QString CaseBlindKey(const QString& text)
{
    // Each character folded on its own, as a compare without regard to case folds it.
    QString key;
    key.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t folded =
                QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            key.append(QChar::highSurrogate(folded)).append(QChar::lowSurrogate(folded));
            ++i;
        } else {
            key.append(QChar(QChar::toCaseFolded(char32_t(c))));
        }
    }
    return key;
}

void AppendCaseBlindBytes(QByteArrayView utf8, std::string& key)
{
    const size_t start = key.size();
    key.resize(start + static_cast<size_t>(utf8.size()));
    char* out = key.data() + start;
    bool ascii = true;
    for (qsizetype i = 0; i < utf8.size() && ascii; ++i) {
        const char c = utf8[i];
        ascii = static_cast<unsigned char>(c) < 0x80;
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    if (ascii)
        return;
    // Each UTF-16 unit of the folded text written as UTF-8 writes a code point of its value (a
    // surrogate too), so that the bytes order as the units do.
    key.resize(start);
    for (const QChar unit : CaseBlindKey(QString::fromUtf8(utf8.data(), utf8.size()))) {
        const char16_t u = unit.unicode();
        if (u < 0x80) {
            key += static_cast<char>(u);
        } else if (u < 0x800) {
            key += static_cast<char>(0xC0 | u >> 6);
            key += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            key += static_cast<char>(0xE0 | u >> 12);
            key += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            key += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
}

std::string CaseBlindBytes(QByteArrayView utf8)
{
    std::string key;
    AppendCaseBlindBytes(utf8, key);
    return key;
}

Passes SortPasses(int order)
{
    switch (order) {
    case FirstNameOrder:
        return {Less<ClientListRow::LastName>(), Less<ClientListRow::FirstName>()};
    case EmailOrder:
        return {Less<ClientListRow::Email>()};
    default:
        return {Less<ClientListRow::FirstName>(), Less<ClientListRow::LastName>()};
    }
}

Passes StandardOrder()
{
    return SortPasses(LastNameOrder);
}

SortMarks MarksOf(int order)
{
    switch (order) {
    case FirstNameOrder:
        return {" **", " *", ""};
    case EmailOrder:
        return {"", "", " *"};
    default:
        return {" *", " **", ""};
    }
}

BirthDateCheck CheckBirthDate(const QString& birthDate, const QString& today)
{
    if (!Lib::IsValidDate(birthDate))
        return BirthDateCheck::Invalid;
    const int64_t age = Lib::YearsBetween(birthDate, today);
    return age < YoungestAge || age > OldestAge ? BirthDateCheck::AgeOutOfRange
                                                : BirthDateCheck::Valid;
}

QString AgeText(const QString& birthDate, const QString& today)
{
    return birthDate.size() == 10 ? QString::number(Lib::YearsBetween(birthDate, today))
                                  : QString();
}

bool NothingRefersTo(int64_t connection, int64_t clientId)
{
    static const char* const queries[] = {
        "select 1 from TemplateClients where ClientID = ? limit 1",
        "select 1 from SessionClients where ClientID = ? limit 1",
        "select 1 from TempInvoiceHeaders where ClientiD = ? limit 1",
        "select 1 from InvoiceHeaders where ClientiD = ? limit 1"};
    for (const char* sql : queries)
        if (DBLib::HaveRecordsFor(connection, QLatin1String(sql),
                                  {DBLib::Value::Integer(clientId)}) != 0)
            return false;
    return true;
}

} // namespace Clients
