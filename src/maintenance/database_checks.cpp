/*
 * Runs two database checks, each in its own unit of work that reports a failed query itself and
 * then returns nothing, and builds a box's text from the stray share numbers that one of them
 * finds.
 */
#include "maintenance/database_checks.h"

#include "foundation/billed_shares.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"

#include <QStringList>

namespace DatabaseInfo {

std::optional<QString> IntegrityCheck()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    DBLib::Query query(work.Connection(), QStringLiteral("pragma integrity_check"));
    // Only the first row is returned; SQLite's integrity_check gives the single row "ok" for a
    // sound file, and otherwise the first of its problem rows.
    if (query.Next())
        return query.Text("integrity_check");
    work.Report(Languages::Language("Shared", "QueryError"), query.Error());
    return std::nullopt;
}

std::optional<std::vector<BilledShares::StrayShare>> StrayShareNumbers()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    std::optional<std::vector<BilledShares::StrayShare>> shares =
        BilledShares::StrayShares(work.Connection());
    if (!shares)
        work.Report(Languages::Language("Shared", "QueryError"),
                    DBLib::EngineError(work.Connection()));
    return shares;
}

StrayShareBox StrayShareNumbersBox(const std::vector<BilledShares::StrayShare>& shares)
{
    using Next = BilledShares::StrayShare::Next;
    QStringList damaged;
    QStringList onAnEarlierInvoice;
    for (const BilledShares::StrayShare& share : shares) {
        // Each line holds the session date and the client, with the number after a colon only when
        // one is stored, for example "<date>, <client>: 17".
        QString line = share.sessionDate + QStringLiteral(", ") + share.client;
        if (!share.number.isEmpty())
            line += QStringLiteral(": ") + share.number;
        const QString invoice = QString::number(share.invoice);
        switch (share.next) {
        case Next::TakesInvoice:
            damaged << Languages::Language("Database", "StrayShareBilledBy").arg(line, invoice);
            break;
        case Next::Billed:
            damaged << Languages::Language("Database", "StrayShareWhole").arg(line);
            break;
        case Next::Prepared:
            damaged << Languages::Language("Database", "StrayShareOpen").arg(line);
            break;
        case Next::SessionNotInvoiced:
            damaged << Languages::Language("Database", "StrayShareNotInvoiced").arg(line);
            break;
        // A share prepared again on an earlier invoice is listed in its own paragraph and does not
        // count as damage.
        case Next::PreparedAgain:
            onAnEarlierInvoice
                << Languages::Language("Database", "StrayShareResetOrEmptied").arg(line, invoice);
            break;
        }
    }
    QStringList parts;
    if (damaged.isEmpty())
        parts << Languages::Language("Database", "StraySharesSound");
    else
        parts << Languages::Language("Database", "StrayShareNumbers")
                     .arg(Languages::NamedInABox(damaged));
    if (!onAnEarlierInvoice.isEmpty())
        parts << Languages::Language("Database", "StraySharesOnAnEarlierInvoice")
                     .arg(Languages::NamedInABox(onAnEarlierInvoice));
    // Paragraphs are parted by a blank line. The flag is true only when some line went into the
    // damaged list, so PreparedAgain shares alone leave it false.
    return {parts.join(QStringLiteral("\r\n\r\n")), !damaged.isEmpty()};
}

} // namespace DatabaseInfo
