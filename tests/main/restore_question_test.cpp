// The restore's question tells each fee of the invoices the backup lacks as the restored file
// then treats it: the prepared invoices the backup holds (which the restore takes out where they
// bill such a fee, so the next print sends none a second time) and the next preparation, which
// goes by the backup's share of the same session and client, whatever its date. Asked through
// the restore window, in English and German.
#include "mainwin_fixture.h"

#include "foundation/languages.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "maintenance/backup_copy.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <map>

namespace MainWindowTesting {
namespace {

using Languages::Language;
using TestSupport::CountRows;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

// One client's share of a session as an invoice or a prepared invoice bills it.
struct BilledFee {
    int64_t clientId = 0;
    int64_t sessionId = 0;
    QString date;
};

class QuestionBeforeTheRestore : public MainWindowTest,
                                 public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseLanguage(GetParam(), 0);
        desktop->clock = QDateTime(QDate(2026, 12, 20), QTime(10, 0));
        canada = Seed::Lookup("COU", "Canada").Add();
        Seed::Lookup("CUR", "CAD").Add();
        Seed::Lookup("CUR", "EUR").Language("DE").Add();
        type = Seed::SessionType("Individual").Order(1).Add();
        // Folders of their own: no invoice PDF of an earlier test moves the numbers.
        static int tests = 0;
        const QString own = QString::number(++tests);
        output = TestSupport::MakeFolder(QStringLiteral("invoices") + own) + QLatin1Char('/');
        settings.PDFOutputPath = output;
        backups = TestSupport::MakeFolder(QStringLiteral("backups") + own) + QLatin1Char('/');
    }
    void TearDown() override
    {
        CloseEveryWindowDiscarding();
        MainWindowTest::TearDown();
    }

    int64_t Client(const char* first, const char* last, int64_t provider = 0)
    {
        Seed::Client client(QString::fromUtf8(first), QString::fromUtf8(last));
        client.Address("12 Elm Street", "Halifax", "NS", "B3K 5X5").Country(canada);
        if (provider > 0)
            client.BillTo(provider, QStringLiteral("R-7"));
        const int64_t id = client.Add();
        names[id] = QString::fromUtf8(first) + QLatin1Char(' ') + QString::fromUtf8(last);
        return id;
    }
    int64_t Session(const char* date, int64_t client, int64_t fee)
    {
        return Seed::Session(QLatin1String(date), 600, 650, type).Client(client, fee).Add();
    }
    QString Backup(const char* name)
    {
        const QString path = backups + QLatin1String(name) + QStringLiteral(".DB3");
        EXPECT_EQ(Backup::CopyDatabase(databaseFile, path), Backup::CopyOutcome::Done);
        return path;
    }

    // Prepares the sessions up to the day; the review stays open.
    void Prepare(const QDate& upTo)
    {
        PrepareUpTo(invoicing, upTo);
        Process();
    }
    // Prints the prepared invoices as they stand; the print's closing box.
    QString Print()
    {
        PrepareInvoices::CloseForm();
        Process();
        OpenInvoicing(invoicing);
        desktop->boxes.clear();
        invoicing.Click("PrintButton");
        Process();
        return desktop->boxes.empty() ? QString() : desktop->boxes.back().text;
    }
    QString PrepareAndPrint(const QDate& upTo)
    {
        Prepare(upTo);
        return Print();
    }
    // Chooses the backup in the restore window, presses Start and answers Yes; the question.
    QString Restore(const QString& backup)
    {
        RestoreThroughTheWindow(restore, backup);
        return desktop->boxes.empty() ? QString() : desktop->boxes.front().text;
    }

    static QString Numbers(int64_t client)
    {
        return QueryTestValue(QStringLiteral("select ifnull(group_concat(InvoiceNumber), '') from "
                                             "(select InvoiceNumber from InvoiceHeaders where "
                                             "ClientID = %1 order by InvoiceNumber)")
                                  .arg(client));
    }
    static std::vector<BilledFee> Fees(const QString& sql)
    {
        std::vector<BilledFee> fees;
        const QString rows = QueryTestValue(
            QStringLiteral("select ifnull(group_concat(ClientID || ':' || SessionID || ':' || "
                           "SessionDate, ';'), '') from (%1)")
                .arg(sql));
        for (const QString& row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = row.split(QLatin1Char(':'));
            fees.push_back({parts[0].toLongLong(), parts[1].toLongLong(), parts[2]});
        }
        return fees;
    }
    // The fees of the invoices numbered above the number.
    static std::vector<BilledFee> InvoicedAbove(int64_t number)
    {
        return Fees(QStringLiteral("select h.ClientID, d.SessionID, d.SessionDate from "
                                   "InvoiceHeaders h join InvoiceDetails d on d.InvoiceNumber = "
                                   "h.InvoiceNumber where h.InvoiceNumber > %1 order by d.ID")
                        .arg(number));
    }
    static std::vector<BilledFee> Prepared()
    {
        return Fees(QStringLiteral("select h.ClientID, d.SessionID, d.SessionDate from "
                                   "TempInvoiceHeaders h join TempInvoiceDetails d on "
                                   "d.InvoiceID = h.ID order by d.ID"));
    }

    // The paragraph of the question that the key's text (or its form for one) begins, or
    // nothing.
    static QString Paragraph(const QString& question, const char* key)
    {
        for (const QString& paragraph : question.split(QStringLiteral("\r\n\r\n")))
            for (const QByteArray& form : {QByteArray(key), QByteArray(key).append("One")})
                if (paragraph.startsWith(
                        Language("Restore", form.constData()).section(QStringLiteral("%1"), 0, 0)))
                    return paragraph;
        return QString();
    }
    // The key's text for one fee, or for more, with the list of the question filled in.
    static QString Said(const char* key, const QString& list, bool one)
    {
        return Language("Restore", one ? QByteArray(key).append("One") : QByteArray(key)).arg(list);
    }

    int64_t canada = 0, type = 0;
    std::map<int64_t, QString> names;
    QString output, backups;
    TestSupport::WindowDriver invoicing{desktop};
    TestSupport::WindowDriver review{desktop};
    TestSupport::WindowDriver restore{desktop};
};

// The fault as it came: Carla's session prepared, a backup, the prepared invoices printed (Carla's
// 1), the backup restored. Its prepared invoices held Carla's fee, and a print with no
// preparation billed it again as 2 without a word. Now the question names the fee, the restore
// takes it out of the prepared invoices and leaves Ben's prepared invoice, which the backup holds
// for a fee no lacked invoice billed: the print sends Ben's alone, and the next preparation bills
// Carla's fee again, as the question says.
TEST_P(QuestionBeforeTheRestore, NamesThePreparedFeesTheRestoreTakesOut)
{
    const int64_t carla = Client("Carla", "Weiss");
    const int64_t ben = Client("Ben", "Hart");
    Session("2026-12-16", ben, 8000);
    Session("2026-12-17", carla, 7550);
    Prepare(QDate(2026, 12, 17));
    ASSERT_EQ(CountRows("TempInvoiceHeaders"), 2);
    const QString backup = Backup("prepared");

    // Ben's prepared invoice is deleted in the review; Carla's is printed.
    ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    auto* headers = review.Find<QTreeWidget>("HeaderList");
    ASSERT_EQ(headers->topLevelItemCount(), 2);
    const auto bens = headers->findItems(QStringLiteral("Ben Hart"), Qt::MatchContains, 1);
    ASSERT_EQ(bens.size(), 1);
    headers->setCurrentItem(bens.front());
    review.Answer(Platform::Answer::Yes);
    review.Click("DeleteHeaderButton");
    Process();
    ASSERT_EQ(CountRows("TempInvoiceHeaders"), 1);
    Print();
    ASSERT_EQ(Numbers(carla), "1");
    ASSERT_EQ(Numbers(ben), "");

    const QString question = Restore(backup);
    const QString carlas = QStringLiteral("Carla Weiss (2026-12-17)");
    EXPECT_EQ(Paragraph(question, "TakenOutOfPrepared"), Said("TakenOutOfPrepared", carlas, true))
        << question.toStdString();
    EXPECT_TRUE(question.contains(Said("BilledAgain", carlas, true))) << question.toStdString();
    EXPECT_FALSE(Paragraph(question, "TakenOutOfPrepared").contains(QStringLiteral("Ben Hart")));

    // As told: Ben's prepared invoice stays, Carla's is gone.
    const std::vector<BilledFee> prepared = Prepared();
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].clientId, ben);
    EXPECT_EQ(CountRows("TempInvoiceHeaders"), 1);
    Print();
    EXPECT_EQ(Numbers(ben), "2");
    EXPECT_EQ(Numbers(carla), "");
    EXPECT_EQ(CountRows("TempInvoiceHeaders"), 0);

    // The next preparation bills Carla's fee again, as the question said.
    Prepare(QDate(2026, 12, 31));
    const std::vector<BilledFee> again = Prepared();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].clientId, carla);
    EXPECT_EQ(again[0].date, "2026-12-17");
}

// Each fee the lacked invoices billed, told as the next preparation on the restored file treats
// it: the real preparation runs after the restore, and every fee it prepares of those sessions is
// one the question says is billed again, under the date it prepares; every other fee is told as
// not billed again. The fault: a session's date corrected after the backup was told as not held
// by the backup, and the preparation billed it again under its old date.
TEST_P(QuestionBeforeTheRestore, TellsEachFeeAsTheNextPreparationBillsIt)
{
    const int64_t anna = Client("Anna", "Berg");
    const int64_t ben = Client("Ben", "Hart");
    struct Case {
        const char* what;
        bool bensAtFirst;                            // the session is Ben's in the backup
        std::function<void(int64_t session)> change; // between the backup and the print
        const char* key;                             // the paragraph that names Anna's fee
        const char* told;                            // as it names it
    };
    const Case cases[] = {
        {"the date corrected", false,
         [](int64_t session) {
             ExecTestSQL(QStringLiteral("update Sessions set Date = '2026-12-04' where ID = %1")
                             .arg(session));
         },
         "BilledAgain", "Anna Berg (2026-12-01)"},
        {"the client changed", true,
         [anna, ben](int64_t session) {
             ExecTestSQL(QStringLiteral("update SessionClients set ClientID = %1 where "
                                        "SessionID = %2 and ClientID = %3")
                             .arg(anna)
                             .arg(session)
                             .arg(ben));
         },
         "NotInBackup", "Anna Berg (2026-12-01)"},
        {"nothing changed", false, [](int64_t) {}, "BilledAgain", "Anna Berg (2026-12-01)"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every earlier fee billed: the backup lacks only what this round prints.
        const int64_t session = Session("2026-12-01", c.bensAtFirst ? ben : anna, 9000);
        const int64_t largest =
            QueryTestValue(QStringLiteral("select ifnull(max(InvoiceNumber), 0) from "
                                          "InvoiceHeaders"))
                .toLongLong();
        const QString backup = Backup(QStringLiteral("round%1").arg(++round).toUtf8().constData());
        c.change(session);
        PrepareAndPrint(QDate(2026, 12, 31));
        const std::vector<BilledFee> lacked = InvoicedAbove(largest);
        ASSERT_EQ(lacked.size(), 1u);

        const QString question = Restore(backup);
        EXPECT_TRUE(Paragraph(question, c.key).startsWith(Said(c.key, QLatin1String(c.told), true)))
            << question.toStdString();

        // The real preparation on the restored file, compared fee by fee.
        Prepare(QDate(2026, 12, 31));
        const QString again = Paragraph(question, "BilledAgain");
        for (const BilledFee& fee : lacked) {
            const QString name = names[fee.clientId];
            bool prepared = false;
            for (const BilledFee& p : Prepared())
                if (p.sessionId == fee.sessionId && p.clientId == fee.clientId) {
                    prepared = true;
                    EXPECT_TRUE(again.contains(name + QStringLiteral(" (") + p.date + ')'))
                        << question.toStdString();
                }
            if (!prepared) {
                EXPECT_FALSE(again.contains(name)) << question.toStdString();
                EXPECT_TRUE(Paragraph(question, "NotInBackup").contains(name) ||
                            Paragraph(question, "BilledInBackup").contains(name))
                    << question.toStdString();
            }
        }
        // Bill what is open, so the next round's backup lacks only its own.
        Print();
        ASSERT_EQ(CountRows("TempInvoiceHeaders"), 0);
    }
}

// How the question speaks: of one invoice and one fee in the singular, of an invoice sent to a
// provider by the provider and the client it billed, and of lists that end with "and". The
// print's box after it speaks of one number passed over in the singular too.
struct Words {
    const char* language;
    const char* lacksOne;
    const char* addressedToProvider;
    const char* oneFeeAgain;
    const char* ifSent;
    const char* staysIssued;
    const char* printPassedOne;
    const char* addressedToBoth;
    const char* manyAddressees;
    const char* manyClients;
};

const Words words[] = {
    {"EN", "lacks this invoice of the database in use:\r\n\r\n2: 1 invoice\r\n\r\n",
     "It was addressed to Northern Insurance (for Ben Kühn).",
     "bills this fee again, under a new invoice number: Ben Kühn (2026-12-03). If the invoice "
     "was sent, whoever received it would get a second invoice",
     "If it was sent, answer No and restore a backup made after it was printed. Should you "
     "restore this backup all the same,",
     "The number of this invoice stays issued: new invoices are numbered after it.",
     "The invoice number 2 was issued before an older backup, which does not hold it, was "
     "restored: it is not given again.",
     "They were addressed to Clara Öztürk and Northern Insurance (for Ben Kühn).",
     "Clara Öztürk, Northern Insurance (for Ben Kühn), Client A, Client B, Client C and 3 more "
     "addressees.",
     "Client C (2026-12-05) and 3 more clients."},
    {"DE", "fehlt diese Rechnung der aktiven Datenbank:\r\n\r\n2: 1 Rechnung\r\n\r\n",
     "Diese Rechnung ging an Northern Insurance (für Ben Kühn).",
     "rechnet das nächste „Rechnungen generieren“ diese Gebühr unter einer neuen Rechnungsnummer "
     "erneut ab: Ben Kühn (2026-12-03). Wurde die Rechnung schon verschickt, erhielte ihr "
     "Empfänger",
     "Wurde sie verschickt, antworten Sie mit Nein und stellen Sie eine Datensicherung wieder "
     "her, die nach ihrem Druck erstellt wurde. Wenn Sie diese Datensicherung trotzdem "
     "wiederherstellen, löschen Sie",
     "Die Nummer dieser Rechnung bleibt vergeben; neue Rechnungen erhalten höhere Nummern.",
     "Die Rechnungsnummer 2 wurde vergeben, bevor eine ältere Datensicherung ohne diese Rechnung "
     "wiederhergestellt wurde; die Nummer wird nicht erneut vergeben.",
     "Diese Rechnungen gingen an Clara Öztürk und Northern Insurance (für Ben Kühn).",
     "Clara Öztürk, Northern Insurance (für Ben Kühn), Client A, Client B, Client C und 3 "
     "weitere Empfänger.",
     "Client C (2026-12-05) und 3 weitere Personen."},
};

const Words& WordsOf(const char* language)
{
    for (const Words& w : words)
        if (qstrcmp(w.language, language) == 0)
            return w;
    return words[0];
}

TEST_P(QuestionBeforeTheRestore, SpeaksOfOneInvoiceItsAddresseeAndListsPlainly)
{
    const Words& w = WordsOf(GetParam());
    settings.BillProviders = 1;
    const int64_t insurer = Seed::Provider(QStringLiteral("Northern Insurance")).Add();
    const int64_t clara = Client("Clara", "Öztürk");
    const int64_t ben = Client("Ben", "Kühn", insurer);
    Session("2026-12-02", clara, 7000);
    Session("2026-12-03", ben, 8000);
    const char* const others[] = {"A", "B", "C", "D", "E", "F"};
    for (const char* other : others)
        Session("2026-12-05", Client("Client", other), 5000);
    const QString none = Backup("none");
    PrepareAndPrint(QDate(2026, 12, 2));
    const QString one = Backup("one");
    PrepareAndPrint(QDate(2026, 12, 3));
    ASSERT_EQ(Numbers(ben), "2");

    QString question = Restore(one);
    for (const char* said :
         {w.lacksOne, w.addressedToProvider, w.oneFeeAgain, w.ifSent, w.staysIssued})
        EXPECT_TRUE(question.contains(QString::fromUtf8(said))) << question.toStdString();
    const QString told = PrepareAndPrint(QDate(2026, 12, 3));
    EXPECT_EQ(Numbers(ben), "3");
    EXPECT_TRUE(told.contains(QString::fromUtf8(w.printPassedOne))) << told.toStdString();

    question = Restore(none);
    EXPECT_TRUE(question.contains(QString::fromUtf8(w.addressedToBoth))) << question.toStdString();

    // Of more than a few, the first few and how many more, never "and 1 more".
    PrepareAndPrint(QDate(2026, 12, 5));
    question = Restore(none);
    for (const char* said : {w.manyAddressees, w.manyClients})
        EXPECT_TRUE(question.contains(QString::fromUtf8(said))) << question.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, QuestionBeforeTheRestore, ::testing::Values("EN", "DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace MainWindowTesting
