#include "invoicing/invoice_preparation.h"

#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"
#include "foundation/settings.h"
#include "foundation/ui/eventloop.h"
#include "invoicing/invoicing_state.h"
#include "invoicing/preparation_check.h"
#include "platform/platform.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace Invoicing {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// A session client left out of the invoices for a fee outside the bounds of a fee entry.
struct LeftOut {
    QString date;
    int64_t startMinutes = 0;
    QString client; // first and last name
    int64_t feeCents = 0;
    bool invoiced = false; // another share is printed: the session is locked
};

// What a preparation read: the statements that store its invoices, the shares they bill
// (SessionClients IDs), looked at again when they are stored, and the sessions left out.
struct Read {
    Batch inserts;
    std::vector<int64_t> shares;
    std::vector<LeftOut> leftOut;
};

struct Recipient {
    QString name1, name2, address1, address2, city, province, postal, country;
    int64_t encrypted = 1;
};

std::optional<Recipient> ProviderRecipient(int64_t providerId)
{
    DBLib::Query query(
        DBLib::ThirdConnection,
        QStringLiteral("select P.ID, Name1, Name2, CareOf, Address1, Address2, City, "
                       "Province, PostalCode, CountryID, L.Description as Country "
                       "from Providers P left join Lookups L on (CountryID = L.ID) "
                       "where P.ID = ?"),
        {Value::Integer(providerId)});
    if (query.Next()) {
        return Recipient{query.Text("Name1"),      query.Text("Name2"),   query.Text("Address1"),
                         query.Text("Address2"),   query.Text("City"),    query.Text("Province"),
                         query.Text("PostalCode"), query.Text("Country"), 0};
    }
    if (query.Failed())
        ReportFailure(T("Invoicing", "InvoiceDetailsMissing"), QString(), "LoadTempTables");
    return std::nullopt;
}

// Adds the invoices of one session; false after the report when its clients cannot be read.
bool AddSessionInvoices(const SessionRecord& session, const QString& today, int64_t currencyId,
                        int64_t& number, Read& read)
{
    const int64_t minutes = std::llabs(session.EndMinutes - session.StartMinutes);
    const int64_t multiple =
        DBLib::RecordCount(
            DBLib::SecondConnection,
            QStringLiteral("select count(*) from SessionClients where SessionID = ?"),
            {Value::Integer(session.ID)}) > 1
            ? 1
            : 0;
    DBLib::Query clients(
        DBLib::SecondConnection,
        QStringLiteral("select %1, c.FirstName, c.LastName, c.Address1, c.Address2, c.City, "
                       "c.Province, c.PostalCode, c.CountryID, c.BillToID, c.BillToRef, "
                       "l.Description as CountryName from SessionClients sc join Sessions s on "
                       "(s.ID = sc.SessionID) join Clients c on (sc.ClientID = c.ID), Lookups l "
                       "on (c.CountryID = l.ID) where sc.SessionID = ? and not %2")
            .arg(SessionClientColumns().SelectList(QStringLiteral("sc")),
                 BilledShares::BilledSql(QStringLiteral("sc"), QStringLiteral("s"))),
        {Value::Integer(session.ID)});
    const auto link = SessionClientColumns().Reader(clients);
    while (clients.Next()) {
        const SessionClientRecord client = link.Record();
        const QString firstName = clients.Text("FirstName");
        const QString lastName = clients.Text("LastName");
        // A fee an earlier version stored unchecked is never billed: no line, and the session
        // is named so that its fee is corrected.
        if (!Lib::FeeRefusal(client.FeeCents).isEmpty()) {
            read.leftOut.push_back(
                {session.Date, session.StartMinutes,
                 Crypto::Decode(firstName) + QLatin1Char(' ') + Crypto::Decode(lastName),
                 client.FeeCents, !session.InvoiceDate.trimmed().isEmpty()});
            continue;
        }
        Recipient recipient{firstName,
                            lastName,
                            clients.Text("Address1"),
                            clients.Text("Address2"),
                            clients.Text("City"),
                            clients.Text("Province"),
                            clients.Text("PostalCode"),
                            clients.Text("CountryName"),
                            1};
        const int64_t billTo = clients.Integer("BillToID");
        if (billTo > 0 && Settings::Current().BillProviders != 0) {
            if (const std::optional<Recipient> provider = ProviderRecipient(billTo))
                recipient = *provider;
        }
        ++number;
        read.shares.push_back(client.ID);
        read.inserts.push_back(
            {QStringLiteral("insert into TempInvoiceHeaders (ID, Date, ClientID, Name1, Name2, "
                            "Address1, Address2, City, Province, Postal, Country, Taxable, "
                            "ProviderID, ProvReference, ClientFirstName, ClientLastName, Comment, "
                            "MultipleClients, CurrencyID, Encrypted) values (?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value::Integer(number),
              Value::Text(today),
              Value::Integer(client.ClientID),
              Value::Text(recipient.name1),
              Value::Text(recipient.name2),
              Value::Text(recipient.address1),
              Value::Text(recipient.address2),
              Value::Text(recipient.city),
              Value::Text(recipient.province),
              Value::Text(recipient.postal),
              Value::Text(recipient.country),
              Value::Integer(1),
              Value::Integer(billTo > 0 ? billTo : 0),
              Value::Text(clients.Text("BillToRef")),
              Value::Text(firstName),
              Value::Text(lastName),
              Value::Text(QString()),
              Value::Integer(multiple),
              Value::Integer(currencyId),
              Value::Integer(recipient.encrypted)}});
        read.inserts.push_back(
            {QStringLiteral(
                 "insert into TempInvoiceDetails (SessionID, InvoiceID, SessionDate, "
                 "SessionMinutes, SessionTypeID, SessionType, FeeCents) values (?, ?, ?, "
                 "?, ?, ?, ?)"),
             {Value::Integer(session.ID), Value::Integer(number), Value::Text(session.Date),
              Value::Integer(minutes), Value::Integer(session.SessionTypeID),
              Value::Text(session.SessionType), Value::Integer(client.FeeCents)}});
    }
    if (clients.Failed()) {
        ReportFailure(T("Shared", "QueryError"), clients.Error(), "LoadTempTables");
        return false;
    }
    return true;
}

// Reads every temporary invoice of the sessions up to the cut-off; false after the report when
// a query fails. Each query is finished before this returns.
bool ReadTempInvoices(const QString& cutoff, int64_t currencyId, Read& read)
{
    const QString today = Platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    int64_t number = 0;
    // Besides the sessions not invoiced, those with a share no stored invoice bills (left out of
    // a print, or still waiting when the others were printed): found once, by the index of the
    // shares' numbers, not by a look at every share of the years before. The client query takes
    // only those shares.
    DBLib::Query sessions(
        DBLib::MainConnection,
        QStringLiteral("select %1, l.Description as SessionType from Sessions s join Lookups l "
                       "on (s.SessionTypeID = l.ID) where s.Date <= ? and ((s.InvoiceDate is "
                       "NULL) or (s.InvoiceDate = '') or s.ID in (select sc.SessionID from "
                       "SessionClients sc join Sessions os on (os.ID = sc.SessionID) where %2 and "
                       "not %3)) order by s.Date")
            .arg(SessionColumns().SelectList(QStringLiteral("s")),
                 BilledShares::MayBeOpenSql(QStringLiteral("sc")),
                 BilledShares::BilledSql(QStringLiteral("sc"), QStringLiteral("os"))),
        {Value::Text(cutoff)});
    const auto row = SessionColumns().Reader(sessions);
    while (sessions.Next()) {
        SessionRecord session = row.Record();
        session.SessionType = sessions.Text("SessionType");
        if (!AddSessionInvoices(session, today, currencyId, number, read))
            return false;
    }
    if (sessions.Failed()) {
        ReportFailure(T("Shared", "QueryError"), sessions.Error(), "LoadTempTables");
        return false;
    }
    return true;
}

QString LeftOutText(const std::vector<LeftOut>& leftOut)
{
    // The fee of an invoiced session cannot be corrected: those sessions are told apart.
    QString text;
    for (const bool invoiced : {false, true}) {
        QString lines;
        for (const LeftOut& session : leftOut)
            if (session.invoiced == invoiced)
                lines += QStringLiteral("\r\n") + session.date + QLatin1Char(' ') +
                         Lib::StartTimeText(session.startMinutes) + QStringLiteral("  ") +
                         session.client + QStringLiteral("  ") + Lib::FormatCents(session.feeCents);
        if (lines.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += (invoiced ? T("Invoicing", "FeesLeftOutInvoiced") : T("Invoicing", "FeesLeftOut"))
                    .arg(Lib::FormatCents(0), Lib::FormatCents(Lib::MaxFeeCents)) +
                QStringLiteral("\r\n") + lines;
    }
    return text;
}

// Nothing stored, said in plain words; the session list and the review are read again, as after
// a print.
void TellChangedMeanwhile()
{
    Platform::ShowMessage(T("Shared", "Warning"), T("Invoicing", "PrepChangedMeanwhile"),
                          Platform::Icon::Warning);
    EventLoop::Post(EventLoop::EventSessionsChanged);
}

// Nothing stored: another copy of the program kept the file past the busy timeout, which is no
// fault to report.
void TellFileKeptBusy()
{
    Platform::ShowMessage(T("Shared", "Warning"), T("Invoicing", "PrepFileKeptBusy"),
                          Platform::Icon::Warning);
}

// Replaces the prepared invoices by the batch's in one transaction; Prepared when stored. The
// sessions were read before it, so it first looks whether the shares it prepares are still open,
// holding the write lock before it looks: a print of a second copy at the same moment has
// committed by then. When they are not, or the lock was kept past the busy timeout, nothing is
// stored, the earlier prepared invoices stay, and the box says so.
PrepareResult Store(const Batch& batch, int64_t largest, const std::vector<int64_t>& shares)
{
    std::optional<bool> open;
    const BatchResult result = RunBatch(DBLib::MainConnection, batch, Begin::Immediate, [&] {
        open = StillOpen(DBLib::MainConnection, largest, shares);
        return open && *open;
    });
    if (result == BatchResult::Committed)
        return PrepareResult::Prepared;
    if (result == BatchResult::Busy) {
        TellFileKeptBusy();
        return PrepareResult::Stopped;
    }
    if (result == BatchResult::Replaced) {
        DBLib::TellReplaced();
        return PrepareResult::Stopped;
    }
    if (result == BatchResult::Refused && open) {
        TellChangedMeanwhile();
        return PrepareResult::ChangedMeanwhile;
    }
    ReportFailure(T("Invoicing", "LoadFailed"),
                  result == BatchResult::Refused ? DBLib::EngineError(DBLib::MainConnection)
                                                 : QString(),
                  "LoadTempTables");
    return PrepareResult::Stopped;
}

// On the open connections: the main one, the sessions' clients and the bill-to providers.
PrepareResult Prepare(const QString& cutoff, int64_t currencyId)
{
    // A failed look (-1) must not pass for "nothing prepared": the user's edits would go unasked.
    const int existing = DBLib::HaveRecordsFor(DBLib::MainConnection,
                                               QStringLiteral("select ID from TempInvoiceHeaders"));
    if (existing < 0)
        return PrepareResult::Stopped;
    if (existing > 0 &&
        Platform::ShowMessage(T("Shared", "Confirm"), T("Invoicing", "PrePrepWarning"),
                              Platform::Icon::Warning, Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes)
        return PrepareResult::Stopped;

    // Read before the sessions: a print stored meanwhile numbers its invoices after it.
    const int64_t largest = LargestInvoiceNumber(DBLib::MainConnection);
    if (largest < 0)
        return PrepareResult::Stopped;
    // A share another program printed since this one last looked is billed: it takes its
    // invoice's number before anything is read. Every share is read, so that a damaged number
    // the index cannot find leaves no share that the form calls open out of the preparation.
    if (!BilledShares::Reconcile(DBLib::MainConnection, BilledShares::Reading::EveryShare)) {
        if (DBLib::IsBusy(DBLib::MainConnection))
            TellFileKeptBusy();
        else
            ReportFailure(T("Invoicing", "LoadFailed"), DBLib::EngineError(DBLib::MainConnection),
                          "LoadTempTables");
        return PrepareResult::Stopped;
    }
    Read read;
    if (!ReadTempInvoices(cutoff, currencyId, read))
        return PrepareResult::Stopped;
    // The earlier preparation was given up when the user confirmed, also when nothing replaces it.
    Batch batch = ClearTempTablesBatch();
    batch.insert(batch.end(), read.inserts.begin(), read.inserts.end());
    const PrepareResult stored = Store(batch, largest, read.shares);
    if (stored != PrepareResult::Prepared)
        return stored;
    if (read.inserts.empty() && read.leftOut.empty())
        ShowInformation(T("Invoicing", "NoSessionsFound"));
    else if (!read.leftOut.empty())
        Platform::ShowMessage(T("Shared", "Warning"), LeftOutText(read.leftOut),
                              Platform::Icon::Warning);
    return read.inserts.empty() ? PrepareResult::NothingFound : PrepareResult::Prepared;
}

} // namespace

Batch ClearTempTablesBatch()
{
    return {{QStringLiteral("delete from TempInvoiceDetails"), {}},
            {QStringLiteral("delete from TempInvoiceHeaders"), {}}};
}

bool ClearTempTables()
{
    return RunBatch(DBLib::MainConnection, ClearTempTablesBatch()) == BatchResult::Committed;
}

PrepareResult PrepareInvoicesUpTo(const QString& cutoff, int64_t currencyId)
{
    // The sessions, their clients and a bill-to provider are read side by side.
    const Lib::Origin origin(QStringLiteral("Invoicing"), QStringLiteral("PrepareInvoices"));
    DBLib::UnitOfWork sessions(origin);
    DBLib::UnitOfWork clients(DBLib::SecondConnection, DBLib::Current().Path(), origin);
    DBLib::UnitOfWork providers(DBLib::ThirdConnection, DBLib::Current().Path(), origin);
    if (!sessions.Open() || !clients.Open() || !providers.Open())
        return PrepareResult::Stopped;
    return Prepare(cutoff, currencyId);
}

} // namespace Invoicing
