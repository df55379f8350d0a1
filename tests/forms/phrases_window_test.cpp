// The phrases window driven through its controls on the offscreen platform, over a database
// made by the program's own creation code.

#include "forms/form_phrases.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "foundation/windows.h"
#include "support/database.h"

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

QString Text(const char* group, const char* key) {
    return Languages::Language(group, key);
}

class PhrasesWindowTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        AppState.CurrentUser = QStringLiteral("tester");
        SettingsRecord.Language = QStringLiteral("EN");
        TestSupport::ExecTestSQL(QStringLiteral(
            "insert into Lookups (LookupTypeID, Description, DisplayOrder) select ID, "
            "'Greeting', 1 from LookupTypes where LookupType = 'PHC' and Language = 'EN';"
            "insert into Lookups (LookupTypeID, Description, DisplayOrder) select ID, "
            "'Closing', 2 from LookupTypes where LookupType = 'PHC' and Language = 'EN';"
            "insert into Lookups (LookupTypeID, Description, DisplayOrder) select ID, "
            "'Gruss', 1 from LookupTypes where LookupType = 'PHC' and Language = 'DE';"));
        greeting = Id("select ID from Lookups where Description = 'Greeting'");
        closing = Id("select ID from Lookups where Description = 'Closing'");
        german = Id("select ID from Lookups where Description = 'Gruss'");
        LoadAuditColumnMap();
    }

    void TearDown() override {
        if (QWidget* window = Windows::Find(Windows::Phrases)) {
            window->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        DatabaseTest::TearDown();
    }

    static int64_t Id(const QString& sql) { return TestSupport::QueryTestValue(sql).toLongLong(); }

    static void LoadAuditColumnMap() {
        AuditColumnMap.clear();
        ASSERT_TRUE(DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile));
        {
            DBLib::Query query(
                AppState.DatabaseNumber,
                QStringLiteral("select ID, TableName, ColumnName from AuditColumns"));
            while (query.Next())
                AuditColumnMap[(query.Text(1) + QLatin1Char('-') + query.Text(2)).toLower()] =
                    query.Integer(0);
        }
        DBLib::CloseDatabase(AppState.DatabaseNumber);
    }

    void AddPhrase(int64_t category, const QString& name, int order) {
        TestSupport::ExecTestSQL(
            QStringLiteral("insert into Phrases (CategoryID, Name, Phrase, DisplayOrder, "
                           "Created_By, Modified_By) values (%1, '%2', 'text of %2', %3, 'seed', "
                           "'seed')")
                .arg(category)
                .arg(name)
                .arg(order));
    }

    QWidget* Open() {
        Phrases::OpenForm_Phrases();
        window = Windows::Find(Windows::Phrases);
        EXPECT_NE(window, nullptr);
        return window;
    }

    template <class T> T* Control(const char* name) const {
        T* control = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Click(const char* name) {
        QPushButton* button = Control<QPushButton>(name);
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool Enabled(const char* name) const { return Control<QPushButton>(name)->isEnabled(); }
    QString Status(int field) const {
        return Control<QLabel>(field == 0 ? "StatusField0" : "StatusField1")->text();
    }
    void SelectCategory(int64_t id) {
        QComboBox* combo = Control<QComboBox>("CategoryCombo");
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(id)));
    }
    void Type(const char* field, const QString& text) {
        QLineEdit* edit = Control<QLineEdit>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void TypePhrase(const QString& text) {
        QTextEdit* editor = Control<QTextEdit>("PhraseEditor");
        editor->clear();
        QTest::keyClicks(editor, text);
    }
    std::vector<Platform::ScriptedServices::ShownBox> Boxes(const QString& title) const {
        std::vector<Platform::ScriptedServices::ShownBox> found;
        for (const auto& box : desktop->boxes)
            if (box.title == title)
                found.push_back(box);
        return found;
    }
    QStringList ListColumn(int column) const {
        QStringList texts;
        auto* list = Control<QTreeWidget>("ListView");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts;
    }

    QWidget* window = nullptr;
    int64_t greeting = 0;
    int64_t closing = 0;
    int64_t german = 0;
};

} // namespace

TEST_F(PhrasesWindowTest, NewValidateSaveEditCancelDelete) {
    Open();
    EXPECT_EQ(Status(0), QStringLiteral(" ") + Text("Shared", "NoRecords"));
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Enabled("EditButton"));
    EXPECT_FALSE(Enabled("DeleteButton"));
    EXPECT_FALSE(Enabled("NextButton"));
    EXPECT_FALSE(Enabled("SaveButton"));
    EXPECT_TRUE(Enabled("NewButton"));
    EXPECT_FALSE(Control<QWidget>("FormContainer")->isEnabled());
    // Only the current language's categories.
    EXPECT_EQ(Control<QComboBox>("CategoryCombo")->count(), 2);

    // New, then Save with nothing entered: one message naming all three fields.
    Click("NewButton");
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    EXPECT_TRUE(Control<QWidget>("FormContainer")->isEnabled());
    Type("NameField", QStringLiteral("Hello"));
    Click("SaveButton");
    const auto invalid = Boxes(Text("Shared", "InvalidData"));
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].text, Text("Shared", "MandatoryFields") + "\n\n - " +
                                   Text("Phrases", "Category") + "\n - " + Text("Shared", "Name") +
                                   "\n - " + Text("Phrases", "Phrase") + "\n" +
                                   Text("Shared", "CorrectEntries"));
    EXPECT_EQ(Status(0), QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));

    // Complete the entries; an empty display order saves 0.
    SelectCategory(greeting);
    TypePhrase(QStringLiteral("  Dear @@,  "));
    Click("SaveButton");
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral(
                  "select Name || '|' || Phrase || '|' || DisplayOrder || '|' || CategoryID || "
                  "'|' || Created_By from Phrases")),
              QStringLiteral("Hello|Dear @@,|0|%1|tester").arg(greeting));
    const QString id = TestSupport::QueryTestValue(QStringLiteral("select ID from Phrases"));
    EXPECT_EQ(Control<QLineEdit>("IDField")->text(), id);
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("1"));
    EXPECT_EQ(ListColumn(1), QStringList{QStringLiteral("Greeting")});
    EXPECT_TRUE(Enabled("EditButton"));

    // Edit, then Cancel: the stored values come back.
    Click("EditButton");
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
    Type("NameField", QStringLiteral("Changed"));
    Click("CancelButton");
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));

    // Edit and save.
    Click("EditButton");
    Type("NameField", QStringLiteral("Hi"));
    Type("DisplayOrderField", QStringLiteral("4"));
    Click("SaveButton");
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select Name || '|' || DisplayOrder from Phrases")),
              QStringLiteral("Hi|4"));
    EXPECT_EQ(ListColumn(3), QStringList{QStringLiteral("Hi")});

    // Delete, declined and then confirmed.
    desktop->answers.push_back(Platform::Answer::No);
    Click("DeleteButton");
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Phrases")),
              QStringLiteral("1"));
    desktop->answers.push_back(Platform::Answer::Yes);
    Click("DeleteButton");
    const auto questions = Boxes(Text("Shared", "Confirm"));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, Text("Shared", "ConfirmDelete"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Phrases")),
              QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("0"));
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QString());
    EXPECT_FALSE(Enabled("DeleteButton"));
    EXPECT_EQ(ListColumn(0), QStringList{});
}

TEST_F(PhrasesWindowTest, AuditRowsOfAnEditAndTheAuditView) {
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    SettingsRecord.LogChanges = 1;
    Open();
    // Another record window opened later must not change where this one audits.
    AppState.AuditTableName = QStringLiteral("providers");

    Click("EditButton");
    Type("NameField", QStringLiteral("Hi")); // compared, but not an audited column
    TypePhrase(QStringLiteral("Dear @@"));
    SelectCategory(closing);
    Click("SaveButton");
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));

    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral(
                  "select group_concat(C.ColumnName || ':' || L.OldContent || '>' || "
                  "L.NewContent || ':' || L.User, ';') from AuditLog L join AuditColumns C on "
                  "(L.AuditColumnID = C.ID) where C.TableName = 'Phrases'")),
              QStringLiteral("CategoryID:%1>%2:tester;Phrase:text of Hello>Dear @@:tester")
                  .arg(greeting)
                  .arg(closing));
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select count(distinct Timestamp) from AuditLog")),
              QStringLiteral("1"));

    auto* panel = Control<QTabWidget>("Panel");
    panel->setCurrentIndex(2);
    auto* grid = Control<QTreeWidget>("AuditGrid");
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    QStringList columns;
    for (int row = 0; row < 2; ++row)
        columns << grid->topLevelItem(row)->text(3);
    columns.sort();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("CategoryID"), QStringLiteral("Phrase")}));
    const QTreeWidgetItem* phraseRow =
        grid->topLevelItem(grid->topLevelItem(0)->text(3) == QStringLiteral("Phrase") ? 0 : 1);
    EXPECT_EQ(phraseRow->text(4), QStringLiteral("text of Hello"));
    EXPECT_EQ(phraseRow->text(5), QStringLiteral("Dear @@"));
    EXPECT_EQ(phraseRow->text(2), QStringLiteral("tester"));
    EXPECT_EQ(grid->topLevelItem(0)->background(0).color(), QColor(0xE6, 0xF0, 0xFA));
    // On the audit view navigation and Delete are locked.
    EXPECT_FALSE(Enabled("NextButton"));
    EXPECT_FALSE(Enabled("DeleteButton"));
    EXPECT_FALSE(Enabled("NewButton"));
    EXPECT_EQ(Control<QLineEdit>("CreatedByField")->text(), QStringLiteral("seed"));
}

TEST_F(PhrasesWindowTest, NoAuditRowsWhileLogChangesIsOff) {
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    SettingsRecord.LogChanges = 0;
    Open();
    Click("EditButton");
    TypePhrase(QStringLiteral("changed"));
    Type("DisplayOrderField", QStringLiteral("9"));
    Click("SaveButton");
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select Phrase from Phrases")),
              QStringLiteral("changed"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from AuditLog")),
              QStringLiteral("0"));
    Control<QTabWidget>("Panel")->setCurrentIndex(2);
    EXPECT_EQ(Control<QTreeWidget>("AuditGrid")->topLevelItemCount(), 0);
}

TEST_F(PhrasesWindowTest, ListFollowsCategoryThenDisplayOrder) {
    AddPhrase(closing, QStringLiteral("Bye"), 1);
    AddPhrase(greeting, QStringLiteral("Hello"), 2);
    AddPhrase(greeting, QStringLiteral("Hi"), 1);
    AddPhrase(german, QStringLiteral("Servus"), 0);
    Open();
    // The other language's category shows empty; its order (1) is Greeting's.
    EXPECT_EQ(ListColumn(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                          QStringLiteral("Hello"), QStringLiteral("Bye")}));
    EXPECT_EQ(ListColumn(1), (QStringList{QString(), QStringLiteral("Greeting"),
                                          QStringLiteral("Greeting"), QStringLiteral("Closing")}));

    // Moving "Hello" (third) to the Closing category puts it among Closing's phrases at once.
    Click("NextButton");
    Click("NextButton");
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));
    Click("EditButton");
    SelectCategory(closing);
    Type("DisplayOrderField", QStringLiteral("0"));
    Click("SaveButton");
    EXPECT_EQ(ListColumn(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                          QStringLiteral("Hello"), QStringLiteral("Bye")}));
    Click("EditButton");
    Type("DisplayOrderField", QStringLiteral("5"));
    Click("SaveButton");
    EXPECT_EQ(ListColumn(3), (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"),
                                          QStringLiteral("Bye"), QStringLiteral("Hello")}));
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));

    // A new phrase equal in both keys to "Hi" follows it.
    Click("FirstButton");
    Click("NextButton");
    Click("NewButton");
    SelectCategory(greeting);
    Type("NameField", QStringLiteral("Hey"));
    Type("DisplayOrderField", QStringLiteral("1"));
    TypePhrase(QStringLiteral("Hey @@"));
    Click("SaveButton");
    EXPECT_EQ(ListColumn(3),
              (QStringList{QStringLiteral("Servus"), QStringLiteral("Hi"), QStringLiteral("Hey"),
                           QStringLiteral("Bye"), QStringLiteral("Hello")}));
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hey"));
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("5"));
}

TEST_F(PhrasesWindowTest, ARefusedSaveKeepsTheModeAndTheEntries) {
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    Open();
    TestSupport::ExecTestSQL(QStringLiteral(
        "create trigger Refuse before insert on Phrases begin select raise(abort, 'refused'); "
        "end; create trigger RefuseUpdate before update on Phrases begin "
        "select raise(abort, 'refused'); end"));

    Click("NewButton");
    SelectCategory(closing);
    Type("NameField", QStringLiteral("Bye"));
    TypePhrase(QStringLiteral("Goodbye"));
    const size_t before = desktop->boxes.size();
    Click("SaveButton");
    EXPECT_GT(desktop->boxes.size(), before) << "the failure was not reported";
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    EXPECT_TRUE(Enabled("SaveButton"));
    EXPECT_TRUE(Control<QWidget>("FormContainer")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Bye"));
    EXPECT_EQ(Control<QTextEdit>("PhraseEditor")->toPlainText(), QStringLiteral("Goodbye"));
    EXPECT_EQ(Control<QLineEdit>("RecordCountField")->text(), QStringLiteral("1"));

    // Cancel brings back the record that was current.
    Click("CancelButton");
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hello"));

    Click("EditButton");
    Type("NameField", QStringLiteral("Howdy"));
    Click("SaveButton");
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Howdy"));
    EXPECT_EQ(ListColumn(3), QStringList{QStringLiteral("Hello")});
}

TEST_F(PhrasesWindowTest, OpeningAnOpenWindowShowsItAndCountsItOnce) {
    EXPECT_EQ(AppState.OpenWindowCount, 0);
    Open();
    QWidget* first = window;
    EXPECT_EQ(AppState.OpenWindowCount, 1);
    EXPECT_EQ(AppState.AuditTableName, QStringLiteral("phrases"));
    Phrases::OpenForm_Phrases();
    EXPECT_EQ(Windows::Find(Windows::Phrases), first);
    EXPECT_EQ(AppState.OpenWindowCount, 1);
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);

    first->close();
    EXPECT_EQ(AppState.OpenWindowCount, 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Phrases));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AppState.OpenWindowCount, 0);
    window = nullptr;

    Open();
    EXPECT_NE(window, nullptr);
    EXPECT_EQ(AppState.OpenWindowCount, 1);
}

TEST_F(PhrasesWindowTest, TabChangeEndsAnEditAndDoubleClickOpensARecord) {
    AddPhrase(greeting, QStringLiteral("Hello"), 1);
    AddPhrase(greeting, QStringLiteral("Hi"), 2);
    Open();
    Click("EditButton");
    Type("NameField", QStringLiteral("Unsaved"));
    auto* panel = Control<QTabWidget>("Panel");
    panel->setCurrentIndex(1);
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_FALSE(Enabled("SaveButton"));
    EXPECT_FALSE(Enabled("NewButton"));
    EXPECT_TRUE(Enabled("DeleteButton"));
    auto* list = Control<QTreeWidget>("ListView");
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), 0);

    // Navigation on the list view moves the selection.
    Click("NextButton");
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems().front()), 1);

    // A double click on a row opens it on the form view.
    QTreeWidgetItem* item = list->topLevelItem(1);
    const QRect rect = list->visualItemRect(item);
    // A real double click starts with a press on the same row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(panel->currentIndex(), 0);
    EXPECT_EQ(Control<QLineEdit>("NameField")->text(), QStringLiteral("Hi"));
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Phrases where "
                                                         "Name = 'Unsaved'")),
              QStringLiteral("0"));
}

TEST_F(PhrasesWindowTest, RenamedCategoryRefreshesTheComboButNotTheList) {
    AddPhrase(closing, QStringLiteral("Bye"), 1);
    Open();
    auto* combo = Control<QComboBox>("CategoryCombo");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Closing"));
    TestSupport::ExecTestSQL(
        QStringLiteral("update Lookups set Description = 'Farewell' where ID = %1").arg(closing));
    EXPECT_TRUE(Phrases::LoadCategories());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Farewell"));
    EXPECT_EQ(ListColumn(1), QStringList{QStringLiteral("Closing")});

    // A category that is gone leaves no selection, and the save is then refused.
    TestSupport::ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(closing));
    EXPECT_TRUE(Phrases::LoadCategories());
    EXPECT_EQ(combo->currentIndex(), -1);
    Click("EditButton");
    Click("SaveButton");
    EXPECT_EQ(Boxes(Text("Shared", "InvalidData")).size(), 1u);
    EXPECT_EQ(Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
}
