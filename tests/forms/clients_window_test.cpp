// The clients window driven through its controls, over a database made by the program's own
// creation code.

#include "forms/form_clients.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"
#include "support/typed_fees.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

// Shorthand for the loaded language's text under a group and key; checks compare against it so
// they hold in either language, while literal strings are kept where the wording itself is under
// test.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Gives the query's result as text, so stored numbers, dates and scrambled strings are all
// compared as strings, for example "4500/1250/0" from a concatenation.
QString Value(const QString& sql)
{
    return QueryTestValue(sql);
}

// Ctrl+V in the control with the text on the clipboard.
void Paste(QWidget* control, const QString& text)
{
    // The clipboard belongs to the whole application, so each paste replaces whatever an earlier
    // case left on it.
    QGuiApplication::clipboard()->setText(text);
    // Focus first, so the cursor the paste leaves behind is where later typing in the same control
    // continues.
    control->setFocus();
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    // Lets queued work from the paste run before the caller checks texts or message boxes.
    QCoreApplication::processEvents();
}

// The text dragged from another program and let go over the control.
void Drop(QWidget* control, const QString& text)
{
    // Kept on the stack: the three events only borrow it and are all sent synchronously before it
    // goes out of scope.
    QMimeData dragged;
    dragged.setText(text);
    // The centre of the control is used for every event, so enter, move and drop all land inside
    // its rect.
    const QPoint at = control->rect().center();
    // Enter, move and release are sent in the order a real drag delivers them, so a control that
    // checks the text on enter or move sees it before the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    // Unlike the enter and move events, the drop event takes its position as a QPointF.
    QDropEvent release(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
    QCoreApplication::processEvents();
}

// The lookups a valid client needs, in English; their IDs.
struct ClientLookups {
    // Row IDs of the three lookups SeedLookups adds, passed on to the client builder.
    int64_t country, gender, salutation;
};

// Adds one English lookup of each type a client must have (country, gender, salutation); the IDs
// feed AddClient and the fixture's lookups.
ClientLookups SeedLookups()
{
    return {Seed::Lookup("COU", "Canada").Add(), Seed::Lookup("GEN", "female").Add(),
            Seed::Lookup("SAL", "Mrs.").Add()};
}

// Builds a client with all three lookups and a fixed intake date and returns its ID; several tests
// then edit and save it without further setup.
int64_t AddClient(const QString& first, const QString& last, const ClientLookups& l)
{
    return Seed::Client(first, last)
        .Country(l.country)
        .Gender(l.gender)
        .Salutation(l.salutation)
        .IntakeDate(QStringLiteral("2020-01-02"))
        .Add();
}

// Entries that pass validation.
void Fill(WindowDriver& driver, const QString& first, const QString& last)
{
    driver.Type("FirstNameField", first);
    driver.Type("LastNameField", last);
    driver.Type("Address1Field", QStringLiteral("Elm Road 2"));
    driver.Type("CityField", QStringLiteral("Springfield"));
    driver.Type("ProvinceField", QStringLiteral("QC"));
    driver.Type("PostalCodeField", QStringLiteral("A1B 2C3"));
    driver.Type("BirthDateField", QStringLiteral("1980-05-06"));
    // Index 0 is the first item each list offers in the current language, so the gone-meanwhile
    // test seeds lookups in each language before calling this.
    for (const char* combo : {"CountryCombo", "GenderCombo", "SalutationCombo"})
        driver.Find<QComboBox>(combo)->setCurrentIndex(0);
    // The same amount in all three fee fields; the dot reads as the decimal mark under the default
    // separator setting.
    for (const char* fee : {"Fee1Field", "Fee2Field", "Fee3Field"})
        driver.Type(fee, QStringLiteral("45.00"));
}

// Describes the window to the shared record-window tests: its number and opener, its table, what
// to seed before and per record, how to fill a new one, which tables refer to a client and which
// table feeds each combo.
RecordWindowCase ClientsContract()
{
    return {
        .number = Windows::Clients,
        .open = Clients::OpenForm_Clients,
        .table = QStringLiteral("Clients"),
        .audited = false,
        .prepare =
            [] {
                SeedLookups();
                Seed::Provider(QStringLiteral("Payer")).Add();
            },
        .seed =
            [](int n) {
                // The lookup IDs are the literals 1, 2 and 3, not SeedLookups' result; n makes
                // each seeded last name distinct.
                AddClient(QStringLiteral("Anna"), QStringLiteral("Client %1").arg(n), {1, 2, 3});
            },
        .fill = [](WindowDriver& driver,
                   int n) { Fill(driver, "New", QStringLiteral("Client %1").arg(n)); },
        .referredBy = {{QStringLiteral("TemplateClients"), QStringLiteral("ClientID")},
                       {QStringLiteral("SessionClients"), QStringLiteral("ClientID")},
                       {QStringLiteral("TempInvoiceHeaders"), QStringLiteral("ClientiD")},
                       {QStringLiteral("InvoiceHeaders"), QStringLiteral("ClientiD")}},
        .namedBy = {{QStringLiteral("CountryCombo"), QStringLiteral("Lookups")},
                    {QStringLiteral("GenderCombo"), QStringLiteral("Lookups")},
                    {QStringLiteral("SalutationCombo"), QStringLiteral("Lookups")},
                    {QStringLiteral("BillToCombo"), QStringLiteral("Providers")}}};
}

class ClientsTest : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        // Base setup first, since it provides the settings, desktop and driver used below.
        RecordWindowTest::SetUp();
        // Client naming on: the caption is the WindowCaptionC text; CaptionsFollowTheSettings
        // turns it off to see WindowCaptionP.
        settings.UseClientNaming = 1;
        // A fixed clock makes derived dates repeatable: a new client's birth and intake dates
        // default to 2026-06-15, and a birth date of 1970-03-04 shows age 56.
        desktop->clock = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
        // English lookups exist in every test, so Fill's first combo items are these unless a test
        // adds others.
        lookups = SeedLookups();
        // The receivers the program's wiring gives the clients window.
        using namespace EventLoop;
        // Each route makes EventLoop::Dispatch of its event call the clients window's handler, so
        // tests can raise the program's change notices and watch the window react.
        SetRoutes({{EventCountriesChanged, Windows::Clients, Clients::LoadCountries},
                   {EventGendersChanged, Windows::Clients, Clients::LoadGenders},
                   {EventSalutationsChanged, Windows::Clients, Clients::LoadSalutations},
                   {EventProvidersChanged, Windows::Clients, Clients::ReloadProviderCombo},
                   {EventSettingsChanged, Windows::Clients, Clients::RefreshFees}});
    }

    void TearDown() override
    {
        RecordWindowTest::TearDown();
        // Cleared after the base teardown, so routes set in SetUp or a test body do not reach the
        // next test.
        EventLoop::SetRoutes({});
    }

    // Opens the window through the program's own opener under its window number; the driver then
    // reaches its controls by name.
    void Open() { OpenWindow(Clients::OpenForm_Clients, Windows::Clients); }

    QStringList Titles() const
    {
        QStringList titles;
        // Columns 1, 2 and 7 of the list hold last name, first name and e-mail, the titles that
        // carry the sort marks.
        for (int column : {1, 2, 7})
            titles << driver.Header(column);
        return titles;
    }

    QString Stored(const char* column, int64_t id) const
    {
        // column is pasted into the SQL as is, so callers can pass an expression such as
        // "Fee1Cents || '/' || Fee2Cents" and get one joined string.
        return Value(QStringLiteral("select %1 from Clients where ID = %2").arg(column).arg(id));
    }

    // Filled in SetUp with the English lookups' IDs.
    ClientLookups lookups{};
};

} // namespace

// Registers the shared record-window tests for this window with the contract above.
TANDREVO_RECORD_WINDOW(Clients, ClientsContract());

TEST_F(ClientsTest, ClientsWithMissingLookupsAreListedAndCanBeMended)
{
    // No lookups and no intake date at all.
    const int64_t none = Seed::Client("Nora", "Nolookup").Add();
    // Lookup IDs that no row holds.
    const int64_t gone = Seed::Client("Gina", "Gone")
                             .Country(999)
                             .Gender(998)
                             .Salutation(997)
                             .IntakeDate("2020-01-02")
                             .Add();
    const int64_t full = AddClient("Fred", "Full", lookups);
    const int64_t paid = Seed::Provider("Payer").Add();
    // Only the complete client gets a bill-to provider.
    ExecTestSQL(
        QStringLiteral("update Clients set BillToID = %1 where ID = %2").arg(paid).arg(full));
    Open();
    // The list is in last-name order (F, G, N) and holds every client, even those with missing or
    // unknown lookups.
    EXPECT_EQ(driver.Column(0),
              QStringList({QString::number(full), QString::number(gone), QString::number(none)}));
    EXPECT_EQ(driver.Text("RecordCountField"), "3");
    // The first row is shown at open, so the bill-to combo shows the provider that row holds.
    EXPECT_EQ(driver.Text("BillToCombo"), "Payer");

    driver.Click("NextButton");
    EXPECT_EQ(driver.Text("IDField"), QString::number(gone));
    // IDs missing from the lists leave every combo unselected rather than picking some item; the
    // bill-to is empty as the row has none.
    for (const char* combo : {"CountryCombo", "GenderCombo", "SalutationCombo", "BillToCombo"})
        EXPECT_EQ(driver.Find<QComboBox>(combo)->currentIndex(), -1) << combo;

    // Saving it asks for the lookups; once they are chosen it is stored.
    driver.Click("EditButton");
    driver.Click("SaveButton");
    // Exactly one invalid-data box, and the row keeps its unknown country ID until a save
    // succeeds.
    ASSERT_EQ(driver.Boxes(Text("Shared", "InvalidData")).size(), 1u);
    EXPECT_EQ(Stored("CountryID", gone), "999");
    for (const char* combo : {"CountryCombo", "GenderCombo", "SalutationCombo"})
        driver.Find<QComboBox>(combo)->setCurrentIndex(0);
    driver.Click("SaveButton");
    // The status bar's second part shows the mode, with a leading space.
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "BrowseMode"));
    EXPECT_EQ(Stored("CountryID", gone), QString::number(lookups.country));
    EXPECT_EQ(Stored("GenderID", gone), QString::number(lookups.gender));
}

// The list holds only what it shows and sorts by; a client is read whole on each way to the
// form, and an edit writes back what the form shows beyond the list.
TEST_F(ClientsTest, AClientIsShownAndEditedWhole)
{
    const int64_t payer = Seed::Provider("Payer").Add();
    auto add = [&](const char* first, const char* last, const char* notes) {
        return Seed::Client(first, last)
            .Country(lookups.country)
            .Gender(lookups.gender)
            .Salutation(lookups.salutation)
            .IntakeDate("2020-01-02")
            .BirthDate("1970-03-04")
            .BillTo(payer, "REF-1")
            .Fee2(1250)
            .Scrambled("Custom2", QString::fromUtf8("zweites Feld"))
            .Scrambled("Notes3", QString::fromUtf8(notes))
            .Add();
    };
    const int64_t adams = add("Ada", "Adams", "Notiz von Ada");
    const int64_t baker = add("Bea", "Baker", "Notiz von Bea");
    const int64_t clark = add("Cleo", "Clark", "Notiz von Cleo");
    Open();
    // Checks only columns the list does not hold, so a pass shows the record was read whole on
    // each way of reaching it.
    auto expectWhole = [&](int64_t id, const char* notes) {
        SCOPED_TRACE(id);
        EXPECT_EQ(driver.Text("IDField"), QString::number(id));
        EXPECT_EQ(driver.Text("Notes3Editor"), QString::fromUtf8(notes));
        EXPECT_EQ(driver.Text("Custom2Field"), QString::fromUtf8("zweites Feld"));
        EXPECT_EQ(driver.Text("BirthDateField"), "1970-03-04");
        // Birth date 1970-03-04 on the clock date 2026-06-15: the birthday has passed, so 56.
        EXPECT_EQ(driver.Text("AgeField"), "56");
        EXPECT_EQ(driver.Text("BillToCombo"), "Payer");
        EXPECT_EQ(driver.Text("BillToRefField"), "REF-1");
        // Stored as 1250 cents, shown with two decimals.
        EXPECT_EQ(driver.Text("Fee2Field"), "12.50");
        EXPECT_EQ(driver.Text("CountryCombo"), "Canada");
    };
    expectWhole(adams, "Notiz von Ada");
    driver.Click("LastButton");
    expectWhole(clark, "Notiz von Cleo");
    // Tab 1 holds the list; row 1 is the second row in last-name order, so the double-click shows
    // the middle client.
    driver.ShowTab(1);
    driver.DoubleClickRow(1);
    expectWhole(baker, "Notiz von Bea");
    // Prior from the double-clicked record, so navigation goes on from there.
    driver.Click("PriorButton");
    expectWhole(adams, "Notiz von Ada");

    // A change of the name alone keeps every column the list does not hold.
    driver.Click("NextButton");
    driver.Click("EditButton");
    driver.Type("FirstNameField", "Beatrice");
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "BrowseMode"));
    // Names, notes, custom fields and the birth date are stored scrambled and read back through
    // Crypto::Decode.
    EXPECT_EQ(Crypto::Decode(Stored("FirstName", baker)), "Beatrice");
    EXPECT_EQ(Crypto::Decode(Stored("Notes3", baker)), QString::fromUtf8("Notiz von Bea"));
    EXPECT_EQ(Crypto::Decode(Stored("Custom2", baker)), QString::fromUtf8("zweites Feld"));
    EXPECT_EQ(Crypto::Decode(Stored("Birthdate", baker)), "1970-03-04");
    // Plain columns joined into one string, so one comparison covers the bill-to ID, its reference
    // and the fee.
    EXPECT_EQ(Stored("BillToID || '/' || BillToRef || '/' || Fee2Cents", baker),
              QString::number(payer) + "/REF-1/1250");
    // The list's first-name column picks up the edit too.
    EXPECT_EQ(driver.Column(2), QStringList({"Ada", "Beatrice", "Cleo"}));
}

// A personal text is stored in a form that ends at a zero character: a paste keeps none (nor
// half a surrogate pair) in any field, so the fields show what is stored, and the next save
// finds the client as shown.
TEST_F(ClientsTest, APasteKeepsOnlyWhatTheStoreKeepsAndTheNextSaveFindsItUnchanged)
{
    const int64_t id = AddClient("Anna", "Berg", lookups);
    Open();
    driver.Click("EditButton");
    // A zero character and a lone high surrogate, the first half of a pair: both must be dropped
    // by a paste.
    const QString zero(QChar(0));
    const QString half(QChar(0xD83D));
    struct Case {
        const char* control;
        QString pasted;
        QString kept;
        const char* column;
        // Tells whether the stored column is read through Crypto::Decode.
        bool scrambled;
    };
    // A one-line field stored scrambled, one stored plain and a multi-line editor; the emoji is a
    // whole surrogate pair and is kept.
    const Case cases[] = {
        {"FirstNameField", "Jo" + zero + "hanna" + half, "Johanna", "FirstName", true},
        {"CityField", "Spring" + zero + "field", "Springfield", "City", false},
        {"Notes2Editor", "zweite" + zero + " Notiz 😀", "zweite Notiz 😀", "Notes2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = driver.Find(c.control);
        // Select all so the paste replaces the seeded text instead of adding to it.
        if (auto* field = qobject_cast<QLineEdit*>(control))
            field->selectAll();
        else
            qobject_cast<QTextEdit*>(control)->selectAll();
        Paste(control, c.pasted);
        // The control shows only the kept text right after the paste, before any save.
        EXPECT_EQ(driver.Text(c.control), c.kept);
    }
    // Typing goes on where the paste ended.
    QTest::keyClicks(driver.Find("FirstNameField"), "h");
    // The cursor sits after the pasted text, so one typed key lands at its end: Johanna plus h.
    EXPECT_EQ(driver.Text("FirstNameField"), "Johannah");

    driver.Click("SaveButton");
    // On failure, prints the first message box's text.
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "BrowseMode"));
    EXPECT_EQ(Crypto::Decode(Stored("FirstName", id)), "Johannah");
    for (const Case& c : cases) {
        // The first name changed with the typed key after the paste and is checked above.
        if (QString(c.column) == "FirstName")
            continue;
        const QString stored = Stored(c.column, id);
        EXPECT_EQ(c.scrambled ? Crypto::Decode(stored) : stored, c.kept) << c.column;
    }

    // Saved again: the client is found as it was shown.
    driver.Click("EditButton");
    // A second save after changing only the last name; it must pass and keep the cleaned first
    // name.
    driver.Type("LastNameField", "Bergmann");
    driver.Click("SaveButton");
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "BrowseMode"));
    EXPECT_EQ(Crypto::Decode(Stored("LastName", id)), "Bergmann");
    EXPECT_EQ(Crypto::Decode(Stored("FirstName", id)), "Johannah");
}

// A line field holds 32,767 characters: a paste, drop or key beyond that is refused whole, with
// a message, and the field keeps what it held; up to that, a paste is taken.
TEST_F(ClientsTest, ALineFieldRefusesATextBeyondWhatItHoldsWithAMessage)
{
    const int64_t id = AddClient("Anna", "Berg", lookups);
    Open();
    driver.Click("EditButton");
    // With the focus on the field and the cursor at its end, every paste below appends to the four
    // characters already there.
    auto* last = driver.Find<QLineEdit>("LastNameField");
    last->setFocus();
    // end(false) moves the cursor to the end without selecting, so nothing is replaced.
    last->end(false);

    struct Case {
        const char* language;
        bool dropped;
        qsizetype size;
        const char* refusal;
    };
    // Literal texts because the wording and number format are under test: 32,767 in English,
    // 32.767 in German.
    const char* english = "This field can hold at most 32,767 characters - the text was not added.";
    const char* german =
        "Dieses Feld kann höchstens 32.767 Zeichen enthalten - der Text wurde nicht übernommen.";
    // Every length is over the limit once added to the four characters held: 4 + 32,764 = 32,768,
    // and 4 + 100,001; both languages and both ways in are covered.
    const Case cases[] = {
        {"EN", false, 100'001, english},
        {"EN", true, 32'764, english},
        {"DE", false, 32'764, german},
        {"DE", true, 100'001, german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.dropped ? " drop " : " paste ") +
                     std::to_string(c.size));
        // The language is set and loaded again before each case, so the refusal is expected in
        // that case's language.
        settings.Language = c.language;
        Languages::LoadLanguage();
        // Cleared so the size check counts only this case's box.
        desktop->boxes.clear();
        const QString text(c.size, QLatin1Char('x'));
        if (c.dropped)
            Drop(last, text);
        else
            Paste(last, text);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Information);
        // Refused whole: not even the part that would fit is added.
        EXPECT_EQ(last->text(), "Berg");
    }

    // To the last character the field holds, a paste is taken; a key more is refused.
    settings.Language = "EN";
    Languages::LoadLanguage();
    desktop->boxes.clear();
    last->end(false);
    // 4 + 32,763 = 32,767, exactly the maximum, so this paste is taken without a box.
    Paste(last, QString(32'763, QLatin1Char('y')));
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(last->text().size(), 32'767);
    // One key more is refused with the same English message, and the text stays as it was.
    QTest::keyClick(last, Qt::Key_Z);
    QCoreApplication::processEvents();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(english));
    EXPECT_EQ(last->text(), "Berg" + QString(32'763, QLatin1Char('y')));

    // The field at its maximum length saves and decodes back unchanged.
    driver.Click("SaveButton");
    EXPECT_EQ(Crypto::Decode(Stored("LastName", id)), last->text());
}

TEST_F(ClientsTest, SortOrdersWithTheirMarks)
{
    struct Person {
        const char* first;
        const char* last;
        const char* email;
    };
    // Two clients differ only in the case of their names, so ties and case are both exercised; the
    // e-mails run in a different order from the names.
    const Person people[] = {{"Zoe", "Abbot", "z@x.org"},
                             {"Adam", "Zeller", "a@x.org"},
                             {"anna", "Berg", "c@x.org"},
                             {"Anna", "berg", "b@x.org"}};
    std::vector<QString> ids;
    for (const Person& p : people)
        ids.push_back(QString::number(
            Seed::Client(p.first, p.last).Email(p.email).Country(lookups.country).Add()));
    Open();
    const QString last = Text("Shared", "LastName");
    const QString first = Text("Shared", "FirstName");
    const QString email = Text("Shared", "Email");
    auto* sort = driver.Find<QComboBox>("SortCombo");
    // The last-name sort is chosen at open, yet its titles carry no marks.
    EXPECT_EQ(sort->currentText(), Text("Shared", "LastNameSort"));
    EXPECT_EQ(Titles(), QStringList({last, first, email}));
    // Last name first, with the two case-variant names tied as 2 then 3, and Zeller last.
    EXPECT_EQ(driver.Column(0), QStringList({ids[0], ids[2], ids[3], ids[1]}));
    // Item 0 is the first-name sort and item 2 the e-mail sort, whose text comes from the Clients
    // group.
    EXPECT_EQ(sort->itemText(0), Text("Shared", "FirstNameSort"));
    EXPECT_EQ(sort->itemText(2), Text("Clients", "EmailSort"));

    struct Case {
        int item;
        QStringList order;
        QStringList titles;
    };
    // For a name sort the first key's title gets " *" and the second key's " **"; the e-mail sort
    // marks only the e-mail title.
    const Case cases[] = {
        {0, {ids[1], ids[2], ids[3], ids[0]}, {last + " **", first + " *", email}},
        {2, {ids[1], ids[3], ids[2], ids[0]}, {last, first, email + " *"}},
        // anna Berg and Anna berg are equal on both keys: they keep the e-mail order.
        {1, {ids[0], ids[3], ids[2], ids[1]}, {last + " *", first + " **", email}},
    };
    // Moves to the last record so the loop can show that resorting keeps the shown client.
    driver.Click("LastButton");
    const QString current = driver.Text("IDField");
    for (const Case& c : cases) {
        sort->setCurrentIndex(c.item);
        EXPECT_EQ(driver.Column(0), c.order) << c.item;
        EXPECT_EQ(Titles(), c.titles) << c.item;
        // Resorting keeps the same client on the form even though its row moves.
        EXPECT_EQ(driver.Text("IDField"), current) << c.item;
    }

    // A new client goes into the standard order; the choice and the titles stay.
    sort->setCurrentIndex(2);
    driver.Click("NewButton");
    Fill(driver, "Bea", "Abbot");
    driver.Click("SaveButton");
    const QString bea = driver.Text("IDField");
    // The list comes back in last-name order with the new client first, not in the e-mail order
    // still chosen, while the combo and titles keep showing that choice.
    EXPECT_EQ(driver.Column(0), QStringList({bea, ids[0], ids[3], ids[2], ids[1]}));
    EXPECT_EQ(sort->currentIndex(), 2);
    EXPECT_EQ(Titles(), QStringList({last, first, email + " *"}));
}

TEST_F(ClientsTest, EntriesAreStoredScrambledWithTheirFeesAndBillTo)
{
    const int64_t payer = Seed::Provider("Payer").Add();
    Open();
    driver.Click("NewButton");
    // A new client's birth date defaults to the clock date, and Active starts checked.
    EXPECT_EQ(driver.Text("BirthDateField"), "2026-06-15");
    EXPECT_EQ(driver.Text("ActiveCheck"), "1");
    Fill(driver, "Joerg", "Mueller");
    // Set directly rather than typed, to put a non-ASCII letter in the field.
    driver.Find<QLineEdit>("FirstNameField")->setText(QStringLiteral("J\u00f6rg"));
    driver.Type("Custom3Field", "third");
    driver.Type("Notes2Editor", "zweite Notiz");
    // Three fee forms: a whole number, one decimal and empty.
    driver.Type("Fee1Field", "45");
    driver.Type("Fee2Field", "12.5");
    driver.Type("Fee3Field", "");
    // Select with -1 leaves no provider chosen.
    driver.Select("BillToCombo", -1);
    driver.Click("SaveButton");
    const int64_t id = driver.Text("IDField").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Crypto::Decode(Stored("FirstName", id)), QStringLiteral("J\u00f6rg"));
    EXPECT_EQ(Crypto::Decode(Stored("Birthdate", id)), "1980-05-06");
    EXPECT_EQ(Crypto::Decode(Stored("Custom3", id)), "third");
    EXPECT_EQ(Crypto::Decode(Stored("Notes2", id)), "zweite Notiz");
    EXPECT_EQ(Stored("City", id), "Springfield");
    EXPECT_EQ(Stored("Intakedate", id), "2026-06-15");
    // 45 becomes 4500 cents, 12.5 becomes 1250 and the empty fee 0.
    EXPECT_EQ(Stored("Fee1Cents || '/' || Fee2Cents || '/' || Fee3Cents", id), "4500/1250/0");
    // With no choice made, BillToID is NULL; coalesce turns that into text the comparison can see.
    EXPECT_EQ(Stored("coalesce(BillToID, 'NULL')", id), "NULL");
    EXPECT_EQ(driver.Text("Custom3Field"), "third");
    EXPECT_EQ(driver.Text("Fee2Field"), "12.50");
    // 1980-05-06 from Fill on the clock date 2026-06-15: the birthday has passed, so 46.
    EXPECT_EQ(driver.Text("AgeField"), "46");

    // With a provider chosen, and then with no choice at all.
    driver.Click("EditButton");
    driver.Select("BillToCombo", payer);
    driver.Click("SaveButton");
    EXPECT_EQ(Stored("BillToID", id), QString::number(payer));
    driver.Click("EditButton");
    // Clearing a stored provider from the combo saves 0, unlike the NULL of a new client without a
    // choice.
    driver.Find<QComboBox>("BillToCombo")->setCurrentIndex(-1);
    driver.Click("SaveButton");
    EXPECT_EQ(Stored("BillToID", id), "0");
}

TEST_F(ClientsTest, FeesReadBackExactlyAndBadAmountsAreRefused)
{
    // Separator 1 puts a comma before the cents and a dot between thousands, as the shown fees
    // below bear out.
    settings.DecimalSeparator = 1;
    const int64_t id = Seed::Client("Anna", "Berg")
                           .Country(lookups.country)
                           .Gender(lookups.gender)
                           .Salutation(lookups.salutation)
                           .Fee1(123450)
                           .Fee2(123456789012)
                           .Fee3(5)
                           .Add();
    Open();
    EXPECT_EQ(driver.Text("Fee1Field"), "1.234,50");
    EXPECT_EQ(driver.Text("Fee2Field"), "1.234.567.890,12");
    // Five cents show as 0,05.
    EXPECT_EQ(driver.Text("Fee3Field"), "0,05");
    // A fee beyond the limit, stored before there was one, is shown exactly but not saved again.
    driver.Click("EditButton");
    // Saving unchanged: the too-large fee is refused and nothing is written.
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Boxes().back().text, "Fee cannot be more than 999.999,99");
    EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
    driver.Type("Fee2Field", "999.999,99");
    driver.Click("SaveButton");
    // Only Fee2 changed: 999.999,99 is 99999999 cents, the largest taken.
    EXPECT_EQ(Stored("Fee1Cents || '/' || Fee2Cents || '/' || Fee3Cents", id), "123450/99999999/5");

    // Rewritten before any other check, and kept when that check fails.
    driver.Click("EditButton");
    // Typed under separator 1 in two forms, both are rewritten to 12,50 and 7,50 even though the
    // emptied province stops the save.
    driver.Type("Fee1Field", "12.5");
    driver.Type("Fee2Field", "7,5");
    driver.Type("ProvinceField", "");
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Text("Fee1Field"), "12,50");
    EXPECT_EQ(driver.Text("Fee2Field"), "7,50");
    EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));

    // Text that is no amount stops the save with the reason, and the keyboard is in its field.
    driver.Type("ProvinceField", "ON");
    driver.Type("Fee3Field", "abc");
    const size_t shown = driver.Boxes().size();
    driver.Click("SaveButton");
    ASSERT_EQ(driver.Boxes().size(), shown + 1);
    EXPECT_EQ(driver.Boxes().back().text, "Fee must be an amount, such as 1.234,50");
    EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
    // Focus goes to the field holding the bad amount, its text stays for correction and the window
    // stays in edit mode.
    EXPECT_EQ(driver.Window()->focusWidget(), driver.Find("Fee3Field"));
    EXPECT_EQ(driver.Text("Fee3Field"), "abc");
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "EditMode"));
    EXPECT_EQ(Stored("Fee3Cents", id), "5");

    // Under separator 1, 1.000 is one thousand, so 100000 cents.
    driver.Type("Fee3Field", "1.000");
    driver.Click("SaveButton");
    // The earlier rewrites were kept: 12,50 and 7,50 save as 1250 and 750.
    EXPECT_EQ(Stored("Fee1Cents || '/' || Fee2Cents || '/' || Fee3Cents", id), "1250/750/100000");
}

TEST_F(ClientsTest, EveryFeeFieldRefusesAFeeBelowZeroOrBeyondTheLimit)
{
    const int64_t id = Seed::Client("Anna", "Berg")
                           .Country(lookups.country)
                           .Gender(lookups.gender)
                           .Salutation(lookups.salutation)
                           .Add();
    struct Case {
        int separator;
        const char* typed;
        const char* refusal; // empty: saved
    };
    // Refusals name the limit in the separator's own format; each accepted case stores the
    // maximum, 99999999 cents.
    const Case cases[] = {
        {0, "-50.00", "Fee must be an amount of 0 or more"},
        {1, "-0,01", "Fee must be an amount of 0 or more"},
        {0, "1,000,000.00", "Fee cannot be more than 999,999.99"},
        {1, "1.000.000,00", "Fee cannot be more than 999.999,99"},
        {0, "92,233,720,368,547,758.07", "Fee cannot be more than 999,999.99"},
        {1, "999.999,99", ""},
        {0, "999,999.99", ""},
    };
    Open();
    // Every field is tried under both separators.
    for (const int separator : {0, 1}) {
        settings.DecimalSeparator = separator;
        // Shows the fees again in the new format, as the settings-changed route does.
        Clients::RefreshFees();
        for (const char* field : {"Fee1Field", "Fee2Field", "Fee3Field"}) {
            // Fee1Field becomes Fee1Cents, the column the field saves to.
            const QString column = QString::fromLatin1(field).replace("Field", "Cents");
            const auto stored = [&] { return Stored(column.toLatin1().constData(), id); };
            // One Edit per field; a refusal keeps edit mode, so the cases run on without clicking
            // Edit again.
            driver.Click("EditButton");
            for (const Case& c : cases) {
                if (c.separator != separator)
                    continue;
                SCOPED_TRACE(std::string(field) + " " + c.typed);
                const QString before = stored();
                const size_t shown = driver.Boxes().size();
                driver.Type(field, c.typed);
                driver.Click("SaveButton");
                if (*c.refusal) {
                    ASSERT_EQ(driver.Boxes().size(), shown + 1);
                    EXPECT_EQ(driver.Boxes().back().text, c.refusal);
                    EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
                    // A refused save leaves the stored fee as it was.
                    EXPECT_EQ(stored(), before);
                } else {
                    EXPECT_EQ(stored(), "99999999");
                    // A saved case returns to browse mode, so Edit is clicked to go on.
                    driver.Click("EditButton");
                }
            }
            // The last case of each separator is a saved one followed by Edit, so this save
            // returns to browse mode before the next field.
            driver.Click("SaveButton");
        }
    }
}

// Each typed fee is taken or refused as the session grid's fee box and the invoice line editor
// take or refuse it, with the same reason.
TEST_F(ClientsTest, AFeeFieldReadsATypedFeeAsEveryFeeEntryDoes)
{
    const int64_t id = Seed::Client("Anna", "Berg")
                           .Country(lookups.country)
                           .Gender(lookups.gender)
                           .Salutation(lookups.salutation)
                           .Add();
    Open();
    // TypedFees is the shared table of typed fees, each with the cents it gives or the reason it
    // is refused.
    for (const TestSupport::TypedFee& c : TestSupport::TypedFees()) {
        SCOPED_TRACE(std::string(c.typed) + " with separator " + std::to_string(c.separator));
        settings.DecimalSeparator = c.separator;
        // A refused save stays in edit mode, where Edit is not enabled, so it is clicked only
        // after a taken fee.
        if (driver.Enabled("EditButton"))
            driver.Click("EditButton");
        const QString before = Stored("Fee1Cents", id);
        const size_t shown = driver.Boxes().size();
        driver.Type("Fee1Field", QString::fromLatin1(c.typed));
        driver.Click("SaveButton");
        // A present cents value means the fee is taken and stored with no box.
        if (c.cents) {
            EXPECT_EQ(driver.Boxes().size(), shown);
            EXPECT_EQ(Stored("Fee1Cents", id), QString::number(*c.cents));
            continue;
        }
        ASSERT_EQ(driver.Boxes().size(), shown + 1);
        EXPECT_EQ(driver.Boxes().back().text, QString::fromUtf8(c.refusal));
        // A refusal leaves the stored cents as before.
        EXPECT_EQ(Stored("Fee1Cents", id), before);
    }
}

TEST_F(ClientsTest, ASeparatorChangeRedisplaysShownAndTypedFees)
{
    // First by last name, so shown at open; a Fee2 of 99 cents tests the leading zero.
    const int64_t anna = Seed::Client("Anna", "Abbot").Fee1(123450).Fee2(99).Add();
    Seed::Client("Bert", "Berg").Fee1(777777).Add();
    Open();
    EXPECT_EQ(driver.Text("IDField"), QString::number(anna));
    // The default separator shows a comma between thousands and a dot before the cents.
    EXPECT_EQ(driver.Text("Fee1Field"), "1,234.50");

    settings.DecimalSeparator = 1;
    // The settings-changed event reaches RefreshFees through the route set up in SetUp.
    EventLoop::Dispatch(EventLoop::EventSettingsChanged);
    EXPECT_EQ(driver.Text("Fee1Field"), "1.234,50");
    EXPECT_EQ(driver.Text("Fee2Field"), "0,99");

    // While editing, the typed amounts are read with the old marks and shown with the new.
    driver.Click("EditButton");
    // Typed under separator 1: read as 2500.75 and 3, then shown in separator 0's form.
    driver.Type("Fee1Field", "2.500,75");
    driver.Type("Fee2Field", "3");
    driver.Type("Fee3Field", "not yet");
    settings.DecimalSeparator = 0;
    Clients::RefreshFees();
    EXPECT_EQ(driver.Text("Fee1Field"), "2,500.75");
    EXPECT_EQ(driver.Text("Fee2Field"), "3.00");
    // Text that reads as no amount is left as typed.
    EXPECT_EQ(driver.Text("Fee3Field"), "not yet");

    // A new client's empty fees stay empty; typed ones follow.
    driver.Click("CancelButton");
    driver.Click("NewButton");
    driver.Type("Fee1Field", "1,000.10");
    settings.DecimalSeparator = 1;
    Clients::RefreshFees();
    EXPECT_EQ(driver.Text("Fee1Field"), "1.000,10");
    // An empty fee is not turned into 0,00.
    EXPECT_EQ(driver.Text("Fee2Field"), "");
}

TEST_F(ClientsTest, BirthDateAndAgeAreCheckedBeforeTheMandatoryFields)
{
    const int64_t id = AddClient("Anna", "Berg", lookups);
    Open();
    struct Case {
        const char* birth;
        const char* message; // Clients text key; nullptr: stored
    };
    // On the clock date 2026-06-15 the first date does not exist; ages 0, 106 and 1 are refused,
    // ages 2 and 105 stored.
    const Case cases[] = {
        {"2019-02-30", "InvalidBirthdate"},
        {"2026-06-15", "InvalidAge"},
        {"1920-06-14", "InvalidAge"},
        {"2024-06-16", "InvalidAge"},
        {"2024-06-14", nullptr},
        {"1921-06-14", nullptr},
    };
    for (const Case& c : cases) {
        driver.Click("EditButton");
        // Only the birth date changes, so any box comes from the date or age check.
        driver.Type("BirthDateField", QLatin1String(c.birth));
        const size_t shown = driver.Boxes().size();
        driver.Click("SaveButton");
        if (!c.message) {
            EXPECT_EQ(driver.Boxes().size(), shown) << c.birth;
            EXPECT_EQ(Crypto::Decode(Stored("Birthdate", id)), QLatin1String(c.birth));
            continue;
        }
        ASSERT_EQ(driver.Boxes().size(), shown + 1) << c.birth;
        EXPECT_EQ(driver.Boxes().back().text, Text("Clients", c.message)) << c.birth;
        EXPECT_EQ(driver.Boxes().back().icon, Platform::Icon::Error);
        // Cancel drops the refused date, so the next case starts from the stored record.
        driver.Click("CancelButton");
    }
    // The last stored date, 1921-06-14, gives 105 on the clock date.
    EXPECT_EQ(driver.Text("AgeField"), "105");

    // Every mandatory field is named, whichever is missing.
    driver.Click("EditButton");
    // Only the province is emptied, yet the box lists every mandatory field.
    driver.Type("ProvinceField", "");
    driver.Click("SaveButton");
    QStringList names;
    for (auto [group, key] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Shared", "FirstName"},
                                                                    {"Shared", "LastName"},
                                                                    {"Shared", "Address1"},
                                                                    {"Shared", "City"},
                                                                    {"Shared", "Province2"},
                                                                    {"Shared", "Postal"},
                                                                    {"Shared", "Country"},
                                                                    {"Shared", "Gender"},
                                                                    {"Shared", "Title"},
                                                                    {"Shared", "IntakeDate"},
                                                                    {"Clients", "BirthDateHelp"}})
        names << Text(group, key);
    // The list sits between the MandatoryFields and CorrectEntries texts, each item on its own
    // line after " - ".
    EXPECT_EQ(driver.Boxes().back().text, Text("Shared", "MandatoryFields") + "\n\n - " +
                                              names.join("\n - ") + "\n\n" +
                                              Text("Shared", "CorrectEntries"));
}

TEST_F(ClientsTest, AReferencedClientIsNotDeleted)
{
    // One referring table of each kind, each with its own client.
    const std::pair<const char*, const char*> referring[] = {
        {"SessionClients", "ClientID"},
        {"InvoiceHeaders", "ClientiD"},
    };
    for (const auto& [table, column] : referring) {
        const int64_t id = AddClient("Anna", table, lookups);
        // Adds a row in that table pointing at the client.
        InsertReferringRow(QLatin1String(table), QLatin1String(column), id);
    }
    Open();
    for (int row = 0; row < 2; ++row) {
        // Yes is preset as the answer to the delete confirmation, so the delete goes on to the
        // reference check.
        driver.Answer(Platform::Answer::Yes);
        driver.Click("DeleteButton");
        EXPECT_EQ(driver.Boxes().back().title, Text("Shared", "RIViolation"));
        // Next moves to the second client for the second try.
        driver.Click("NextButton");
    }
    // Both clients are still stored.
    EXPECT_EQ(Value("select count(*) from Clients"), "2");
}

// A second copy of the program deletes the provider billed, or the country too, while a client is
// typed (slipped in here as the save begins its write): nothing is stored, the box names each
// entry gone, in English and German, and neither is offered again: not after the box, after
// Cancel, for a new client, nor when the providers are read again. Chosen anew, the client saves.
TEST_F(ClientsTest, ChoicesDeletedMeanwhileAreNamedAndNoLongerOffered)
{
    struct Case {
        const char* language;
        bool countryToo;
        const char* told;
    };
    const Case cases[] = {
        {"EN", false,
         "Nothing has been saved: this choice was deleted elsewhere (by someone else, or by a "
         "second copy of this program running at the same time, at another workstation perhaps) "
         "after it was offered here:\n\n - Provider: Acme Health\n\nIt has been taken off the "
         "form, so it cannot be chosen again. Your other entries stay; choose again where needed, "
         "then save."},
        {"EN", true,
         "Nothing has been saved: these choices were deleted elsewhere (by someone else, or by a "
         "second copy of this program running at the same time, at another workstation perhaps) "
         "after they were offered here:\n\n - Country: Atlantis\n - Provider: Acme Health\n\n"
         "They have been taken off the form, so they cannot be chosen again. Your other entries "
         "stay; choose again where needed, then save."},
        {"DE", false,
         "Es wurde nichts gespeichert: diese Auswahl wurde anderweitig gelöscht (von jemand "
         "anderem oder von einer zweiten, gleichzeitig laufenden Kopie dieses Programms, etwa an "
         "einem anderen Arbeitsplatz), nachdem sie hier angeboten worden war:\n\n - Versicherer: "
         "Acme Health\n\nDiese Auswahl wurde aus dem Formular genommen und kann nicht erneut "
         "gewählt werden. Ihre übrigen Eingaben bleiben stehen; wählen Sie, wo nötig, neu und "
         "sichern Sie dann erneut."},
        {"DE", true,
         "Es wurde nichts gespeichert: diese Einträge wurden anderweitig gelöscht (von jemand "
         "anderem oder von einer zweiten, gleichzeitig laufenden Kopie dieses Programms, etwa an "
         "einem anderen Arbeitsplatz), nachdem sie hier angeboten worden waren:\n\n - Land: "
         "Atlantis\n - Versicherer: Acme Health\n\nDie gelöschten Einträge wurden aus dem "
         "Formular genommen und können nicht erneut gewählt werden. Ihre übrigen Eingaben "
         "bleiben stehen; wählen Sie, wo nötig, neu und sichern Sie dann erneut."},
    };
    // A provider that stays, offered throughout and chosen at the end.
    const int64_t blueCross = Seed::Provider("Blue Cross").Add();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.countryToo ? " both" : " provider"));
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        // Lookups in the case's language, so Fill's first combo items exist after the switch; only
        // their creation matters.
        const ClientLookups local = {Seed::Lookup("COU", "Canada").Language(c.language).Add(),
                                     Seed::Lookup("GEN", "female").Language(c.language).Add(),
                                     Seed::Lookup("SAL", "Mrs.").Language(c.language).Add()};
        (void)local;
        // A new country and provider per case, with fresh IDs each time.
        const int64_t atlantis = Seed::Lookup("COU", "Atlantis").Language(c.language).Add();
        const int64_t acme = Seed::Provider("Acme Health").Add();
        Open();
        driver.Click("NewButton");
        Fill(driver, "Nina", "Neu");
        driver.Select("CountryCombo", atlantis);
        driver.Select("BillToCombo", acme);
        auto* country = driver.Find<QComboBox>("CountryCombo");
        auto* billTo = driver.Find<QComboBox>("BillToCombo");
        // Row count before the save, to show nothing was inserted.
        const int64_t clients = CountRows("Clients");
        // The callback runs before the save's "begin immediate transaction" statement, deleting
        // the chosen provider and, in two cases, the chosen country too.
        const BeforeStatement meanwhile(
            QStringLiteral("begin immediate transaction"), [&c, acme, atlantis] {
                ExecTestSQL(QStringLiteral("delete from Providers where ID = %1").arg(acme));
                if (c.countryToo)
                    ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(atlantis));
            });
        // Clears earlier boxes, so index 0 below is the save's box.
        driver.ForgetBoxes();
        driver.Click("SaveButton");
        // Looked shows the hook was reached, so the deletion did happen during the save.
        EXPECT_TRUE(meanwhile.Looked());
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].title, Text("Shared", "GoneMeanwhile"));
        EXPECT_EQ(driver.Boxes()[0].text, QString::fromUtf8(c.told));
        EXPECT_EQ(CountRows("Clients"), clients);
        // Still in insert mode with the typed name kept.
        EXPECT_EQ(driver.Status(1), " " + Text("Shared", "InsertMode"));
        EXPECT_EQ(driver.Text("FirstNameField"), "Nina");
        // Run after each step below: the deleted provider is missing, the kept one is there, and
        // the country is missing only when it was deleted.
        const auto offered = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(billTo->findData(QVariant::fromValue<qint64>(acme)), -1);
            EXPECT_NE(billTo->findData(QVariant::fromValue<qint64>(blueCross)), -1);
            // The country's item data is looked up as an int, the provider's as a qint64.
            EXPECT_EQ(country->findData(int(atlantis)) == -1, c.countryToo);
        };
        offered("after the box");
        EXPECT_EQ(billTo->currentIndex(), -1);
        EXPECT_EQ(country->currentIndex() == -1, c.countryToo);
        driver.Click("CancelButton");
        offered("after Cancel");
        driver.Click("NewButton");
        offered("for a new client");
        // The providers read again, as after a provider saved in this copy.
        Clients::ReloadProviderCombo();
        offered("after the providers are read again");

        // Fill again picks the first items; the kept provider is chosen and the save goes through
        // with no box.
        Fill(driver, "Nina", "Neu");
        driver.Select("BillToCombo", blueCross);
        driver.ForgetBoxes();
        driver.Click("SaveButton");
        EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes()[0].text.toStdString();
        EXPECT_EQ(CountRows("Clients"), clients + 1);
        EXPECT_EQ(Value(QStringLiteral("select BillToID from Clients where ID = %1")
                            .arg(LastID("Clients"))),
                  QString::number(blueCross));
        // Closed so the next case opens a fresh window in its language.
        driver.Close();
    }
}

// Lookups are kept per language: after a switch to German a client entered in English still
// shows its country, gender and salutation, and a save after another change keeps them.
TEST_F(ClientsTest, AClientKeepsItsLookupsOfTheOtherLanguage)
{
    // German lookups, besides the English ones SetUp adds.
    const ClientLookups german = {Seed::Lookup("COU", "Kanada").Language("DE").Add(),
                                  Seed::Lookup("GEN", "weiblich").Language("DE").Add(),
                                  Seed::Lookup("SAL", "Frau").Language("DE").Add()};
    const int64_t english = AddClient("Anna", "Berg", lookups);
    const int64_t local = AddClient("Berta", "Zeller", german);
    // Switched to German before opening: only German lookups are offered, while an English
    // client's own lookups stay shown.
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    Open();
    // The English client comes first by last name.
    ASSERT_EQ(driver.Text("IDField"), QString::number(english));

    struct Shown {
        const char* combo;
        const char* english;
        const char* german;
    };
    // A lookup of the other language shows with its language in parentheses, after the German item
    // at the top.
    const Shown combos[] = {{"CountryCombo", "Canada (EN)", "Kanada"},
                            {"GenderCombo", "female (EN)", "weiblich"},
                            {"SalutationCombo", "Mrs. (EN)", "Frau"}};
    const auto expectShown = [&](bool ofEnglish) {
        for (const Shown& s : combos) {
            auto* combo = driver.Find<QComboBox>(s.combo);
            EXPECT_EQ(combo->currentText(), ofEnglish ? s.english : s.german) << s.combo;
            EXPECT_EQ(combo->itemText(0), s.german) << s.combo;
            // An English client's combo holds the German item plus its own; a German client's
            // holds just the German one.
            EXPECT_EQ(combo->count(), ofEnglish ? 2 : 1) << s.combo;
        }
    };
    expectShown(true);
    // A lookup change elsewhere reloads the lists; the client's own stay shown.
    for (int event : {EventLoop::EventCountriesChanged, EventLoop::EventGendersChanged,
                      EventLoop::EventSalutationsChanged})
        EventLoop::Dispatch(event);
    expectShown(true);
    driver.Click("NextButton");
    ASSERT_EQ(driver.Text("IDField"), QString::number(local));
    expectShown(false);
    driver.Click("PriorButton");
    expectShown(true);

    driver.Click("EditButton");
    // A change unrelated to the lookups, to see that a save keeps the English IDs.
    driver.Type("HomePhoneField", QStringLiteral("555 0100"));
    driver.Click("SaveButton");
    // No invalid-data box, so the English lookups counted as chosen.
    EXPECT_TRUE(driver.Boxes(Text("Shared", "InvalidData")).empty());
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "BrowseMode"));
    EXPECT_FALSE(Stored("HomePhone", english).isEmpty());
    EXPECT_EQ(Stored("CountryID", english), QString::number(lookups.country));
    EXPECT_EQ(Stored("GenderID", english), QString::number(lookups.gender));
    EXPECT_EQ(Stored("SalutationID", english), QString::number(lookups.salutation));

    // A new client is offered the German lookups only.
    driver.Click("NewButton");
    for (const Shown& s : combos)
        EXPECT_EQ(driver.Find<QComboBox>(s.combo)->count(), 1) << s.combo;
    driver.Click("CancelButton");
}

TEST_F(ClientsTest, LookupProviderAndChoiceReloadsKeepTheSelection)
{
    const int64_t payer = Seed::Provider("Payer").Add();
    const int64_t id = AddClient("Anna", "Berg", lookups);
    // Every client gets the provider; there is only the one.
    ExecTestSQL(QStringLiteral("update Clients set BillToID = %1").arg(payer));
    // A German country, not offered in the English window.
    Seed::Lookup("COU", "Kanada").Language("DE").Add();
    Open();
    EXPECT_EQ(driver.Find<QComboBox>("CountryCombo")->count(), 1);
    // Changes behind the window: a renamed country, a new one sorted first by Order(-1), a renamed
    // provider and a new one.
    ExecTestSQL(QStringLiteral("update Lookups set Description = 'Canada (CA)' where ID = %1")
                    .arg(lookups.country));
    Seed::Lookup("COU", "Chile").Order(-1).Add();
    ExecTestSQL(
        QStringLiteral("update Providers set Name1 = 'Payer Two' where ID = %1").arg(payer));
    Seed::Provider("Another").Add();
    for (int event : {EventLoop::EventCountriesChanged, EventLoop::EventProvidersChanged,
                      EventLoop::EventGendersChanged, EventLoop::EventSalutationsChanged})
        EventLoop::Dispatch(event);
    // Each reload keeps the record's selection, and the renamed entries show their new text.
    EXPECT_EQ(driver.Text("CountryCombo"), "Canada (CA)");
    EXPECT_EQ(driver.Find<QComboBox>("CountryCombo")->itemText(0), "Chile");
    EXPECT_EQ(driver.Text("BillToCombo"), "Payer Two");
    auto* billTo = driver.Find<QComboBox>("BillToCombo");
    // The last bill-to item is a single space, the entry for no provider.
    EXPECT_EQ(billTo->itemText(billTo->count() - 1), " ");
    EXPECT_EQ(driver.Text("GenderCombo"), "female");
    // Reloading wrote nothing to the record.
    EXPECT_EQ(Stored("BillToID", id), QString::number(payer));

    // The buttons open the lookups window on one type and the providers window.
    driver.Click("EditButton");
    // In edit mode the buttons are enabled; each opens its window.
    driver.Click("CountryButton");
    EXPECT_TRUE(Windows::IsOpen(Windows::Lookups));
    driver.Click("ProviderButton");
    EXPECT_TRUE(Windows::IsOpen(Windows::Providers));
    for (int number : {Windows::Lookups, Windows::Providers})
        Windows::Find(number)->close();
    // Delivers pending deferred deletions before the test ends.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ClientsTest, CaptionsFollowTheSettings)
{
    // Client naming off gives the WindowCaptionP caption.
    settings.UseClientNaming = 0;
    settings.CustomField2 = QStringLiteral("A caption of thirty characters");
    settings.NotesTab1 = QStringLiteral("Dreams");
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), Text("Clients", "WindowCaptionP"));
    // The custom caption is cut to its first 20 characters, the trailing space included.
    EXPECT_EQ(driver.Text("Custom2Label"), "A caption of thirty ");
    // A custom field with no caption set falls back to the shared text.
    EXPECT_EQ(driver.Text("Custom1Label"), Text("Shared", "Custom1"));
    auto* notes = driver.Find<QTabWidget>("NotesPanel");
    // Ten notes tabs, each title padded with one space on both sides; NotesTab1 names tab 5.
    ASSERT_EQ(notes->count(), 10);
    EXPECT_EQ(notes->tabText(0), " " + Text("Shared", "Emergency") + " ");
    EXPECT_EQ(notes->tabText(5), " Dreams ");
    EXPECT_EQ(notes->tabText(7), " " + Text("Shared", "Tab3") + " ");
    driver.Close();
    settings.UseClientNaming = 1;
    Open();
    EXPECT_EQ(driver.Window()->windowTitle(), Text("Clients", "WindowCaptionC"));
}

TEST_F(ClientsTest, OnlyTheHeightCanGrowAndTheNotesAndListFollow)
{
    AddClient("Anna", "Berg", lookups);
    Open();
    QWidget* window = driver.Window();
    // Width fixed at 1050 by equal minimum and maximum; height at least 900.
    EXPECT_EQ(window->minimumSize(), QSize(1050, 900));
    EXPECT_EQ(window->maximumWidth(), 1050);
    EXPECT_TRUE(window->windowFlags().testFlags(
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    auto* notes = driver.Find<QTextEdit>("ContactsEditor");
    QWidget* list = driver.Find("ListView");
    const int notesHeight = notes->height();
    // 200 pixels more height all go to the notes editor.
    window->resize(1050, 1100);
    QApplication::processEvents();
    EXPECT_EQ(notes->height(), notesHeight + 200);
    EXPECT_EQ(window->width(), 1050);
    // The list on tab 1 follows the height too: shrinking by 100 takes 100 from it.
    driver.ShowTab(1);
    const int listHeight = list->height();
    window->resize(1050, 1000);
    QApplication::processEvents();
    EXPECT_EQ(list->height(), listHeight - 100);
    driver.ShowTab(0);
    // Back on tab 0, the notes editor is 100 above its first height, following the resize made
    // while it was hidden.
    EXPECT_EQ(notes->height(), notesHeight + 100);
    // Browse mode locks the buttons of the form.
    // Browse mode locks the buttons of the form, and they look it, while the fields' texts
    // stay readable.
    for (const char* button : {"EmailButton", "CountryButton", "ProviderButton"}) {
        QWidget* control = driver.Find<QWidget>(button);
        EXPECT_FALSE(control->isEnabled()) << button;
        const QPalette& palette = control->palette();
        // Disabled buttons draw their text in another colour than enabled ones, so they look
        // locked.
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText),
                  palette.color(QPalette::Active, QPalette::ButtonText))
            << button;
    }
    const QPalette& field = driver.Find<QWidget>("EmailField")->palette();
    EXPECT_EQ(field.color(QPalette::Disabled, QPalette::Text),
              field.color(QPalette::Active, QPalette::Text));
}

TEST_F(ClientsTest, ClosingTellsThePickerAndClosesTheMailDialog)
{
    // Registered under the template picker's number, so the close notice has a receiver.
    QWidget picker;
    Windows::Register(Windows::TemplatePicker, &picker);
    std::vector<int> seen;
    // Replaces SetUp's routes for this test with one that records each event the picker receives.
    EventLoop::SetRoutes({{EventLoop::EventPersonFormClosed, Windows::TemplatePicker,
                           [&] { seen.push_back(EventLoop::CurrentEvent()); }}});
    Open();
    // One window is open before the close and none after.
    EXPECT_EQ(Windows::OpenCount(), 1);
    driver.Close();
    QApplication::processEvents();
    // The picker got the person-form-closed event exactly once.
    EXPECT_EQ(seen, std::vector<int>{EventLoop::EventPersonFormClosed});
    EXPECT_EQ(Windows::OpenCount(), 0);
}
