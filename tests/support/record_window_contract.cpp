// The record-window contract, one instance per registered window (see the header).

#include "support/record_window_contract.h"

#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/windows.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/record_window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <map>
#include <string_view>
#include <vector>

namespace TestSupport {

namespace {

std::map<std::string, RecordWindowCase (*)()>& Registry()
{
    static std::map<std::string, RecordWindowCase (*)()> windows;
    return windows;
}

std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& entry : Registry())
        names.push_back(entry.first);
    return names;
}

QString Shared(const char* key)
{
    return QStringLiteral(" ") + Languages::Language("Shared", key);
}

class RecordWindowContract : public RecordWindowTest,
                             public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        Images::Load();
        window = Registry().at(GetParam())();
        window.prepare();
    }

    void Seed(int count)
    {
        for (int n = 0; n < count; ++n)
            window.seed(n);
    }
    void Open() { OpenWindow(window.open, window.number); }
    QString Id() const { return driver.Text(window.idField); }
    QString Count() const { return driver.Text(QStringLiteral("RecordCountField")); }
    QString Stored() const { return TableSnapshot(window.table); }
    // The close box: true when the window closed.
    bool CloseBox()
    {
        driver.Window()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !Windows::IsOpen(window.number);
    }
    size_t SaveQuestions() const { return QuestionsAsked(Platform::Buttons::SaveDiscardCancel); }

    // Every entry of the form view, by control name.
    QStringList Entries() const
    {
        QStringList entries;
        for (QWidget* control : driver.All({}, QStringLiteral("FormFrame")))
            if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
                qobject_cast<QComboBox*>(control))
                if (!control->objectName().isEmpty())
                    entries << control->objectName() + QLatin1Char('=') +
                                   driver.Text(control->objectName());
        return entries;
    }

    struct Buttons {
        bool navigation, create, edit, remove, save;
        bool operator==(const Buttons&) const = default;
    };
    Buttons Enabled() const
    {
        for (const char* name : {"FirstButton", "PriorButton", "NextButton"})
            EXPECT_EQ(driver.Enabled(QLatin1String(name)),
                      driver.Enabled(QStringLiteral("LastButton")))
                << name;
        EXPECT_EQ(driver.Enabled(QStringLiteral("CancelButton")),
                  driver.Enabled(QStringLiteral("SaveButton")));
        return {driver.Enabled(QStringLiteral("LastButton")),
                driver.Enabled(QStringLiteral("NewButton")),
                driver.Enabled(QStringLiteral("EditButton")),
                driver.Enabled(QStringLiteral("DeleteButton")),
                driver.Enabled(QStringLiteral("SaveButton"))};
    }
    bool FormLocked() const { return !driver.Find(QStringLiteral("FormContainer"))->isEnabled(); }

    RecordWindowCase window;
};

} // namespace

bool RegisterRecordWindow(const std::string& name, RecordWindowCase (*describe)())
{
    Registry()[name] = describe;
    return true;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RecordWindowContract);

TEST_P(RecordWindowContract, ModesAndButtonsOnAnEmptyTable)
{
    Open();
    EXPECT_EQ(driver.Status(0), Shared("NoRecords"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Id(), QString());
    // navigation, New, Edit, Delete, Save and Cancel
    EXPECT_EQ(Enabled(), (Buttons{false, true, false, false, false}));
    EXPECT_TRUE(FormLocked());

    driver.Click(QStringLiteral("NewButton"));
    EXPECT_EQ(driver.Status(1), Shared("InsertMode"));
    EXPECT_EQ(Enabled(), (Buttons{false, false, false, false, true}));
    EXPECT_FALSE(FormLocked());

    driver.Click(QStringLiteral("CancelButton"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(Enabled(), (Buttons{false, true, false, false, false}));
    EXPECT_TRUE(FormLocked());
    EXPECT_EQ(Stored(), QString());
}

TEST_P(RecordWindowContract, ANewRecordTakesTheIDOfItsInsert)
{
    Seed(2);
    // The sequence no longer tells the next ID: only the insert itself knows it.
    ExecTestSQL(
        QStringLiteral("update sqlite_sequence set seq = 0 where name = '%1'").arg(window.table));
    Open();
    EXPECT_EQ(Count(), QStringLiteral("2"));
    EXPECT_EQ(Enabled(), (Buttons{true, true, true, true, false}));
    driver.Click(QStringLiteral("NewButton"));
    window.fill(driver, 5);
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(Enabled(), (Buttons{true, true, true, true, false}));
    const QString stored =
        QueryTestValue(QStringLiteral("select max(ID) from %1").arg(window.table));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from %1").arg(window.table)),
              QStringLiteral("3"));
    EXPECT_EQ(Id(), stored);
    EXPECT_EQ(Count(), QStringLiteral("3"));
    EXPECT_TRUE(driver.Column(0).contains(stored));

    // Edit, then Cancel: the stored entries come back.
    const QStringList entries = Entries();
    driver.Click(QStringLiteral("EditButton"));
    EXPECT_EQ(driver.Status(1), Shared("EditMode"));
    EXPECT_EQ(Enabled(), (Buttons{false, false, false, false, true}));
    EXPECT_FALSE(FormLocked());
    window.fill(driver, 6);
    driver.Click(QStringLiteral("CancelButton"));
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
}

TEST_P(RecordWindowContract, NavigationNeverWrapsAround)
{
    Seed(3);
    Open();
    const QStringList ids = driver.Column(0);
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(Id(), ids[0]);
    struct Step {
        const char* button;
        int row;
    };
    for (const Step& step :
         {Step{"PriorButton", 0}, Step{"NextButton", 1}, Step{"LastButton", 2},
          Step{"NextButton", 2}, Step{"PriorButton", 1}, Step{"FirstButton", 0}}) {
        driver.Click(QLatin1String(step.button));
        EXPECT_EQ(Id(), ids[step.row]) << step.button;
    }

    // On the list view navigation moves the selection.
    driver.ShowTab(1);
    EXPECT_EQ(driver.SelectedRow(), 0);
    EXPECT_EQ(Enabled(), (Buttons{true, false, false, true, false}));
    driver.Click(QStringLiteral("LastButton"));
    EXPECT_EQ(driver.SelectedRow(), 2);
    driver.Click(QStringLiteral("PriorButton"));
    EXPECT_EQ(driver.SelectedRow(), 1);
    // Back on the form view the selected row is shown.
    driver.ShowTab(0);
    EXPECT_EQ(Id(), ids[1]);
}

// A click on the list or audit view's tab during an edit or insert with typed entries asks
// first, as closing does: Cancel stays on the form view in the edit, the entries and the
// keyboard as they were; Discard drops them; Save stores them through the normal save. Without
// changes the edit ends at once.
TEST_P(RecordWindowContract, ATabChangeAsksBeforeTypedEntriesAreDropped)
{
    Seed(2);
    Open();
    const QStringList entries = Entries();
    const QString stored = Stored();
    const auto clickTab = [this](int tab) {
        QTabBar* bar = driver.Find<QTabWidget>(QStringLiteral("Panel"))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    };

    driver.Click(QStringLiteral("EditButton"));
    clickTab(1);
    EXPECT_EQ(SaveQuestions(), 0u);
    EXPECT_EQ(driver.CurrentTab(), 1);
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(Enabled(), (Buttons{true, false, false, true, false}));
    EXPECT_TRUE(FormLocked());
    EXPECT_EQ(driver.SelectedRow(), 0);
    driver.ShowTab(0);

    const int tabs = window.audited ? 3 : 2;
    for (int tab = 1; tab < tabs; ++tab) {
        SCOPED_TRACE(tab == 1 ? "the list view" : "the audit view");
        driver.Click(QStringLiteral("EditButton"));
        window.fill(driver, 7);
        const QStringList typed = Entries();
        QApplication::setActiveWindow(driver.Window());
        QWidget* typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        driver.Answer(Platform::Answer::Cancel);
        clickTab(tab);
        ASSERT_EQ(SaveQuestions(), size_t(2 * tab - 1));
        EXPECT_EQ(
            driver.Boxes().back().text,
            Languages::Language("Shared", tab == 1 ? "SaveBeforeListView" : "SaveBeforeAuditView"));
        EXPECT_EQ(driver.CurrentTab(), 0);
        EXPECT_EQ(driver.Status(1), Shared("EditMode"));
        EXPECT_EQ(Entries(), typed);
        EXPECT_EQ(QApplication::focusWidget(), typing);

        driver.Answer(Platform::Answer::Discard);
        clickTab(tab);
        EXPECT_EQ(driver.CurrentTab(), tab);
        EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
        EXPECT_EQ(Stored(), stored);
        driver.ShowTab(0);
        EXPECT_EQ(Entries(), entries);
    }

    const QString count = QStringLiteral("select count(*) from %1").arg(window.table);
    const int before = QueryTestValue(count).toInt();
    driver.Click(QStringLiteral("NewButton"));
    window.fill(driver, 8);
    driver.Answer(Platform::Answer::Save);
    clickTab(1);
    EXPECT_EQ(driver.CurrentTab(), 1);
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(QueryTestValue(count).toInt(), before + 1);
    EXPECT_EQ(SaveQuestions(), size_t(2 * tabs - 1));
}

// Ctrl+Tab with the keyboard in a field of the form, a drop-down among them, changes the tab as
// a click on it does: asking first about typed entries.
TEST_P(RecordWindowContract, CtrlTabFromAnyFieldChangesTheTabAskingFirst)
{
    Seed(2);
    Open();
    const QString stored = Stored();
    driver.Click(QStringLiteral("EditButton"));
    QApplication::setActiveWindow(driver.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.Window()));
    // One field of each kind on the form's first page: a line field, a drop-down.
    std::vector<QWidget*> fields;
    for (const char* kind : {"QLineEdit", "QComboBox"}) {
        for (QWidget* field : driver.All({}, QStringLiteral("FormFrame"))) {
            if (field->metaObject()->className() == std::string_view(kind) && field->isVisible() &&
                field->isEnabled() && field->focusPolicy() != Qt::NoFocus &&
                !field->objectName().isEmpty() && !field->objectName().startsWith("qt_")) {
                fields.push_back(field);
                break;
            }
        }
    }
    ASSERT_FALSE(fields.empty());
    driver.Click(QStringLiteral("CancelButton"));
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        driver.Click(QStringLiteral("EditButton"));
        window.fill(driver, 7);
        const QStringList typed = Entries();
        QApplication::setActiveWindow(driver.Window());
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        driver.ForgetBoxes();
        driver.Answer(Platform::Answer::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(SaveQuestions(), 1u);
        EXPECT_EQ(driver.Boxes().back().text, Languages::Language("Shared", "SaveBeforeListView"));
        EXPECT_EQ(driver.CurrentTab(), 0);
        EXPECT_EQ(driver.Status(1), Shared("EditMode"));
        EXPECT_EQ(Entries(), typed);
        EXPECT_TRUE(field->hasFocus());

        driver.Answer(Platform::Answer::Discard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(driver.CurrentTab(), 1);
        EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
        EXPECT_EQ(Stored(), stored);
        driver.ShowTab(0);
    }
}

TEST_P(RecordWindowContract, BackFromTheAuditViewTheFormShowsTheCurrentRecordAsStored)
{
    if (!window.audited)
        GTEST_SKIP() << "the window has no audit view";
    Seed(3);
    Open();
    const QStringList ids = driver.Column(0);
    // A visit to the list view leaves its selection on the first row; the form moves on.
    driver.ShowTab(1);
    driver.ShowTab(0);
    driver.Click(QStringLiteral("NextButton"));
    ASSERT_EQ(Id(), ids[1]);
    const QStringList entries = Entries();
    driver.ShowTab(2);
    driver.ShowTab(0);
    EXPECT_EQ(Id(), ids[1]);
    EXPECT_EQ(Entries(), entries);

    // An edit ended by the audit view leaves no unsaved entries behind on the form.
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 7);
    driver.Answer(Platform::Answer::Discard);
    driver.ShowTab(2);
    driver.ShowTab(0);
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
}

TEST_P(RecordWindowContract, ADoubleClickOpensTheRowOnTheFormView)
{
    Seed(3);
    Open();
    const QStringList ids = driver.Column(0);
    driver.ShowTab(1);
    driver.DoubleClickRow(2);
    EXPECT_EQ(driver.CurrentTab(), 0);
    EXPECT_EQ(Id(), ids[2]);
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_TRUE(driver.Enabled(QStringLiteral("EditButton")));
}

TEST_P(RecordWindowContract, DeleteAsksAndMovesToThePredecessor)
{
    Seed(3);
    Open();
    const QStringList ids = driver.Column(0);
    driver.Click(QStringLiteral("LastButton"));

    driver.Answer(Platform::Answer::No);
    driver.Click(QStringLiteral("DeleteButton"));
    EXPECT_EQ(driver.Column(0), ids);
    const auto questions = driver.Boxes(Languages::Language("Shared", "Confirm"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, Languages::Language("Shared", "ConfirmDelete"));

    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    EXPECT_EQ(driver.Column(0), ids.mid(0, 2));
    EXPECT_EQ(Id(), ids[1]);
    EXPECT_EQ(Count(), QStringLiteral("2"));
    EXPECT_EQ(
        QueryTestValue(
            QStringLiteral("select count(*) from %1 where ID = %2").arg(window.table, ids[2])),
        QStringLiteral("0"));

    // The first record's successor becomes the new first.
    driver.Click(QStringLiteral("FirstButton"));
    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    EXPECT_EQ(Id(), ids[1]);

    // On the list view without a selected row nothing is deleted.
    driver.ShowTab(1);
    driver.ClearSelection();
    const size_t shown = driver.Boxes().size();
    driver.Click(QStringLiteral("DeleteButton"));
    ASSERT_EQ(driver.Boxes().size(), shown + 1);
    EXPECT_EQ(driver.Boxes().back().text, Languages::Language("Shared", "NoRecordSelected"));
    EXPECT_EQ(Count(), QStringLiteral("1"));

    // The last record: the form empties and Delete is disabled.
    driver.ShowTab(0);
    driver.Answer(Platform::Answer::Yes);
    const size_t before = driver.Boxes().size();
    driver.Click(QStringLiteral("DeleteButton"));
    if (window.keepsLastRecord) {
        ASSERT_EQ(driver.Boxes().size(), before + 2); // the question and the refusal
        EXPECT_EQ(driver.Boxes().back().icon, Platform::Icon::Information);
        EXPECT_EQ(Count(), QStringLiteral("1"));
        EXPECT_EQ(Id(), ids[1]);
        EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from %1").arg(window.table)),
                  QStringLiteral("1"));
        return;
    }
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Id(), QString());
    EXPECT_EQ(Enabled(), (Buttons{false, true, false, false, false}));
    EXPECT_EQ(Stored(), QString());
}

TEST_P(RecordWindowContract, ARefusedWriteKeepsTheModeAndTheEntries)
{
    Seed(1);
    Open();
    const QString stored = Stored();
    const QStringList current = Entries();
    const QStringList listed = driver.Column(0) + driver.Column(1);
    ExecTestSQL(QStringLiteral("create trigger RefuseInsert before insert on %1 begin select "
                               "raise(abort, 'refused'); end; create trigger RefuseUpdate before "
                               "update on %1 begin select raise(abort, 'refused'); end")
                    .arg(window.table));
    for (const char* button : {"NewButton", "EditButton"}) {
        driver.Click(QLatin1String(button));
        const QString mode = driver.Status(1);
        window.fill(driver, 9);
        const QStringList entries = Entries();
        const size_t boxes = driver.Boxes().size();
        driver.Click(QStringLiteral("SaveButton"));
        EXPECT_GT(driver.Boxes().size(), boxes) << button << ": the failure was not reported";
        EXPECT_EQ(driver.Status(1), mode) << button;
        EXPECT_FALSE(FormLocked()) << button;
        EXPECT_TRUE(driver.Enabled(QStringLiteral("SaveButton"))) << button;
        EXPECT_EQ(Entries(), entries) << button;
        EXPECT_EQ(Count(), QStringLiteral("1")) << button;
        EXPECT_EQ(Stored(), stored) << button;
        EXPECT_EQ(driver.Column(0) + driver.Column(1), listed) << button;
        // Cancel brings back the record that was current.
        driver.Click(QStringLiteral("CancelButton"));
        EXPECT_EQ(Entries(), current) << button;
    }
}

// Another instance of the program on the same file stores an edit of the record shown here: this
// window's save and delete find the row changed and write nothing; the typed entries stay to
// be copied, Cancel shows the record as stored, and the edit entered anew is saved.
TEST_P(RecordWindowContract, ARecordChangedElsewhereIsNeitherOverwrittenNorDeletedUnseen)
{
    Seed(2);
    Open();
    const QString id = Id();
    const QStringList asSeeded = Entries();
    const QString row = QStringLiteral("select * from %1 where ID = %2").arg(window.table, id);
    const auto refusals = [this] {
        return driver.Boxes(Languages::Language("Shared", "ChangedElsewhere")).size();
    };

    // Both instances show the record as seeded; this one saves an edit first.
    ExecTestSQL(QStringLiteral("create table Elsewhere as ") + row);
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 3);
    driver.Click(QStringLiteral("SaveButton"));
    ASSERT_EQ(driver.Status(1), Shared("BrowseMode"));
    // The other instance saves its edit over it: the values it showed, in every column.
    const QString columns =
        QueryTestValue(QStringLiteral("select group_concat(name, ', ') from "
                                      "pragma_table_info('%1') where name <> 'ID'")
                           .arg(window.table));
    ExecTestSQL(QStringLiteral("update %1 set (%2) = (select %2 from Elsewhere) where ID = %3; "
                               "drop table Elsewhere")
                    .arg(window.table, columns, id));
    const QString theirs = Stored();

    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 4);
    const QStringList typed = Entries();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        driver.Click(QStringLiteral("SaveButton"));
        ASSERT_EQ(refusals(), static_cast<size_t>(attempt));
        const auto box = driver.Boxes().back();
        EXPECT_EQ(box.text, Languages::Language("Shared", "ChangedElsewhereNotSaved"));
        EXPECT_EQ(box.icon, Platform::Icon::Warning);
        EXPECT_EQ(driver.Status(0), Shared("DataNotSaved"));
        EXPECT_EQ(driver.Status(1), Shared("EditMode"));
        EXPECT_EQ(Entries(), typed);
        EXPECT_EQ(Stored(), theirs);
    }
    driver.Click(QStringLiteral("CancelButton"));
    EXPECT_EQ(Id(), id);
    EXPECT_EQ(Entries(), asSeeded);

    // Shown as stored, the edit entered again is saved.
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 4);
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_EQ(refusals(), 2u);
    EXPECT_NE(Stored(), theirs);

    // A delete over a change elsewhere deletes nothing and shows the record as stored; asked
    // again, it deletes.
    ExecTestSQL(QStringLiteral("update %1 set Modified_By = 'elsewhere' where ID = %2")
                    .arg(window.table, id));
    const QString changed = QueryTestValue(row);
    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    ASSERT_EQ(refusals(), 3u);
    EXPECT_EQ(driver.Boxes().back().text,
              Languages::Language("Shared", "ChangedElsewhereNotDeleted"));
    EXPECT_EQ(QueryTestValue(row), changed);
    EXPECT_EQ(Count(), QStringLiteral("2"));
    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    EXPECT_EQ(QueryTestValue(row), QString());
    EXPECT_EQ(Count(), QStringLiteral("1"));

    // A record deleted elsewhere is not written again; Cancel takes it from the list.
    const QString other = Id();
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 5);
    ExecTestSQL(QStringLiteral("delete from %1 where ID = %2").arg(window.table, other));
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(refusals(), 4u);
    EXPECT_EQ(Stored(), QString());
    driver.Click(QStringLiteral("CancelButton"));
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_EQ(Id(), QString());
}

// A second copy of the program stores a row that refers to the record while the delete's question
// stands (slipped in here as the delete begins its write): under the write lock the delete finds
// it, deletes nothing and says so in plain words, naming what now uses the record (the windows'
// own tests give the names). Asked again once nothing refers to the record, it deletes.
TEST_P(RecordWindowContract, ARecordReferredToMeanwhileIsNotDeleted)
{
    if (window.referredBy.empty())
        GTEST_SKIP() << "nothing refers to the window's records";
    Seed(2);
    Open();
    const QString id = Id();
    const QString stored = Stored();
    // A second copy may write while the box waits for the person.
    int freeWhileShown = 0;
    desktop->onBox = [&freeWhileShown](const Platform::ScriptedServices::ShownBox& box) {
        if (box.title == Languages::Language("Shared", "NowInUse"))
            freeWhileShown += HeldTransaction(DBLib::Current().Path(), "begin immediate").IsHeld();
    };
    for (const auto& [table, column] : window.referredBy) {
        SCOPED_TRACE(table.toStdString());
        const BeforeStatement meanwhile(
            QStringLiteral("begin immediate transaction"),
            [&table, &column, &id] { InsertReferringRow(table, column, id.toLongLong()); });
        driver.ForgetBoxes();
        driver.Answer(Platform::Answer::Yes);
        driver.Click(QStringLiteral("DeleteButton"));
        EXPECT_TRUE(meanwhile.Looked());
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 2u); // the question, then why nothing was deleted
        EXPECT_EQ(boxes[0].text, Languages::Language("Shared", "ConfirmDelete"));
        EXPECT_EQ(boxes[1].title, Languages::Language("Shared", "NowInUse"));
        const QString told = Languages::Language("Shared", "ReferredMeanwhile");
        const QString before = told.section(QStringLiteral("%1"), 0, 0);
        const QString after = told.section(QStringLiteral("%1"), 1);
        EXPECT_TRUE(boxes[1].text.startsWith(before) && boxes[1].text.endsWith(after) &&
                    boxes[1].text.size() > before.size() + after.size())
            << boxes[1].text.toStdString();
        EXPECT_EQ(boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(freeWhileShown, 1);
        freeWhileShown = 0;
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(Count(), QStringLiteral("2"));
        EXPECT_EQ(Id(), id);
        ExecTestSQL(QStringLiteral("delete from %1 where %2 = %3").arg(table, column, id));
    }
    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    EXPECT_EQ(Count(), QStringLiteral("1"));
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select count(*) from %1 where ID = %2").arg(window.table, id)),
              QStringLiteral("0"));
}

// A second copy of the program deletes a row that the entries name (the lookup chosen in a combo)
// while they are typed (slipped in here as the save begins its write): under the write lock the
// save finds it gone, stores nothing and says so in plain words, naming the entry; the other
// entries and the mode stay. The entry gone is no longer offered: not after the box, nor after
// Cancel, nor for a new record.
TEST_P(RecordWindowContract, ASaveNamingARowDeletedMeanwhileStoresNothing)
{
    if (window.namedBy.empty())
        GTEST_SKIP() << "the window's entries name no row of another table";
    Seed(1);
    const QString told = Languages::Language("Shared", "GoneMeanwhileNotSaved");
    const QString before = told.section(QStringLiteral("%1"), 0, 0);
    const QString after = told.section(QStringLiteral("%1"), 1);
    for (const char* button : {"NewButton", "EditButton"}) {
        for (const auto& [name, table] : window.namedBy) {
            SCOPED_TRACE(std::string(button) + " " + name.toStdString());
            Open();
            driver.Click(QLatin1String(button));
            window.fill(driver, 5);
            auto* combo = driver.Find<QComboBox>(name);
            ASSERT_NE(combo, nullptr);
            for (int item = 0; combo->currentData().toLongLong() <= 0 && item < combo->count();
                 ++item)
                combo->setCurrentIndex(item);
            const qlonglong named = combo->currentData().toLongLong();
            ASSERT_GT(named, 0) << "no item names a row";
            const QString entry = combo->currentText();
            const QString mode = driver.Status(1);
            QStringList entries = Entries();
            entries.removeAll(name + QLatin1Char('=') + entry);
            const QString stored = Stored();
            // Kept aside, to be put back for the next round.
            ExecTestSQL(QStringLiteral("create table Kept as select * from %1 where ID = %2")
                            .arg(table)
                            .arg(named));
            const BeforeStatement meanwhile(QStringLiteral("begin immediate transaction"), [&table,
                                                                                            named] {
                ExecTestSQL(QStringLiteral("delete from %1 where ID = %2").arg(table).arg(named));
            });
            driver.ForgetBoxes();
            // A second copy may write while the box waits for the person.
            bool freeWhileShown = false;
            desktop->onBox = [&freeWhileShown](const Platform::ScriptedServices::ShownBox&) {
                freeWhileShown =
                    HeldTransaction(DBLib::Current().Path(), "begin immediate").IsHeld();
            };
            driver.Click(QStringLiteral("SaveButton"));
            desktop->onBox = nullptr;
            EXPECT_TRUE(freeWhileShown);
            EXPECT_TRUE(meanwhile.Looked());
            ASSERT_EQ(driver.Boxes().size(), 1u);
            const auto box = driver.Boxes().back();
            EXPECT_EQ(box.title, Languages::Language("Shared", "GoneMeanwhile"));
            // The one line names the field and the entry.
            ASSERT_TRUE(box.text.startsWith(before) && box.text.endsWith(after))
                << box.text.toStdString();
            const QString line =
                box.text.mid(before.size(), box.text.size() - before.size() - after.size());
            EXPECT_TRUE(line.startsWith(QStringLiteral(" - ")) &&
                        line.endsWith(QStringLiteral(": ") + entry) && !line.contains('\n'))
                << line.toStdString();
            EXPECT_EQ(box.icon, Platform::Icon::Warning);
            EXPECT_EQ(driver.Status(0), Shared("DataNotSaved"));
            EXPECT_EQ(driver.Status(1), mode);
            EXPECT_EQ(combo->findData(named), -1);
            EXPECT_EQ(combo->currentIndex(), -1);
            QStringList left = Entries();
            left.removeAll(name + QLatin1Char('='));
            EXPECT_EQ(left, entries);
            EXPECT_EQ(Stored(), stored);
            driver.Click(QStringLiteral("CancelButton"));
            EXPECT_EQ(combo->findData(named), -1);
            driver.Click(QStringLiteral("NewButton"));
            EXPECT_EQ(combo->findData(named), -1);
            driver.Click(QStringLiteral("CancelButton"));
            driver.Close();
            ExecTestSQL(
                QStringLiteral("insert into %1 select * from Kept; drop table Kept").arg(table));
        }
    }
}

TEST_P(RecordWindowContract, OpeningTwiceShowsTheOpenWindowAndCountsItOnce)
{
    EXPECT_EQ(Windows::OpenCount(), 0);
    Open();
    QWidget* first = driver.Window();
    EXPECT_EQ(Windows::OpenCount(), 1);
    window.open();
    EXPECT_EQ(Windows::Find(window.number), first);
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);

    driver.Close();
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(window.number));
    Open();
    EXPECT_EQ(Windows::OpenCount(), 1);
}

TEST_P(RecordWindowContract, AnEditWritesOneAuditRowPerChangedColumn)
{
    if (!window.audited)
        GTEST_SKIP() << "the window keeps no audit";
    Seed(2);
    settings.LogChanges = 1;
    Open();
    const QString auditTable = window.table.toLower();
    const QString id = Id();
    driver.Click(QStringLiteral("EditButton"));
    QStringList changed = window.changeAudited(driver);
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));

    const QString rows = QStringLiteral(
        "select group_concat(C.ColumnName, ',') from (select * from AuditLog order by "
        "AuditColumnID) L join AuditColumns C on (L.AuditColumnID = C.ID) where "
        "lower(C.TableName) = '%1' and L.DataRecordID = %2 and L.User = 'tester'");
    QStringList written =
        QueryTestValue(rows.arg(auditTable, id)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    written.sort();
    changed.sort();
    EXPECT_EQ(written, changed);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from AuditLog")),
              QString::number(changed.size()));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(distinct Timestamp) from AuditLog")),
              QStringLiteral("1"));

    // The audit view lists them; navigation, Delete and the editing buttons are locked there.
    driver.ShowTab(2);
    EXPECT_EQ(driver.Column(3, QStringLiteral("AuditGrid")).size(), changed.size());
    EXPECT_EQ(Enabled(), (Buttons{false, false, false, false, false}));
    // The creator stays whoever stored the record, not the editor.
    const QString creator = QueryTestValue(
        QStringLiteral("select Created_By from %1 where ID = %2").arg(window.table, id));
    EXPECT_NE(creator, QStringLiteral("tester"));
    EXPECT_EQ(driver.Text(QStringLiteral("CreatedByField")), creator);

    // While LogChanges is off an edit writes nothing, and the history is not reloaded.
    driver.ShowTab(0);
    settings.LogChanges = 0;
    driver.Click(QStringLiteral("NextButton"));
    driver.Click(QStringLiteral("EditButton"));
    window.changeAudited(driver);
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from AuditLog")),
              QString::number(changed.size()));
}

// The audit rows are written with the edit: when one cannot be written, the edit is not
// stored either, and the entries stay to be saved again.
TEST_P(RecordWindowContract, AnEditIsStoredOnlyWithItsAuditRows)
{
    if (!window.audited)
        GTEST_SKIP() << "the window keeps no audit";
    Seed(1);
    settings.LogChanges = 1;
    Open();
    const QString stored = Stored();
    ExecTestSQL(QStringLiteral("create trigger RefuseAudit before insert on AuditLog begin "
                               "select raise(abort, 'refused'); end"));
    driver.Click(QStringLiteral("EditButton"));
    const QStringList changed = window.changeAudited(driver);
    const QStringList typed = Entries();
    const size_t boxes = driver.Boxes().size();
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_GT(driver.Boxes().size(), boxes) << "the failure was not reported";
    EXPECT_EQ(driver.Status(1), Shared("EditMode"));
    EXPECT_EQ(Entries(), typed);
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(CountRows(QStringLiteral("AuditLog")), 0);

    // Saved again once the audit can be written: the edit and its rows.
    ExecTestSQL(QStringLiteral("drop trigger RefuseAudit"));
    driver.Click(QStringLiteral("SaveButton"));
    EXPECT_EQ(driver.Status(1), Shared("BrowseMode"));
    EXPECT_NE(Stored(), stored);
    EXPECT_EQ(CountRows(QStringLiteral("AuditLog")), static_cast<int64_t>(changed.size()));
}

// After every save the audit view shows that save's modification, not the one before it.
TEST_P(RecordWindowContract, TheAuditViewShowsTheLatestModification)
{
    if (!window.audited)
        GTEST_SKIP() << "the window has no audit view";
    Seed(1);
    Open();
    for (const QDateTime& at : {QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30)),
                                QDateTime(QDate(2026, 3, 4), QTime(17, 5, 0))}) {
        desktop->clock = at;
        driver.ShowTab(0);
        driver.Click(QStringLiteral("EditButton"));
        window.changeAudited(driver);
        driver.Click(QStringLiteral("SaveButton"));
        ASSERT_EQ(driver.Status(1), Shared("BrowseMode"));
        driver.ShowTab(2);
        EXPECT_EQ(driver.Text(QStringLiteral("ModifiedOnField")),
                  at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        EXPECT_EQ(driver.Text(QStringLiteral("ModifiedByField")), QStringLiteral("tester"));
    }
}

TEST_P(RecordWindowContract, TheAuditViewShowsTheRecordChosenOnTheListView)
{
    if (!window.audited)
        GTEST_SKIP() << "the window has no audit view";
    Seed(3);
    settings.LogChanges = 1;
    Open();
    // Two records with a history of their own.
    QStringList edited;
    for (const char* button : {"LastButton", "FirstButton"}) {
        driver.Click(QLatin1String(button));
        // The edit may have moved the record in the sort order.
        if (edited.contains(Id()))
            driver.Click(QStringLiteral("NextButton"));
        driver.Click(QStringLiteral("EditButton"));
        window.changeAudited(driver);
        driver.Click(QStringLiteral("SaveButton"));
        edited << Id();
    }
    ASSERT_NE(edited[0], edited[1]);
    const QStringList ids = driver.Column(0);
    const auto history = [this](const QString& id) {
        QStringList rows = QueryTestValue(QStringLiteral("select group_concat(ID, ',') from "
                                                         "AuditLog where DataRecordID = %1")
                                              .arg(id))
                               .split(QLatin1Char(','), Qt::SkipEmptyParts);
        rows.sort();
        return rows;
    };
    const auto shown = [this] {
        QStringList rows = driver.Column(0, QStringLiteral("AuditGrid"));
        rows.sort();
        return rows;
    };
    ASSERT_FALSE(history(edited[0]).isEmpty());

    // The list view, one click on the other edited record, then the audit view.
    ASSERT_EQ(Id(), edited[1]);
    driver.ShowTab(1);
    driver.ClickRow(static_cast<int>(ids.indexOf(edited[0])));
    driver.ShowTab(2);
    EXPECT_EQ(shown(), history(edited[0]));
    const QString heading = driver.Text(QStringLiteral("HistoryHeading"));
    EXPECT_TRUE(heading.startsWith(Languages::Language("Shared", "RecordHistory")));
    EXPECT_TRUE(heading.endsWith(
        QStringLiteral("(%1 %2)").arg(Languages::Language("Shared", "ID"), edited[0])))
        << heading.toStdString();
    driver.ShowTab(0);
    EXPECT_EQ(Id(), edited[0]);

    // A record without history: an empty grid under its own name.
    QString plain;
    for (const QString& id : ids)
        if (!edited.contains(id))
            plain = id;
    driver.ShowTab(1);
    driver.ClickRow(static_cast<int>(ids.indexOf(plain)));
    driver.ShowTab(2);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_TRUE(
        driver.Text(QStringLiteral("HistoryHeading"))
            .endsWith(QStringLiteral("(%1 %2)").arg(Languages::Language("Shared", "ID"), plain)));
    driver.ShowTab(0);
    EXPECT_EQ(Id(), plain);
}

TEST_P(RecordWindowContract, ClosingWithUnsavedEntriesAsksFirst)
{
    Seed(1);
    Open();
    const QString stored = Stored();

    // An edit or insert that changed nothing closes at once.
    for (const char* button : {"EditButton", "NewButton"}) {
        driver.Click(QLatin1String(button));
        EXPECT_TRUE(CloseBox()) << button;
        Open();
    }
    EXPECT_EQ(SaveQuestions(), 0u);

    // Cancel: the window stays in its edit with the entries as typed.
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 3);
    const QStringList typed = Entries();
    driver.Answer(Platform::Answer::Cancel);
    EXPECT_FALSE(CloseBox());
    ASSERT_EQ(SaveQuestions(), 1u);
    const auto question = driver.Boxes().back();
    EXPECT_EQ(question.title, Languages::Language("Shared", "Confirm"));
    EXPECT_EQ(question.text, Languages::Language("Shared", "UnsavedChanges"));
    EXPECT_EQ(driver.Status(1), Shared("EditMode"));
    EXPECT_EQ(Entries(), typed);
    EXPECT_EQ(Stored(), stored);

    // A save that fails keeps the window open, still in its edit.
    ExecTestSQL(QStringLiteral("create trigger RefuseUpdate before update on %1 begin select "
                               "raise(abort, 'refused'); end")
                    .arg(window.table));
    driver.Answer(Platform::Answer::Save);
    EXPECT_FALSE(CloseBox());
    EXPECT_EQ(driver.Status(1), Shared("EditMode"));
    EXPECT_EQ(Entries(), typed);
    EXPECT_EQ(Stored(), stored);
    ExecTestSQL(QStringLiteral("drop trigger RefuseUpdate"));

    // Discard: closed, nothing written.
    driver.Answer(Platform::Answer::Discard);
    EXPECT_TRUE(CloseBox());
    EXPECT_EQ(Stored(), stored);

    // Save: a new record goes through the normal save before the window closes.
    const QString count = QStringLiteral("select count(*) from %1").arg(window.table);
    const int before = QueryTestValue(count).toInt();
    Open();
    driver.Click(QStringLiteral("NewButton"));
    window.fill(driver, 4);
    driver.Answer(Platform::Answer::Save);
    EXPECT_TRUE(CloseBox());
    EXPECT_EQ(QueryTestValue(count).toInt(), before + 1);
    EXPECT_EQ(SaveQuestions(), 4u);
}

// Escape in a field closes the window as its close box does: at once without typed entries,
// after the question with them.
TEST_P(RecordWindowContract, EscapeClosesAsTheCloseBoxDoes)
{
    Seed(1);
    const auto escape = [this] {
        QLineEdit* field = nullptr;
        for (QLineEdit* edit : driver.All<QLineEdit>({}, QStringLiteral("FormFrame")))
            if (!field && edit->isVisible())
                field = edit;
        QTest::keyClick(field ? static_cast<QWidget*>(field) : driver.Window(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !Windows::IsOpen(window.number);
    };
    Open();
    EXPECT_TRUE(escape());
    Open();
    driver.Click(QStringLiteral("EditButton"));
    window.fill(driver, 3);
    driver.Answer(Platform::Answer::Cancel);
    EXPECT_FALSE(escape());
    EXPECT_EQ(SaveQuestions(), 1u);
    EXPECT_EQ(driver.Status(1), Shared("EditMode"));
    driver.Answer(Platform::Answer::Discard);
    EXPECT_TRUE(escape());
    EXPECT_EQ(SaveQuestions(), 2u);
}

INSTANTIATE_TEST_SUITE_P(RecordWindows, RecordWindowContract,
                         ::testing::ValuesIn(RegisteredNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace TestSupport
