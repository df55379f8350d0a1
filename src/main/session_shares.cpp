/*
 * Builds the texts that the session form and its message boxes show about an invoiced session's
 * fees, from the shares that BilledShares reports. ReadShares reads the shares in one unit of
 * work. The other three functions take its result and turn it into lines through Lines. An empty
 * optional counts as not partly billed and as having no printed shares, so those callers fall back
 * to their plain texts.
 */
#include "main/session_shares.h"

#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"

#include <QStringList>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// One line a share: "Ben Cole  160.00" for an open one, "Invoice 15: Anna Berg, 90.00" for a
// printed one.
QStringList Lines(const std::vector<BilledShares::Share>& shares, bool printed)
{
    QStringList lines;
    // The open list skips every share already billed. The printed list skips every share without a
    // positive invoice number.
    for (const BilledShares::Share& share : shares) {
        // A share billed by an invoice not known (a session invoiced as a whole) is not named.
        if (printed ? share.invoiceNumber <= 0 : share.billed)
            continue;
        lines << (printed ? T("Main", "ShareOnInvoice")
                                .arg(QString::number(share.invoiceNumber), share.client,
                                     Support::Money(share.feeCents))
                          : share.client + QStringLiteral("  ") + Support::Money(share.feeCents));
    }
    return lines;
}

bool PartlyBilled(const Shares& shares)
{
    // Unreadable shares (an empty optional) count as not partly billed.
    return shares && BilledShares::PartlyBilled(*shares);
}

} // namespace

Shares ReadShares(int64_t sessionId, const char* procedure)
{
    DBLib::UnitOfWork work({QStringLiteral("Main"), QString::fromLatin1(procedure)},
                           DBLib::UnitOfWork::Opening::ReuseOpen);
    // When the connection cannot be opened the result is empty, and the other functions treat the
    // session like one that is not partly billed.
    if (!work.TryOpen())
        return std::nullopt;
    return BilledShares::SharesOf(work.Connection(), sessionId);
}

InvoiceDateNote NoteOnInvoiceDate(const QString& invoiceDate, const Shares& shares)
{
    if (!PartlyBilled(shares))
        return {invoiceDate, QString()};
    // The tooltip joins its lines with plain line feeds, while the message-box texts below join
    // with CR LF.
    return {T("Main", "PartlyInvoicedDate").arg(invoiceDate),
            T("Main", "PartlyInvoicedHint").arg(Lines(*shares, false).join(QLatin1Char('\n')))};
}

QString InvoicedRefusal(const Shares& shares)
{
    if (!PartlyBilled(shares))
        return T("Main", "SessionInvoiced");
    return T("Main", "SessionPartlyInvoiced")
        .arg(Lines(*shares, false).join(QStringLiteral("\r\n")));
}

QString ResetQuestion(const Shares& shares)
{
    const QStringList printed = shares ? Lines(*shares, true) : QStringList();
    if (printed.isEmpty())
        return T("Main", "ResetInvoiceDate?");
    return T("Main", "ResetPrintedShares?").arg(printed.join(QStringLiteral("\r\n")));
}

} // namespace Main
