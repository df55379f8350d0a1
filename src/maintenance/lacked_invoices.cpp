#include "maintenance/lacked_invoices.h"

#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/invoice_ranges.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/number_list.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>

namespace Restore {

namespace {

using DBLib::Value;
using Languages::Language;

// Names and dates a line of the question names before it says how many more there are.
constexpr qsizetype ClientsNamed = 5;
constexpr qsizetype DatesNamed = 3;

struct FeeLine {
    int64_t invoice = 0;
    int64_t clientId = 0;
    QString client;
    int64_t sessionId = 0;
    QString sessionDate;
};

// The lines of the lacked invoices in the database in use.
std::optional<std::vector<FeeLine>> ReadFeeLines(int64_t connection,
                                                 const std::vector<int64_t>& numbers)
{
    DBLib::Query lines(connection,
                       QStringLiteral("select h.InvoiceNumber, h.ClientID, h.ClientFirstName, "
                                      "h.ClientLastName, d.SessionID, d.SessionDate from "
                                      "InvoiceHeaders h join InvoiceDetails d on d.InvoiceNumber "
                                      "= h.InvoiceNumber where h.InvoiceNumber in (select value "
                                      "from json_each(?)) order by h.InvoiceNumber, d.ID"),
                       {DBLib::NumberList(numbers)});
    std::vector<FeeLine> read;
    while (lines.Next())
        read.push_back({lines.Integer("InvoiceNumber"), lines.Integer("ClientID"),
                        Crypto::Decode(lines.Text("ClientFirstName")) + QLatin1Char(' ') +
                            Crypto::Decode(lines.Text("ClientLastName")),
                        lines.Integer("SessionID"), lines.Text("SessionDate")});
    if (!lines.IsValid() || lines.Failed())
        return std::nullopt;
    return read;
}

// Whether the backup holds the session of the line: the same ID on the same day (a session made
// after the backup may carry the ID that another session has in it).
std::optional<bool> BackupHoldsSession(int64_t connection, const FeeLine& line)
{
    const int64_t count = DBLib::RecordCount(
        connection, QStringLiteral("select count(*) from Sessions where ID = ? and Date = ?"),
        {Value::Integer(line.sessionId), Value::Text(line.sessionDate)});
    if (count < 0)
        return std::nullopt;
    return count > 0;
}

// "Anna Berg (2026-12-01, 2026-12-03)": each client once, in the order met, the first few with
// their first few session dates, then how many more clients there are.
QString ClientsWithDates(const std::vector<const LackedFee*>& fees)
{
    std::vector<std::pair<QString, QStringList>> clients;
    for (const LackedFee* fee : fees) {
        auto found = std::find_if(clients.begin(), clients.end(),
                                  [fee](const auto& c) { return c.first == fee->client; });
        if (found == clients.end()) {
            clients.push_back({fee->client, {}});
            found = std::prev(clients.end());
        }
        if (!found->second.contains(fee->sessionDate))
            found->second << fee->sessionDate;
    }
    QStringList named;
    for (const auto& [client, dates] : clients) {
        if (named.size() == ClientsNamed)
            break;
        QStringList shown = dates.mid(0, DatesNamed);
        if (dates.size() > DatesNamed)
            shown << QStringLiteral("…");
        named << client + QStringLiteral(" (") + shown.join(QStringLiteral(", ")) +
                     QLatin1Char(')');
    }
    QString text = named.join(QStringLiteral(", "));
    if (qsizetype(clients.size()) > ClientsNamed)
        text +=
            QLatin1Char(' ') + Language("Restore", "AndMore").arg(clients.size() - ClientsNamed);
    return text;
}

// The clients the invoices were addressed to, each once: the first few, then how many more.
QString ClientsOf(const std::vector<LackedFee>& fees)
{
    QStringList clients;
    for (const LackedFee& fee : fees)
        if (!clients.contains(fee.client))
            clients << fee.client;
    QString text = clients.mid(0, ClientsNamed).join(QStringLiteral(", "));
    if (clients.size() > ClientsNamed)
        text +=
            QLatin1Char(' ') + Language("Restore", "AndMore").arg(clients.size() - ClientsNamed);
    return text;
}

std::vector<const LackedFee*> FeesThat(const LackedInvoices& lacked, LackedFee::After after)
{
    std::vector<const LackedFee*> fees;
    for (const LackedFee& fee : lacked.fees)
        if (fee.after == after)
            fees.push_back(&fee);
    return fees;
}

} // namespace

bool ReadLackedFees(const QString& databaseFile, const QString& backupCopy, LackedInvoices& lacked)
{
    lacked.fees.clear();
    if (lacked.numbers.empty())
        return true;
    const Lib::Origin origin(QStringLiteral("Restore"), QStringLiteral("CheckBackup"));
    DBLib::UnitOfWork inUse(DBLib::MainConnection, databaseFile, origin);
    DBLib::UnitOfWork backup(DBLib::SecondConnection, backupCopy, origin);
    if (!inUse.TryOpen() || !backup.TryOpen())
        return false;
    const std::optional<std::vector<FeeLine>> lines =
        ReadFeeLines(inUse.Connection(), lacked.numbers);
    if (!lines)
        return false;
    for (const FeeLine& line : *lines) {
        LackedFee fee{line.invoice, line.client, line.sessionDate, LackedFee::After::NotInBackup,
                      0};
        const std::optional<bool> held = BackupHoldsSession(backup.Connection(), line);
        if (!held)
            return false;
        if (*held) {
            // As the backup's next look judges the share, which the preparation then follows.
            const std::optional<std::vector<BilledShares::Share>> shares =
                BilledShares::SharesOf(backup.Connection(), line.sessionId);
            if (!shares)
                return false;
            const auto share = std::find_if(shares->begin(), shares->end(), [&line](const auto& s) {
                return s.clientId == line.clientId;
            });
            if (share != shares->end() && share->billed) {
                fee.after = LackedFee::After::BilledInBackup;
                fee.backupInvoice = share->invoiceNumber;
            } else if (share != shares->end()) {
                fee.after = LackedFee::After::BilledAgain;
            }
        }
        lacked.fees.push_back(fee);
    }
    return true;
}

QString RestoreQuestion(const LackedInvoices& lacked)
{
    const QString question = Language("Restore", "ConfirmRestore");
    if (lacked.numbers.empty())
        return question;
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text = Language("Restore", "LacksInvoices").arg(InvoiceRanges::Text(lacked.numbers));
    if (!lacked.fees.empty())
        text += gap + Language("Restore", "AddressedTo").arg(ClientsOf(lacked.fees));
    const std::vector<const LackedFee*> again = FeesThat(lacked, LackedFee::After::BilledAgain);
    if (!again.empty())
        text += gap + Language("Restore", "BilledAgain").arg(ClientsWithDates(again)) + gap +
                Language("Restore", "IfSent");
    const std::vector<const LackedFee*> inBackup =
        FeesThat(lacked, LackedFee::After::BilledInBackup);
    if (!inBackup.empty())
        text += gap + Language("Restore", "BilledInBackup").arg(ClientsWithDates(inBackup));
    const std::vector<const LackedFee*> gone = FeesThat(lacked, LackedFee::After::NotInBackup);
    if (!gone.empty())
        text += gap + Language("Restore", "NotInBackup").arg(ClientsWithDates(gone));
    return text + gap + Language("Restore", "NumbersStayIssued") + gap + question;
}

} // namespace Restore
