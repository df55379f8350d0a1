// The phrases window driven through its controls on the offscreen platform, over a database
// made by the program's own creation code.

#include "forms/form_phrases.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Looks up the translated text for a group and key, so every expected message follows the language
// loaded for the test rather than fixed English words.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Runs a query that yields one value and reads it as a 64-bit integer, for example the ID of a
// seeded category.
int64_t Id(const QString& sql)
{
    return TestSupport::QueryTestValue(sql).toLongLong();
}

// Seeds a phrase whose text is "text of " plus its name, which the audit test later expects as the
// old content. Created_By and Modified_By are set to "seed" so they can be told apart from the
// window's own user "tester".
void AddPhrase(int64_t category, const QString& name, int order)
{
    TestSupport::Seed::Phrase(category, name, QStringLiteral("text of ") + name)
        .Order(order)
        .Set("Created_By", "seed")
        .Set("Modified_By", "seed")
        .Add();
}

// Two phrase categories in English, one in German.
void AddCategories()
{
    TestSupport::Seed::Lookup("PHC", "Greeting").Order(1).Add();
    TestSupport::Seed::Lookup("PHC", "Closing").Order(2).Add();
    // Gruss has display order 1, the same as Greeting. A phrase under it therefore sorts by its
    // own display order among Greeting's phrases.
    TestSupport::Seed::Lookup("PHC", "Gruss").Order(1).Language("DE").Add();
}

// Finds a category ID by its description, which is placed verbatim inside the quoted SQL literal.
// That works for the plain, distinct descriptions seeded above.
int64_t Category(const char* description)
{
    return Id(QStringLiteral("select ID from Lookups where Description = '%1'")
                  .arg(QLatin1String(description)));
}

// Describes this window to the shared record-window contract. It names the window number, the
// opening function, the table, the category seeding run before each case, how the nth phrase is
// seeded under Greeting with display order n, how a new record n is typed in, and which controls
// name rows of another table.
TestSupport::RecordWindowCase PhrasesContract()
{
    return {.number = Windows::Phrases,
            .open = Phrases::OpenForm_Phrases,
            .table = QStringLiteral("Phrases"),
            .prepare = AddCategories,
            .seed = [](int n) { AddPhrase(Category("Greeting"), QStringLiteral("P%1").arg(n), n); },
            .fill =
                [](TestSupport::WindowDriver& driver, int n) {
                    // The category alternates with n: n = 1 gives Closing, n = 2 gives Greeting, n
                    // = 3 gives Closing again.
                    driver.Select("CategoryCombo", Category(n % 2 ? "Closing" : "Greeting"));
                    driver.Type("NameField", QStringLiteral("Name %1").arg(n));
                    driver.Type("DisplayOrderField", QString::number(n));
                    driver.Type("PhraseEditor", QStringLiteral("Phrase %1").arg(n));
                },
            .changeAudited =
                [](TestSupport::WindowDriver& driver) {
                    driver.Select("CategoryCombo", Category("Closing"));
                    driver.Type("NameField", QStringLiteral("not audited"));
                    driver.Type("PhraseEditor", QStringLiteral("Changed"));
                    // Three fields are changed, but only the two audited columns are returned as
                    // expected audit entries, because the name is not audited.
                    return QStringList{QStringLiteral("CategoryID"), QStringLiteral("Phrase")};
                },
            .namedBy = {{QStringLiteral("CategoryCombo"), QStringLiteral("Lookups")}}};
}

// Fixture that seeds the three categories before each test and keeps their IDs, so tests can
// select a category in the combo by ID.
class PhrasesWindowTest : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // The categories go in before any test opens the window, so the combo has entries to list.
        AddCategories();
        greeting = Category("Greeting");
        closing = Category("Closing");
        german = Category("Gruss");
    }

    // Keeps the opened window in the window field as well as returning it.
    QWidget* Open() { return window = OpenWindow(Phrases::OpenForm_Phrases, Windows::Phrases); }

    QWidget* window = nullptr;
    int64_t greeting = 0;
    int64_t closing = 0;
    int64_t german = 0;
};

} // namespace

// Runs the shared record-window contract tests for this window, built from the case description
// above.
TANDREVO_RECORD_WINDOW(Phrases, PhrasesContract());

// Walks one record through New, a refused Save, a good Save, Edit with Cancel, Edit with Save, and
// a declined and then confirmed Delete.
TEST_F(PhrasesWindowTest, NewValidateSaveEditCancelDelete)
{
    Open();
    // Status panel 0 carries the message and panel 1 the mode, each text beginning with a space.
    EXPECT_EQ(driver.Status(0), QStringLiteral(" ") + Text("Shared", "NoRecords"));
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(driver.Find<QLineEdit>("RecordCountField")->text(), QStringLiteral("0"));
    EXPECT_FALSE(driver.Enabled("EditButton"));
    EXPECT_FALSE(driver.Enabled("DeleteButton"));
    EXPECT_FALSE(driver.Enabled("NextButton"));
    EXPECT_FALSE(driver.Enabled("SaveButton"));
    EXPECT_TRUE(driver.Enabled("NewButton"));
    EXPECT_FALSE(driver.Find<QWidget>("FormContainer")->isEnabled());
    // Only the current language's categories.
    EXPECT_EQ(driver.Find<QComboBox>("CategoryCombo")->count(), 2);

    // New, then Save with nothing entered: one message naming all three fields.
    driver.Click("NewButton");
    // Insert mode unlocks the form container, which is disabled in browse mode with no records.
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    EXPECT_TRUE(driver.Find<QWidget>("FormContainer")->isEnabled());
    // Only the name is filled before Save, yet the expected box lists Category, Name and Phrase
    // together in one message.
    driver.Type("NameField", QStringLiteral("Hello"));
    driver.Click("SaveButton");
    const auto invalid = driver.Boxes(Text("Shared", "InvalidData"));
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].text, Text("Shared", "MandatoryFields") + "\n\n - " +
                                   Text("Phrases", "Category") + "\n - " + Text("Shared", "Name") +
                                   "\n - " + Text("Phrases", "Phrase") + "\n" +
                                   Text("Shared", "CorrectEntries"));
    // After the refusal the window stays in insert mode and keeps what was typed.
    EXPECT_EQ(driver.Status(0), QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));

    // Complete the entries; an empty display order saves 0.
    driver.Select("CategoryCombo", greeting);
    // The leading and trailing blanks are stored trimmed as "Dear @@,". The display order was left
    // empty and is stored as 0. Created_By becomes the test user "tester".
    driver.Type("PhraseEditor", QStringLiteral("  Dear @@,  "));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral(
                  "select Name || '|' || Phrase || '|' || DisplayOrder || '|' || CategoryID || "
                  "'|' || Created_By from Phrases")),
              QStringLiteral("Hello|Dear @@,|0|%1|tester").arg(greeting));
    // The ID field shows the key the new row received in the table.
    const QString id = TestSupport::QueryTestValue(QStringLiteral("select ID from Phrases"));
    EXPECT_EQ(driver.Find<QLineEdit>("IDField")->text(), id);
    EXPECT_EQ(driver.Find<QLineEdit>("RecordCountField")->text(), QStringLiteral("1"));
    // Column 1 of the list shows the category description and column 3 the phrase name.
    EXPECT_EQ(driver.Column(1), QStringList{QStringLiteral("Greeting")});
    EXPECT_TRUE(driver.Enabled("EditButton"));

    // Edit, then Cancel: the stored values come back.
    driver.Click("EditButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
    driver.Type("NameField", QStringLiteral("Changed"));
    driver.Click("CancelButton");
    // Cancel reloads the stored name "Hello" over the typed "Changed".
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));

    // Edit and save.
    driver.Click("EditButton");
    driver.Type("NameField", QStringLiteral("Hi"));
    driver.Type("DisplayOrderField", QStringLiteral("4"));
    driver.Click("SaveButton");
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select Name || '|' || DisplayOrder from Phrases")),
              QStringLiteral("Hi|4"));
    // The list row is updated in place with the new name.
    EXPECT_EQ(driver.Column(3), QStringList{QStringLiteral("Hi")});

    // Delete, declined and then confirmed.
    driver.Answer(Platform::Answer::No);
    driver.Click("DeleteButton");
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Phrases")),
              QStringLiteral("1"));
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    // Both confirmations are recorded with the Confirm title, and the second one carries the
    // delete question text.
    const auto questions = driver.Boxes(Text("Shared", "Confirm"));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, Text("Shared", "ConfirmDelete"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Phrases")),
              QStringLiteral("0"));
    EXPECT_EQ(driver.Find<QLineEdit>("RecordCountField")->text(), QStringLiteral("0"));
    // With the last record gone, the fields are cleared, Delete is locked and the list is empty.
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QString());
    EXPECT_FALSE(driver.Enabled("DeleteButton"));
    EXPECT_EQ(driver.Column(0), QStringList{});
}

// Checks the audit rows written by one edit, and how they appear on the audit tab.
TEST_F(PhrasesWindowTest, AuditRowsOfAnEditAndTheAuditView)
{
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    // LogChanges = 1 switches audit logging on before the window opens.
    settings.LogChanges = 1;
    Open();

    driver.Click("EditButton");
    driver.Type("NameField", QStringLiteral("Hi")); // not an audited column
    driver.Type("PhraseEditor", QStringLiteral("Dear @@"));
    driver.Select("CategoryCombo", closing);
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));

    // Joins each audit row to its column name. The expected text holds exactly two entries,
    // category IDs from Greeting's to Closing's and the phrase text, both by "tester".
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral(
                  "select group_concat(C.ColumnName || ':' || L.OldContent || '>' || "
                  "L.NewContent || ':' || L.User, ';') from AuditLog L join AuditColumns C on "
                  "(L.AuditColumnID = C.ID) where C.TableName = 'Phrases'")),
              QStringLiteral("CategoryID:%1>%2:tester;Phrase:text of Hello>Dear @@:tester")
                  .arg(greeting)
                  .arg(closing));
    // Both audit rows of the single save share one timestamp.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select count(distinct Timestamp) from AuditLog")),
              QStringLiteral("1"));

    auto* panel = driver.Find<QTabWidget>("Panel");
    // Tab index 2 is the audit view.
    panel->setCurrentIndex(2);
    auto* grid = driver.Find<QTreeWidget>("AuditGrid");
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    QStringList columns;
    // The names are sorted because the test does not fix the order of rows in the grid.
    for (int row = 0; row < 2; ++row)
        columns << grid->topLevelItem(row)->text(3);
    columns.sort();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("CategoryID"), QStringLiteral("Phrase")}));
    // Picks whichever row holds the Phrase column. Columns 4 and 5 are old and new content, column
    // 2 the user.
    const QTreeWidgetItem* phraseRow =
        grid->topLevelItem(grid->topLevelItem(0)->text(3) == QStringLiteral("Phrase") ? 0 : 1);
    EXPECT_EQ(phraseRow->text(4), QStringLiteral("text of Hello"));
    EXPECT_EQ(phraseRow->text(5), QStringLiteral("Dear @@"));
    EXPECT_EQ(phraseRow->text(2), QStringLiteral("tester"));
    EXPECT_EQ(grid->topLevelItem(0)->background(0).color(), QColor(0xE6, 0xF0, 0xFA));
    // On the audit view navigation and Delete are locked.
    EXPECT_FALSE(driver.Enabled("NextButton"));
    EXPECT_FALSE(driver.Enabled("DeleteButton"));
    EXPECT_FALSE(driver.Enabled("NewButton"));
    // Created_By keeps "seed" after the edit; only the modifier changes.
    EXPECT_EQ(driver.Find<QLineEdit>("CreatedByField")->text(), QStringLiteral("seed"));
}

// With logging off, the edit is stored but no audit row is written and the audit grid stays empty.
TEST_F(PhrasesWindowTest, NoAuditRowsWhileLogChangesIsOff)
{
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    settings.LogChanges = 0;
    Open();
    driver.Click("EditButton");
    driver.Type("PhraseEditor", QStringLiteral("changed"));
    driver.Type("DisplayOrderField", QStringLiteral("9"));
    driver.Click("SaveButton");
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select Phrase from Phrases")),
              QStringLiteral("changed"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from AuditLog")),
              QStringLiteral("0"));
    driver.Find<QTabWidget>("Panel")->setCurrentIndex(2);
    EXPECT_EQ(driver.Find<QTreeWidget>("AuditGrid")->topLevelItemCount(), 0);
}

// The list sorts by the category's display order first, then by the phrase's own display order.
TEST_F(PhrasesWindowTest, ListFollowsCategoryThenDisplayOrder)
{
    AddPhrase(closing, QStringLiteral("Bye"), 1);
    AddPhrase(greeting, QStringLiteral("Hello"), 2);
    AddPhrase(greeting, QStringLiteral("Hi"), 1);
    AddPhrase(german, QStringLiteral("Servus"), 0);
    Open();
    // The other language's category shows empty; its order (1) is Greeting's.
    EXPECT_EQ(driver.Column(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                             QStringLiteral("Hello"), QStringLiteral("Bye")}));
    EXPECT_EQ(driver.Column(1),
              (QStringList{QString(), QStringLiteral("Greeting"), QStringLiteral("Greeting"),
                           QStringLiteral("Closing")}));

    // Moving "Hello" (third) to the Closing category puts it among Closing's phrases at once.
    driver.Click("NextButton");
    driver.Click("NextButton");
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));
    driver.Click("EditButton");
    // Under Closing with order 0, Hello sorts before Bye (Closing, 1), so its position is
    // unchanged. Order 5 then moves it after Bye.
    driver.Select("CategoryCombo", closing);
    driver.Type("DisplayOrderField", QStringLiteral("0"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Column(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                             QStringLiteral("Hello"), QStringLiteral("Bye")}));
    driver.Click("EditButton");
    driver.Type("DisplayOrderField", QStringLiteral("5"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Column(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                             QStringLiteral("Bye"), QStringLiteral("Hello")}));
    // The current record follows the row to its new place.
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));

    // A new phrase equal in both keys to "Hi" follows it.
    driver.Click("FirstButton");
    driver.Click("NextButton");
    driver.Click("NewButton");
    driver.Select("CategoryCombo", greeting);
    driver.Type("NameField", QStringLiteral("Hey"));
    driver.Type("DisplayOrderField", QStringLiteral("1"));
    driver.Type("PhraseEditor", QStringLiteral("Hey @@"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Column(3),
              (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"), QStringLiteral("Hey"),
                           QStringLiteral("Bye"), QStringLiteral("Hello")}));
    EXPECT_EQ(driver.Find<QLineEdit>("NameField")->text(), QStringLiteral("Hey"));
    EXPECT_EQ(driver.Find<QLineEdit>("RecordCountField")->text(), QStringLiteral("5"));
}

// Reloading categories updates the combo texts while the list keeps the description it loaded.
TEST_F(PhrasesWindowTest, RenamedCategoryRefreshesTheComboButNotTheList)
{
    AddPhrase(closing, QStringLiteral("Bye"), 1);
    Open();
    auto* combo = driver.Find<QComboBox>("CategoryCombo");
    // The combo shows the current record's category.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Closing"));
    TestSupport::ExecTestSQL(
        QStringLiteral("update Lookups set Description = 'Farewell' where ID = %1").arg(closing));
    // The selection follows the ID, so after the rename the combo shows "Farewell".
    EXPECT_TRUE(Phrases::LoadCategories());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Farewell"));
    EXPECT_EQ(driver.Column(1), QStringList{QStringLiteral("Closing")});

    // A category that is gone leaves no selection, and the save is then refused.
    TestSupport::ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(closing));
    // Once the selected category's row is deleted, reloading leaves no current item (index -1).
    // Edit then Save fails the mandatory check and stays in edit mode.
    EXPECT_TRUE(Phrases::LoadCategories());
    EXPECT_EQ(combo->currentIndex(), -1);
    driver.Click("EditButton");
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Boxes(Text("Shared", "InvalidData")).size(), 1u);
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
}

// Digits beyond what the column takes must be refused with a message, not stored.
TEST_F(PhrasesWindowTest, ADisplayOrderLongerThanTheColumnIsRefusedNotStoredAsZero)
{
    AddPhrase(greeting, QStringLiteral("Hello"), 3);
    Open();
    // A table snapshot taken before the loop proves each refused save changed nothing.
    const QString stored = TestSupport::TableSnapshot(QStringLiteral("Phrases"));
    for (const QString& digits :
         {QStringLiteral("1234567890"), QStringLiteral("99999999999999999999999")}) {
        driver.Click("EditButton");
        driver.Type("DisplayOrderField", digits);
        // The field shows every typed digit, without cutting any off.
        EXPECT_EQ(driver.Text("DisplayOrderField"), digits);
        // Counting boxes before the save lets the check look only at the box this save adds.
        const size_t shown = driver.Boxes().size();
        driver.Click("SaveButton");
        ASSERT_EQ(driver.Boxes().size(), shown + 1) << digits;
        EXPECT_EQ(driver.Boxes().back().title, Text("Shared", "InvalidData"));
        EXPECT_EQ(driver.Boxes().back().text, Text("Shared", "InvalidEntry") + "\n\n - " +
                                                  Text("Shared", "DisplayOrder") + "\n" +
                                                  Text("Shared", "CorrectEntries"));
        EXPECT_EQ(driver.Status(0), QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
        EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
        EXPECT_EQ(TestSupport::TableSnapshot(QStringLiteral("Phrases")), stored);
        driver.Click("CancelButton");
        // Cancel brings back the stored order 3 for the next round.
        EXPECT_EQ(driver.Text("DisplayOrderField"), QStringLiteral("3"));
    }

    // As many digits as the column takes are stored as they are.
    driver.Click("EditButton");
    // Nine digits is the longest value the column takes; it is stored unchanged as 123456789.
    driver.Type("DisplayOrderField", QStringLiteral("123456789"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select DisplayOrder from Phrases")),
              QStringLiteral("123456789"));
}
