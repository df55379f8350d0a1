// The lookups window and its reference check, over a database made by the program's own
// creation code.

#include "forms/form_lookups.h"
#include "forms/lookup_records.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Interface text of the loaded language, so each expectation follows whichever language the test
// has loaded rather than fixed English words.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Runs a query expected to yield one value and reads it as a 64-bit id.
int64_t Id(const QString& sql)
{
    return TestSupport::QueryTestValue(sql).toLongLong();
}

// The LookupTypes row ID of a type code in one language; the same code has a row per language, and
// EN is the default.
int64_t TypeId(const char* code, const char* language = "EN")
{
    return Id(QStringLiteral("select ID from LookupTypes where LookupType = '%1' and "
                             "Language = '%2'")
                  .arg(QLatin1String(code), QLatin1String(language)));
}

// Seeds one lookup of the type code with its display order and language, marks it created and
// modified by "seed", and returns the new row's id, which later tests use to find the row in the
// list and to insert referring rows.
int64_t AddLookup(const char* code, const QString& description, int order,
                  const char* language = "EN")
{
    return TestSupport::Seed::Lookup(code, description)
        .Order(order)
        .Language(language)
        .Set("Created_By", "seed")
        .Set("Modified_By", "seed")
        .Add();
}

class LookupsTest : public TestSupport::RecordWindowTest {
protected:
    // With no type it opens the whole lookups window; with a type code it opens the window
    // filtered to that type. Either way OpenWindow is told the lookups window number.
    void Open(const QString& type = {})
    {
        OpenWindow(
            [&] {
                if (type.isEmpty())
                    Lookups::OpenForm_Lookups();
                else
                    Lookups::OpenForm_LookupType(type);
            },
            Windows::Lookups);
    }
};

// Describes the lookups window to the shared record-window contract: its table, how to empty it,
// how to seed the nth record, how to fill a new one, which edit is audited under which columns,
// and which table and column refer to its records.
TestSupport::RecordWindowCase LookupsContract()
{
    return {
        .number = Windows::Lookups,
        .open = Lookups::OpenForm_Lookups,
        .table = QStringLiteral("Lookups"),
        // Only the test's own lookups, so that they are the window's first records.
        .prepare = [] { TestSupport::ExecTestSQL(QStringLiteral("delete from Lookups")); },
        .seed = [](int n) { AddLookup("GEN", QStringLiteral("Gender %1").arg(n), n); },
        .fill =
            [](TestSupport::WindowDriver& driver, int n) {
                // Odd n picks countries and even n salutations, so consecutive new records differ
                // in type; for example n = 3 gives COU and n = 4 gives SAL.
                driver.Select("TypeCombo", TypeId(n % 2 ? "COU" : "SAL"));
                driver.Type("DescriptionField", QStringLiteral("Entry %1").arg(n));
                driver.Type("DisplayOrderField", QString::number(n));
            },
        .changeAudited =
            [](TestSupport::WindowDriver& driver) {
                driver.Type("DescriptionField", QStringLiteral("Changed"));
                driver.Type("DisplayOrderField", QStringLiteral("42"));
                // The columns the audit must record for the edit above, named as in the table and
                // not as the entry fields.
                return QStringList{QStringLiteral("Description"), QStringLiteral("DisplayOrder")};
            },
        .referredBy = {{QStringLiteral("Clients"), QStringLiteral("GenderID")}}};
}

} // namespace

// Applies the shared record-window contract to the case built above.
TANDREVO_RECORD_WINDOW(Lookups, LookupsContract());

// Every referencing table of every type refuses the delete; an unreferenced lookup passes.
TEST_F(LookupsTest, ReferenceMatrix)
{
    // Every type code is crossed with every table and column that refers to its lookups.
    for (const QString& code : Lookups::TypeCodes()) {
        for (const Lookups::Reference& reference : Lookups::ReferencesOf(code)) {
            // A fresh lookup per reference, so a referring row inserted for an earlier reference
            // cannot make this check fail.
            const int64_t id = AddLookup(code.toLatin1().constData(),
                                         QStringLiteral("Ref %1 %2").arg(code, reference.table), 1);
            // Before any referring row exists, the check passes; one inserted row in that table
            // and column then makes it fail.
            EXPECT_TRUE(Lookups::RefIntegrityCheckPassed(id, code)) << reference.table;
            TestSupport::InsertReferringRow(QLatin1String(reference.table),
                                            QLatin1String(reference.column), id);
            EXPECT_FALSE(Lookups::RefIntegrityCheckPassed(id, code))
                << code.toStdString() << " " << reference.table;
        }
    }
    // The prepared invoices count as references too.
    const auto has = [](const char* code, const char* table) {
        // Scans the type's references for a table name, comparing both as Latin-1 text.
        for (const auto& r : Lookups::ReferencesOf(QLatin1String(code)))
            if (QLatin1String(r.table) == QLatin1String(table))
                return true;
        return false;
    };
    EXPECT_TRUE(has("SET", "TempInvoiceDetails"));
    EXPECT_TRUE(has("CUR", "TempInvoiceHeaders"));
    // An unknown type is reported and counts as referenced.
    EXPECT_FALSE(Lookups::RefIntegrityCheckPassed(1, QStringLiteral("XYZ")));
    // The unknown type shows exactly one message box besides failing the check.
    EXPECT_EQ(desktop->boxes.size(), 1u);
}

TEST_F(LookupsTest, GermanInterfaceListsOnlyGermanLookups)
{
    // Both lookups share a type and an order and differ only in language, so only the language
    // filter can keep the English one out of the German list.
    AddLookup("GEN", QStringLiteral("female"), 1);
    AddLookup("GEN", QStringLiteral("weiblich"), 1, "DE");
    settings.Language = QStringLiteral("DE");
    ASSERT_TRUE(Languages::LoadLanguage());
    Open();
    driver.ShowTab(1);
    // Column 3 of the list tab holds the descriptions.
    const QStringList descriptions = driver.Column(3);
    EXPECT_TRUE(descriptions.contains(QStringLiteral("weiblich")));
    EXPECT_FALSE(descriptions.contains(QStringLiteral("female")));
}

TEST_F(LookupsTest, FilteredOpeningShowsOneTypeAndClearsTheFilter)
{
    AddLookup("COU", QStringLiteral("Canada"), 1);
    AddLookup("GEN", QStringLiteral("female"), 1);
    // The filtered opening names the type's plural before the window caption, offers only that
    // type with the choice disabled, and lists only its lookups.
    Open(QStringLiteral("COU"));
    const QString caption = Text("Lookups", "Countries") + " " + Text("Lookups", "WindowCaption");
    EXPECT_EQ(driver.Window()->windowTitle(), caption);
    auto* type = driver.Find<QComboBox>("TypeCombo");
    EXPECT_EQ(type->count(), 1);
    EXPECT_FALSE(type->isEnabled());
    driver.ShowTab(1);
    EXPECT_EQ(driver.Column(3), QStringList{QStringLiteral("Canada")});
    driver.ShowTab(0);

    // New keeps the type; the description takes the entry.
    driver.Click("NewButton");
    // New keeps the single offered type selected, so a save with only a description stores the
    // record under COU.
    EXPECT_EQ(type->currentIndex(), 0);
    driver.Type("DescriptionField", QStringLiteral("Germany"));
    driver.Click("SaveButton");
    EXPECT_EQ(Id(QStringLiteral("select LookupTypeID from Lookups where Description = "
                                "'Germany'")),
              TypeId("COU"));

    // Opening the same type again brings it forward; another type reopens it; the menu, all.
    const int count = Windows::OpenCount();
    // Reopening with the same type, another type, or no type reuses the one lookups window: the
    // open count stays the same while its filter changes.
    Open(QStringLiteral("COU"));
    EXPECT_EQ(Windows::OpenCount(), count);
    Open(QStringLiteral("GEN"));
    EXPECT_EQ(Windows::OpenCount(), count);
    driver.ShowTab(1);
    EXPECT_EQ(driver.Column(3), QStringList{QStringLiteral("female")});
    Open();
    // The unfiltered opening offers every type again.
    EXPECT_GT(driver.Find<QComboBox>("TypeCombo")->count(), 1);
    EXPECT_EQ(Windows::OpenCount(), count);

    // A window holding entries not yet saved is brought forward with them, not replaced.
    QWidget* editing = driver.Window();
    driver.Click("EditButton");
    driver.Type("DescriptionField", QStringLiteral("Typed, not saved"));
    // In edit mode, opening another type leaves the window as it is: same window, typed text kept,
    // status still in edit mode.
    Open(QStringLiteral("SAL"));
    EXPECT_EQ(driver.Window(), editing);
    EXPECT_EQ(driver.Text("DescriptionField"), QStringLiteral("Typed, not saved"));
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "EditMode"));
    driver.Click("CancelButton");
    // Once the edit is cancelled, the same call does filter, and the choice shrinks to one type.
    Open(QStringLiteral("SAL"));
    EXPECT_EQ(driver.Find<QComboBox>("TypeCombo")->count(), 1);
    EXPECT_EQ(Windows::OpenCount(), count);
}

TEST_F(LookupsTest, TypeChangeChecksTheOldTypeAndNotifiesBoth)
{
    const int64_t used = AddLookup("GEN", QStringLiteral("female"), 1);
    // A client row refers to the first gender by GenderID; the second stays unreferenced.
    TestSupport::InsertReferringRow(QStringLiteral("Clients"), QStringLiteral("GenderID"), used);
    const int64_t free = AddLookup("GEN", QStringLiteral("unused"), 2);
    std::vector<int> posted;
    // Drains posted events before the routes are set, so no event from an earlier test lands in
    // posted.
    QCoreApplication::processEvents(); // nothing left over from an earlier test
    // Gender and country change events routed to the main window are recorded in the order they
    // arrive.
    EventLoop::SetRoutes({{EventLoop::EventGendersChanged, Windows::Main,
                           [&] { posted.push_back(EventLoop::EventGendersChanged); }},
                          {EventLoop::EventCountriesChanged, Windows::Main,
                           [&] { posted.push_back(EventLoop::EventCountriesChanged); }}});
    // A plain widget registered as the main window gives the routes a registered target.
    QWidget main;
    Windows::Register(Windows::Main, &main);
    Open();

    // The referenced lookup keeps its type.
    driver.ShowTab(1);
    // The row whose column 0 holds the lookup's id; double-clicking it before Edit selects that
    // record.
    const int usedRow = static_cast<int>(driver.Column(0).indexOf(QString::number(used)));
    driver.DoubleClickRow(usedRow);
    driver.Click("EditButton");
    driver.Select("TypeCombo", TypeId("COU"));
    driver.Click("SaveButton");
    // Moving a referenced lookup to another type is refused with one reference violation box, and
    // the stored type stays GEN.
    EXPECT_EQ(driver.Boxes(Text("Shared", "RIViolation")).size(), 1u);
    EXPECT_EQ(Id(QStringLiteral("select LookupTypeID from Lookups where ID = %1").arg(used)),
              TypeId("GEN"));
    driver.Click("CancelButton");

    // The unreferenced one moves, and both types' windows hear of it.
    driver.ShowTab(1);
    driver.DoubleClickRow(static_cast<int>(driver.Column(0).indexOf(QString::number(free))));
    driver.Click("EditButton");
    driver.Select("TypeCombo", TypeId("COU"));
    driver.Click("SaveButton");
    // Delivers the posted events: the old type's windows hear first (genders), then the new type's
    // (countries).
    QCoreApplication::processEvents();
    EXPECT_EQ(Id(QStringLiteral("select LookupTypeID from Lookups where ID = %1").arg(free)),
              TypeId("COU"));
    EXPECT_EQ(posted,
              (std::vector<int>{EventLoop::EventGendersChanged, EventLoop::EventCountriesChanged}));

    // An edit of that country cancelled leaves nothing behind: a new gender tells the genders'
    // windows only.
    posted.clear();
    // Edit then Cancel on the moved country must post nothing, so the new gender that follows
    // yields a gender event only.
    driver.Click("EditButton");
    driver.Click("CancelButton");
    driver.Click("NewButton");
    driver.Select("TypeCombo", TypeId("GEN"));
    driver.Type("DescriptionField", QStringLiteral("diverse"));
    driver.Click("SaveButton");
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, std::vector<int>{EventLoop::EventGendersChanged});
}

// A second copy of the program saves a client of the gender while its type is changed here
// (slipped in as the save begins its write): under the write lock the save finds the reference
// and keeps the type, as it does when the reference stood before.
TEST_F(LookupsTest, ATypeChangeIsRefusedWhenAReferenceCameMeanwhile)
{
    const int64_t id = AddLookup("GEN", QStringLiteral("diverse"), 3);
    Open();
    driver.ShowTab(1);
    driver.DoubleClickRow(static_cast<int>(driver.Column(0).indexOf(QString::number(id))));
    driver.Click("EditButton");
    driver.Select("TypeCombo", TypeId("COU"));
    // When the save issues "begin immediate transaction", a client referring to the lookup is
    // inserted first, so the reference appears after the edit began but before the write lock is
    // taken.
    const TestSupport::BeforeStatement meanwhile(
        QStringLiteral("begin immediate transaction"),
        [id] { TestSupport::InsertReferringRow("Clients", "GenderID", id); });
    driver.ForgetBoxes();
    driver.Click("SaveButton");
    // Confirms the hook fired, so the refusal below really comes from the check made under the
    // lock.
    EXPECT_TRUE(meanwhile.Looked());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes().back().title, Text("Shared", "RIViolation"));
    // After the refusal, the window stays in edit mode with the entries kept.
    EXPECT_EQ(driver.Status(1), " " + Text("Shared", "EditMode"));
    EXPECT_EQ(Id(QStringLiteral("select LookupTypeID from Lookups where ID = %1").arg(id)),
              TypeId("GEN"));
}

TEST_F(LookupsTest, MandatoryMessageNamesTypeAndDescription)
{
    Open();
    driver.Click("NewButton");
    // Three blanks count as no description; with no type chosen either, the box lists both, type
    // first, between the standard lead-in and closing texts.
    driver.Type("DescriptionField", QStringLiteral("   "));
    driver.Click("SaveButton");
    const auto boxes = driver.Boxes(Text("Shared", "InvalidData"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("Shared", "MandatoryFields") + "\n\n - " +
                                 Text("Lookups", "LookupType") + "\n - " +
                                 Text("Shared", "Description") + "\n\n" +
                                 Text("Shared", "CorrectEntries"));
    EXPECT_EQ(driver.Status(0), " " + Text("Shared", "DataNotSaved"));
}

// The history lists the changes of one update as description, display order, type.
TEST_F(LookupsTest, AnUpdateIsAuditedDescriptionOrderThenType)
{
    // Turns change logging on so the save writes audit rows.
    settings.LogChanges = 1;
    const int64_t id = AddLookup("GEN", QStringLiteral("unused"), 2);
    Open();
    driver.ShowTab(1);
    driver.DoubleClickRow(static_cast<int>(driver.Column(0).indexOf(QString::number(id))));
    driver.Click("EditButton");
    driver.Select("TypeCombo", TypeId("COU"));
    driver.Type("DescriptionField", QStringLiteral("Atlantis"));
    driver.Type("DisplayOrderField", QStringLiteral("7"));
    driver.Click("SaveButton");
    // Joins each audit row of the record to its column name and joins them in L.ID order as
    // "Column:old>new" with "|". The type is chosen first in the window, yet it is logged last.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select group_concat(Change, '|') from (select C.ColumnName || "
                                 "':' || L.OldContent || '>' || L.NewContent as Change from "
                                 "AuditLog L join AuditColumns C on (C.ID = L.AuditColumnID) "
                                 "where L.DataRecordID = %1 order by L.ID)")
                      .arg(id)),
              QStringLiteral("Description:unused>Atlantis|DisplayOrder:2>7|LookupTypeID:%1>%2")
                  .arg(TypeId("GEN"))
                  .arg(TypeId("COU")));
}

// The type choice and the list's Type column name each type by its description in the
// interface's language, never by its code.
TEST_F(LookupsTest, TypesAreShownByTheirDescriptionsInBothLanguages)
{
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        settings.Language = QLatin1String(language);
        ASSERT_TRUE(Languages::LoadLanguage());
        AddLookup("SAL", QStringLiteral("Salutation %1").arg(QLatin1String(language)), 1, language);
        Open();
        auto* type = driver.Find<QComboBox>("TypeCombo");
        // The choice offers six types, and each item shows the LookupTypes description of the ID
        // in its data, in the loaded language.
        ASSERT_EQ(type->count(), 6);
        for (int i = 0; i < type->count(); ++i)
            EXPECT_EQ(type->itemText(i),
                      TestSupport::QueryTestValue(
                          QStringLiteral("select Description from LookupTypes where ID = %1")
                              .arg(type->itemData(i).toLongLong())));
        driver.ShowTab(1);
        const QStringList descriptions = driver.Column(3);
        const int row = static_cast<int>(
            descriptions.indexOf(QStringLiteral("Salutation %1").arg(QLatin1String(language))));
        ASSERT_GE(row, 0);
        // The list's Type column (column 1) shows the salutation's type by its description in that
        // language.
        EXPECT_EQ(driver.Column(1).at(row),
                  TestSupport::QueryTestValue(
                      QStringLiteral("select Description from LookupTypes where LookupType = "
                                     "'SAL' and Language = '%1'")
                          .arg(QLatin1String(language))));
        // Closed so that the next language opens a fresh window with the newly loaded texts.
        driver.Close();
    }
}

// The list shows the types in the order of the type choice, in German too, where the codes'
// order (Länder, Währungen, Geschlechter, …) is not the names'; an entry saved keeps it.
TEST_F(LookupsTest, TheListShowsTheTypesInTheOrderOfTheTypeChoice)
{
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        // Each of the six codes gets "Second" (order 2) added before "First" (order 1), so the
        // list must sort by display order and not by insertion.
        TestSupport::ExecTestSQL(QStringLiteral("delete from Lookups"));
        settings.Language = QLatin1String(language);
        ASSERT_TRUE(Languages::LoadLanguage());
        for (const char* code : {"COU", "CUR", "GEN", "PHC", "SAL", "SET"}) {
            AddLookup(code, QStringLiteral("Second %1").arg(QLatin1String(code)), 2, language);
            AddLookup(code, QStringLiteral("First %1").arg(QLatin1String(code)), 1, language);
        }
        Open();
        auto* type = driver.Find<QComboBox>("TypeCombo");
        ASSERT_EQ(type->count(), 6);
        QStringList choice;
        // Each type name goes in twice, once per lookup, giving the expected Type column.
        for (int i = 0; i < type->count(); ++i)
            choice << type->itemText(i) << type->itemText(i);
        if (QLatin1String(language) == QLatin1String("DE")) {
            EXPECT_EQ(choice.first(), QStringLiteral("Anreden"));
        }
        driver.ShowTab(1);
        EXPECT_EQ(driver.Column(1), choice);
        // Within each type, even rows must hold the "First" entries and odd rows the "Second"
        // ones.
        for (int row = 0; row < choice.size(); ++row)
            EXPECT_TRUE(driver.Column(3).at(row).startsWith(row % 2 ? "Second" : "First"))
                << driver.Column(3).at(row).toStdString();

        // A new entry of the last type follows the others of its type.
        driver.ShowTab(0);
        driver.Click("NewButton");
        // The new entry takes the last offered type and order 3, so it must come after that type's
        // two entries at the very end: the expected column gains one more copy of the last type,
        // and the last description is "Third".
        driver.SelectText("TypeCombo", type->itemText(type->count() - 1));
        driver.Type("DescriptionField", QStringLiteral("Third"));
        driver.Type("DisplayOrderField", QStringLiteral("3"));
        driver.Click("SaveButton");
        driver.ShowTab(1);
        choice << choice.last();
        EXPECT_EQ(driver.Column(1), choice);
        EXPECT_EQ(driver.Column(3).last(), QStringLiteral("Third"));
        driver.Close();
    }
}
