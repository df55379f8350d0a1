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
    QString addressee;
    int64_t sessionId = 0;
    QString sessionDate;
};

// Whom the invoice was addressed to, as its header names the recipient: the client's names are
// stored encoded, a provider's plain.
QString Addressee(const DBLib::Query& header, const QString& client)
{
    const bool encoded = header.Integer("Encrypted") != 0;
    const auto name = [&header, encoded](const char* column) {
        const QString stored = header.Text(column);
        return encoded ? Crypto::Decode(stored) : stored;
    };
    const QString addressee = (name("Name1") + QLatin1Char(' ') + name("Name2")).simplified();
    if (addressee.isEmpty() || addressee == client)
        return client;
    return Language("Restore", "ForClient").arg(addressee, client);
}

// The lines of the lacked invoices in the database in use.
std::optional<std::vector<FeeLine>> ReadFeeLines(int64_t connection,
                                                 const std::vector<int64_t>& numbers)
{
    DBLib::Query lines(connection,
                       QStringLiteral("select h.InvoiceNumber, h.ClientID, h.ClientFirstName, "
                                      "h.ClientLastName, h.Name1, h.Name2, h.Encrypted, "
                                      "d.SessionID, d.SessionDate from InvoiceHeaders h join "
                                      "InvoiceDetails d on d.InvoiceNumber = h.InvoiceNumber "
                                      "where h.InvoiceNumber in (select value from json_each(?)) "
                                      "order by h.InvoiceNumber, d.ID"),
                       {DBLib::NumberList(numbers)});
    std::vector<FeeLine> read;
    while (lines.Next()) {
        const QString client = Crypto::Decode(lines.Text("ClientFirstName")) + QLatin1Char(' ') +
                               Crypto::Decode(lines.Text("ClientLastName"));
        read.push_back({lines.Integer("InvoiceNumber"), lines.Integer("ClientID"), client,
                        Addressee(lines, client), lines.Integer("SessionID"),
                        lines.Text("SessionDate")});
    }
    if (!lines.IsValid() || lines.Failed())
        return std::nullopt;
    return read;
}

// The backup's date of the session; nothing when it cannot be read.
std::optional<QString> BackupSessionDate(int64_t connection, int64_t sessionId)
{
    DBLib::Query session(connection, QStringLiteral("select Date from Sessions where ID = ?"),
                         {Value::Integer(sessionId)});
    const bool found = session.Next();
    if (!session.IsValid() || session.Failed())
        return std::nullopt;
    return found ? session.Text(0) : QString();
}

// Judges the fee as the next preparation on the backup will: by the backup's share of the same
// session and client, whatever date the session has there (it may have been corrected since).
// False when the backup cannot be read.
bool JudgeInBackup(int64_t connection, LackedFee& fee)
{
    const std::optional<std::vector<BilledShares::Share>> shares =
        BilledShares::SharesOf(connection, fee.sessionId);
    if (!shares)
        return false;
    const auto share = std::find_if(shares->begin(), shares->end(),
                                    [&fee](const auto& s) { return s.clientId == fee.clientId; });
    if (share == shares->end()) {
        fee.after = LackedFee::After::NotInBackup;
        return true;
    }
    const std::optional<QString> date = BackupSessionDate(connection, fee.sessionId);
    if (!date)
        return false;
    if (!date->isEmpty())
        fee.sessionDate = *date;
    if (share->billed) {
        fee.after = LackedFee::After::BilledInBackup;
        fee.backupInvoice = share->invoiceNumber;
        return true;
    }
    fee.after = LackedFee::After::BilledAgain;
    const int64_t prepared = DBLib::RecordCount(
        connection,
        QStringLiteral("select count(*) from TempInvoiceDetails d join TempInvoiceHeaders h on "
                       "h.ID = d.InvoiceID where d.SessionID = ? and h.ClientID = ?"),
        {Value::Integer(fee.sessionId), Value::Integer(fee.clientId)});
    if (prepared < 0)
        return false;
    fee.prepared = prepared > 0;
    return true;
}

// The text of the key, or of its form for one ("<key>One") when there is one of what it tells.
QString Counted(const char* key, size_t count)
{
    if (count != 1)
        return Language("Restore", key);
    return Language("Restore", QByteArray(key).append("One").constData());
}

// "A, B and C"; of more than a few, the first few and how many more ("A, B, C, D, E and 3 more
// clients"), never "and 1 more".
QString NamesList(QStringList names, const char* more)
{
    if (names.size() <= 1)
        return names.join(QString());
    QString last;
    if (names.size() > ClientsNamed + 1) {
        last = Language("Restore", more).arg(Languages::WholeNumber(names.size() - ClientsNamed));
        names = names.mid(0, ClientsNamed);
    } else {
        last = names.takeLast();
    }
    return Language("Restore", "ListAnd").arg(names.join(QStringLiteral(", ")), last);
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
        QStringList shown = dates.mid(0, DatesNamed);
        if (dates.size() > DatesNamed)
            shown << QStringLiteral("…");
        named << client + QStringLiteral(" (") + shown.join(QStringLiteral(", ")) +
                     QLatin1Char(')');
    }
    return NamesList(named, "AndMoreClients");
}

// Whom the invoices were addressed to, each once.
QString AddresseesOf(const std::vector<LackedFee>& fees)
{
    QStringList addressees;
    for (const LackedFee& fee : fees)
        if (!addressees.contains(fee.addressee))
            addressees << fee.addressee;
    return NamesList(addressees, "AndMoreAddressees");
}

template <typename Wanted>
std::vector<const LackedFee*> FeesThat(const LackedInvoices& lacked, Wanted wanted)
{
    std::vector<const LackedFee*> fees;
    for (const LackedFee& fee : lacked.fees)
        if (wanted(fee))
            fees.push_back(&fee);
    return fees;
}

std::vector<const LackedFee*> FeesThat(const LackedInvoices& lacked, LackedFee::After after)
{
    return FeesThat(lacked, [after](const LackedFee& fee) { return fee.after == after; });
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
    bool judged = true;
    for (const FeeLine& line : *lines) {
        LackedFee fee;
        fee.invoice = line.invoice;
        fee.sessionId = line.sessionId;
        fee.clientId = line.clientId;
        fee.client = line.client;
        fee.addressee = line.addressee;
        fee.sessionDate = line.sessionDate;
        // Once the backup cannot be read, a fee counts as billed again: the question never
        // calls a fee safe in doubt.
        judged = judged && JudgeInBackup(backup.Connection(), fee);
        lacked.fees.push_back(fee);
    }
    return judged;
}

QString RestoreQuestion(const LackedInvoices& lacked)
{
    const QString question = Language("Restore", "ConfirmRestore");
    if (lacked.numbers.empty())
        return question;
    const size_t invoices = lacked.numbers.size();
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text = Counted("LacksInvoices", invoices).arg(InvoiceRanges::Text(lacked.numbers));
    if (!lacked.fees.empty())
        text += gap + Counted("AddressedTo", invoices).arg(AddresseesOf(lacked.fees));
    const std::vector<const LackedFee*> prepared = FeesThat(lacked, [](const LackedFee& fee) {
        return fee.after == LackedFee::After::BilledAgain && fee.prepared;
    });
    if (!prepared.empty())
        text +=
            gap + Counted("TakenOutOfPrepared", prepared.size()).arg(ClientsWithDates(prepared));
    const std::vector<const LackedFee*> again = FeesThat(lacked, LackedFee::After::BilledAgain);
    if (!again.empty())
        text += gap + Counted("BilledAgain", again.size()).arg(ClientsWithDates(again)) +
                QLatin1Char(' ') + Counted("SecondInvoice", invoices) + gap +
                Counted("IfSent", invoices);
    const std::vector<const LackedFee*> inBackup =
        FeesThat(lacked, LackedFee::After::BilledInBackup);
    if (!inBackup.empty())
        text += gap + Counted("BilledInBackup", inBackup.size()).arg(ClientsWithDates(inBackup));
    const std::vector<const LackedFee*> gone = FeesThat(lacked, LackedFee::After::NotInBackup);
    if (!gone.empty())
        text += gap + Counted("NotInBackup", gone.size()).arg(ClientsWithDates(gone));
    return text + gap + Counted("NumbersStayIssued", invoices) + gap + question;
}

} // namespace Restore
