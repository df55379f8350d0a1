// The therapists window driven through its controls, over a database made by the program's own
// creation code; the logins checked by the program's own login check.

#include "forms/form_therapists.h"
#include "foundation/crypto.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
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
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using TestSupport::QueryTestValue;
using TestSupport::Seed::Therapist;

// The form shows this text in the password field instead of a stored password. The tests check
// that no typed password is left there after a save.
const QString Placeholder = QStringLiteral("!^^^!");

// This looks up a text in the loaded language, so the expected messages follow whichever language
// is loaded.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Seeds a therapist who has a login, with both audit user columns set to "seed".
int64_t AddTherapist(const QString& first, const QString& last, const QString& userName,
                     const QString& password = QStringLiteral("password"))
{
    return Therapist(first, last)
        .Login(userName, password)
        .Set("Created_By", "seed")
        .Set("Modified_By", "seed")
        .Add();
}

// In insert mode the password is typed and its confirmation queued; in edit mode it is left.
void Fill(TestSupport::WindowDriver& driver, int n)
{
    driver.Type("FirstNameField", QStringLiteral("New"));
    driver.Type("LastNameField", QStringLiteral("Person %1").arg(n));
    driver.Type("UserNameField", QStringLiteral("newuser%1").arg(n));
    if (driver.Text("PasswordField") != Placeholder) {
        driver.Type("PasswordField", QStringLiteral("secret%1").arg(n));
        driver.AnswerInput(QStringLiteral("secret%1").arg(n));
    }
}

// This describes the therapists window to the shared record window tests: how to open it, how to
// seed and fill records, which columns an edit audits, and which tables refer to a therapist.
TestSupport::RecordWindowCase TherapistsContract()
{
    return {
        .number = Windows::Therapists,
        .open = Therapists::OpenForm_Therapists,
        .table = QStringLiteral("Therapists"),
        .prepare =
            [] {
                // Adds one salutation lookup so that SalutationCombo has an entry that names can
                // be taken from.
                TestSupport::ExecTestSQL(QStringLiteral("delete from Therapists"));
                TestSupport::Seed::Lookup("SAL", QStringLiteral("Dr.")).Add();
            },
        .seed =
            [](int n) {
                AddTherapist(QStringLiteral("First %1").arg(n), QStringLiteral("Last %1").arg(n),
                             QStringLiteral("user%1").arg(n));
            },
        .fill = Fill,
        .changeAudited =
            [](TestSupport::WindowDriver& driver) {
                driver.Type("FirstNameField", QStringLiteral("Changed"));
                driver.Type("SignatureLine2Field", QStringLiteral("Therapist"));
                // never audited; one of its own, as user names are unique
                driver.Type("UserNameField",
                            QStringLiteral("changed") + driver.Text(QStringLiteral("IDField")));
                // These are the columns the audit log is expected to name. UserName is typed but
                // left out of this list.
                return QStringList{QStringLiteral("FirstName"), QStringLiteral("SignatureLine2")};
            },
        .keepsLastRecord = true,
        .referredBy = {{QStringLiteral("TemplateTherapists"), QStringLiteral("TherapistID")},
                       {QStringLiteral("SessionTherapists"), QStringLiteral("TherapistID")}},
        .namedBy = {{QStringLiteral("SalutationCombo"), QStringLiteral("Lookups")}}};
}

class TherapistsTest : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        TestSupport::ExecTestSQL(QStringLiteral("delete from Therapists"));
    }
    // Opens the therapists window through its own open function, registered under its window
    // number.
    void Open() { OpenWindow(Therapists::OpenForm_Therapists, Windows::Therapists); }
    // Reads one column of a stored therapist as text. The ID is bound as a parameter; the column
    // name is spliced into the SQL.
    QString Stored(const QString& column, int64_t id)
    {
        return QueryTestValue(QStringLiteral("select %1 from Therapists where ID = ?").arg(column),
                              {DBLib::Value::Integer(id)});
    }
    // Counts the input prompts the fake desktop was asked to show. This tells whether a password
    // confirmation was requested.
    size_t Inputs() const { return desktop->inputs.size(); }
};

} // namespace

// Runs the shared record window tests over the contract above.
TANDREVO_RECORD_WINDOW(Therapists, TherapistsContract());

TEST_F(TherapistsTest, ChangedPasswordLogsInAndTheOldOneNoLonger)
{
    const int64_t id = AddTherapist("Anna", "Berg", "anna", "old password");
    // The salt is read before any edit, so the test can check that a password change keeps it.
    const QString salt = Stored("Salt", id);
    Open();
    auto* password = driver.Find<QLineEdit>("PasswordField");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), Placeholder);

    // A mismatch, or a confirmation box closed, stores nothing and keeps the entries.
    struct Attempt {
        const char* again;
        bool answered;
    };
    // Three failing attempts. In the first the confirmation differs. In the second the
    // confirmation repeats the blanks, which still counts as a mismatch: only the unpadded text
    // matches, as the successful save below shows. In the third the confirmation box is closed
    // without an answer.
    for (const Attempt attempt :
         {Attempt{"other", true}, Attempt{" new password ", true}, Attempt{"", false}}) {
        driver.Click("EditButton");
        driver.Type("PasswordField", QStringLiteral(" new password "));
        if (attempt.answered)
            driver.AnswerInput(QLatin1String(attempt.again));
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Boxes().back().text, Text("Therapists", "PasswordMismatch"))
            << attempt.again;
        EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
        EXPECT_EQ(password->text(), QStringLiteral(" new password "));
        // The new password still fails to log in, which shows that nothing was stored.
        EXPECT_FALSE(DBLib::Authenticate("anna", "new password"));
        // Cancel leaves edit mode, so the next attempt starts from browse mode.
        driver.Click("CancelButton");
    }

    driver.Click("EditButton");
    driver.Type("PasswordField", QStringLiteral(" new password "));
    // The confirmation without blanks matches the password as stored, which is the typed text
    // trimmed.
    driver.AnswerInput(QStringLiteral("new password"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    ASSERT_FALSE(desktop->inputs.empty());
    // The last prompt is the password confirmation: masked, and with the expected title and
    // wording.
    EXPECT_TRUE(desktop->inputs.back().masked);
    EXPECT_EQ(desktop->inputs.back().title, Text("Therapists", "ConfirmationRequest"));
    EXPECT_EQ(desktop->inputs.back().prompt, Text("Therapists", "ReenterPassword"));
    // No typed password stays in the form.
    EXPECT_EQ(password->text(), Placeholder);
    // The salt is kept across the change, and only the new password logs in.
    EXPECT_EQ(Stored("Salt", id), salt);
    EXPECT_TRUE(DBLib::Authenticate("anna", "new password"));
    EXPECT_FALSE(DBLib::Authenticate("anna", "old password"));

    // Saving again with the placeholder asks nothing and keeps the hash.
    const QString hash = Stored("PasswordHash", id);
    // Records how many prompts have been shown so far, so the next save can be checked to ask
    // nothing.
    const size_t asked = Inputs();
    driver.Click("EditButton");
    driver.Type("SignatureLine1Field", QStringLiteral("Dr. Anna Berg"));
    driver.Click("SaveButton");
    EXPECT_EQ(Inputs(), asked);
    EXPECT_EQ(Stored("PasswordHash", id), hash);
    EXPECT_EQ(Stored("SignatureLine1", id), QStringLiteral("Dr. Anna Berg"));
}

TEST_F(TherapistsTest, NewTherapistIsStoredInTheAccountForms)
{
    AddTherapist("Anna", "Berg", "anna");
    Open();
    // Edit and New begin at the first name.
    driver.Click("EditButton");
    EXPECT_EQ(driver.Window()->focusWidget(), driver.Find("FirstNameField"));
    driver.Click("CancelButton");
    driver.Click("NewButton");
    EXPECT_EQ(driver.Window()->focusWidget(), driver.Find("FirstNameField"));
    // A new record's password field is empty, not the placeholder.
    EXPECT_EQ(driver.Text("PasswordField"), QString());
    driver.Type("FirstNameField", QStringLiteral(" Carl "));
    // The apostrophe and semicolon are checked below to be stored verbatim.
    driver.Type("LastNameField", QStringLiteral("O'Neil; Cole"));
    driver.Type("UserNameField", QStringLiteral(" Carl "));
    driver.Type("PasswordField", QStringLiteral("carls pass"));
    driver.AnswerInput(QStringLiteral("carls pass"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    const int64_t id = driver.Text("IDField").toLongLong();
    EXPECT_EQ(Stored("FirstName || '|' || LastName || '|' || SalutationID || '|' || "
                     "quote(SignatureLine1) || quote(SignatureLine2) || quote(SignatureLine3) "
                     "|| '|' || Created_By",
                     id),
              QStringLiteral("Carl|O'Neil; Cole|0|''NULLNULL|tester"));
    // The user name is stored encoded, trimmed, and with its case kept.
    EXPECT_EQ(Stored("UserName", id), Crypto::Encode(QStringLiteral("Carl")));
    EXPECT_EQ(driver.Text("UserNameField"), QStringLiteral("Carl"));
    EXPECT_EQ(driver.Text("PasswordField"), Placeholder);
    EXPECT_TRUE(DBLib::Authenticate("Carl", "carls pass"));
    // Login compares the user name case-sensitively, so "carl" does not log in as "Carl".
    EXPECT_FALSE(DBLib::Authenticate("carl", "carls pass"));
}

TEST_F(TherapistsTest, MissingEntriesNameEveryMandatoryField)
{
    Open();
    // A snapshot of the whole table, taken so the test can check that the refused save changes
    // nothing.
    const QString stored = TestSupport::TableSnapshot("Therapists");
    driver.Click("NewButton");
    driver.Type("FirstNameField", QStringLiteral("Carl"));
    // Four characters are too few, so the password is listed as missing like the three empty
    // fields.
    driver.Type("PasswordField", QStringLiteral("four"));
    driver.Click("SaveButton");
    // The message lists every failing field in form order, between the two fixed texts.
    EXPECT_EQ(driver.Boxes(Text("Shared", "InvalidData")).back().text,
              Text("Shared", "MandatoryFields") + "\n\n - " + Text("Shared", "FirstName") +
                  "\n - " + Text("Shared", "LastName") + "\n - " + Text("Shared", "UserName") +
                  "\n - " + Text("Therapists", "PasswordInfo") + "\n\n" +
                  Text("Shared", "CorrectEntries"));
    EXPECT_EQ(driver.Status(0), QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
    // No confirmation is asked, because validation refuses the save first.
    EXPECT_EQ(Inputs(), 0u);
    EXPECT_EQ(TestSupport::TableSnapshot("Therapists"), stored);
}

TEST_F(TherapistsTest, DuplicateUserNameIsRefusedOnInsertAndOnEdit)
{
    AddTherapist("Anna", "Berg", "anna");
    const int64_t bert = AddTherapist("Bert", "Berg", "bert");
    Open();
    const QString stored = TestSupport::TableSnapshot("Therapists");
    const QString duplicate = Text("Therapists", "DuplicateUser");

    driver.Click("NewButton");
    driver.Type("FirstNameField", QStringLiteral("Carl"));
    driver.Type("LastNameField", QStringLiteral("Cole"));
    driver.Type("UserNameField", QStringLiteral("anna"));
    driver.Type("PasswordField", QStringLiteral("carls pass"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Boxes(Text("Shared", "InvalidData")).back().text, duplicate);
    EXPECT_EQ(driver.Status(0), QStringLiteral(" ") + Text("Shared", "DataNotSaved"));
    EXPECT_EQ(Inputs(), 0u); // refused before any confirmation
    driver.Click("CancelButton");

    // Bert (listed after Anna) takes Anna's name: refused; his own name saves.
    driver.Click("LastButton");
    ASSERT_EQ(driver.Text("IDField").toLongLong(), bert);
    driver.Click("EditButton");
    driver.Type("UserNameField", QStringLiteral("anna"));
    driver.Click("SaveButton");
    // On an edit the refusal keeps the window in edit mode, and the table stays unchanged.
    EXPECT_EQ(driver.Boxes().back().text, duplicate);
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "EditMode"));
    EXPECT_EQ(TestSupport::TableSnapshot("Therapists"), stored);
    // Bert's own user name is not counted as taken, so this save goes through.
    driver.Type("UserNameField", QStringLiteral("bert"));
    driver.Type("LastNameField", QStringLiteral("Brandt"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "BrowseMode"));
    EXPECT_EQ(Stored("LastName", bert), QStringLiteral("Brandt"));
    EXPECT_EQ(Stored("UserName", bert), Crypto::Encode(QStringLiteral("bert")));
}

TEST_F(TherapistsTest, ReferencedAndLastActiveTherapistsStay)
{
    const int64_t type = TestSupport::Seed::SessionType("Individual").Add();
    const int64_t anna = AddTherapist("Anna", "Berg", "anna");
    const int64_t bert = AddTherapist("Bert", "Berg", "bert");
    const int64_t carl = AddTherapist("Carl", "Berg", "carl");
    TestSupport::Seed::Template("Monday", type).Therapist(anna).Add();
    TestSupport::Seed::Session("2020-03-01", 600, 650, type).Therapist(bert).Add();
    // Only Carl is left active.
    TestSupport::ExecTestSQL(
        QStringLiteral("update Therapists set Is_Active = 0 where ID <> %1").arg(carl));
    Open();
    // Counts the stored therapists; the result is returned as text.
    const auto count = [] {
        return QueryTestValue(QStringLiteral("select count(*) from Therapists"));
    };

    // Referred to by a template, then by a session: the warning, no question.
    for (const char* button : {"FirstButton", "NextButton"}) {
        // Anna comes first in the list (she is named by a template), and Bert comes next (he is
        // named by a session).
        driver.Click(QLatin1String(button));
        driver.Click("DeleteButton");
        EXPECT_EQ(driver.Boxes().back().title, Text("Shared", "RIViolation")) << button;
        EXPECT_EQ(driver.Boxes().back().icon, Platform::Icon::Warning) << button;
        // No confirmation is asked before the warning.
        EXPECT_TRUE(driver.Boxes(Text("Shared", "Confirm")).empty()) << button;
    }
    EXPECT_EQ(count(), QStringLiteral("3"));

    // Carl is the only active therapist: he stays although two others remain.
    driver.Click("LastButton");
    // The queued Yes answers the delete confirmation, so the refusal that follows comes from the
    // active-therapist check.
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_EQ(driver.Boxes().back().text, Text("Therapists", "MustKeepOne"));
    EXPECT_EQ(count(), QStringLiteral("3"));
    // The refused delete leaves Carl shown.
    EXPECT_EQ(driver.Text("IDField").toLongLong(), carl);

    // With Bert active again and no references left, Carl may go.
    TestSupport::ExecTestSQL(QStringLiteral("delete from SessionTherapists; update Therapists "
                                            "set Is_Active = 1 where ID = %1")
                                 .arg(bert));
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_EQ(count(), QStringLiteral("2"));
}

// Two copies of the program each delete one of the last two active therapists: the later write
// finds, under the write lock, that the other went meanwhile, and keeps its own, so that someone
// can still log in.
TEST_F(TherapistsTest, TheLastActiveTherapistStaysWhateverASecondCopyDeletedMeanwhile)
{
    const int64_t anna = AddTherapist("Anna", "Berg", "anna");
    const int64_t bert = AddTherapist("Bert", "Cole", "bert");
    Open();
    // Which therapist is shown first depends on the list order, so the other one is worked out
    // from it.
    const int64_t shown = driver.Text("IDField").toLongLong();
    const int64_t other = shown == anna ? bert : anna;
    // The callback deletes the other therapist when the program issues its "begin immediate
    // transaction". Looked() reports whether that happened.
    const TestSupport::BeforeStatement meanwhile(
        QStringLiteral("begin immediate transaction"), [other] {
            TestSupport::ExecTestSQL(
                QStringLiteral("delete from Therapists where ID = %1").arg(other));
        });
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_TRUE(meanwhile.Looked());
    EXPECT_EQ(driver.Boxes().back().text, Text("Therapists", "MustKeepOne"));
    // Only the shown therapist remains active.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ID) from Therapists where "
                                            "Is_Active = 1")),
              QString::number(shown));
    EXPECT_EQ(driver.Text("IDField").toLongLong(), shown);
}

// A second copy of the program stores a therapist of the same user name while the new one is
// typed: the save finds it under the write lock and says the name is taken, as it does when the
// name was taken before; nothing is stored.
TEST_F(TherapistsTest, AUserNameTakenMeanwhileIsToldAsATakenName)
{
    AddTherapist("Anna", "Berg", "anna");
    Open();
    driver.Click("NewButton");
    driver.Type("FirstNameField", QStringLiteral("Carl"));
    driver.Type("LastNameField", QStringLiteral("Dahl"));
    driver.Type("UserNameField", QStringLiteral("carl"));
    driver.Type("PasswordField", QStringLiteral("secret"));
    driver.AnswerInput(QStringLiteral("secret"));
    // The callback stores another "carl" when the program's write transaction begins.
    const TestSupport::BeforeStatement meanwhile(QStringLiteral("begin immediate transaction"),
                                                 [] { AddTherapist("Carla", "Eck", "carl"); });
    // Clears the recorded boxes, so the count of one below means exactly one message for this
    // save.
    driver.ForgetBoxes();
    driver.Click("SaveButton");
    EXPECT_TRUE(meanwhile.Looked());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes().back().text, Text("Therapists", "DuplicateUser"));
    // The window stays in insert mode with the entries kept.
    EXPECT_EQ(driver.Status(1), QStringLiteral(" ") + Text("Shared", "InsertMode"));
    // The stored rows are Anna and the other copy's Carla; no second "carl" was added.
    EXPECT_EQ(QueryTestValue("select group_concat(FirstName) from Therapists order by ID"),
              QStringLiteral("Anna,Carla"));
}

TEST_F(TherapistsTest, AuditNamesTheChangedColumnsNeverTheAccount)
{
    const int64_t sal = TestSupport::Seed::Lookup("SAL", "Dr.").Add();
    const int64_t id = AddTherapist("Anna", "Berg", "anna");
    // Turns on change logging for this test.
    settings.LogChanges = 1;
    Open();
    driver.Click("EditButton");
    driver.Select("SalutationCombo", sal);
    driver.Type("LastNameField", QStringLiteral("Brandt"));
    driver.Type("SignatureLine3Field", QStringLiteral("Line three"));
    driver.Type("UserNameField", QStringLiteral("annab"));
    driver.Type("PasswordField", QStringLiteral("new password"));
    driver.AnswerInput(QStringLiteral("new password"));
    driver.Click("SaveButton");
    // The audit names the salutation, the last name and the third signature line, in that order.
    // The user name and password never appear. The old salutation is 0, and the old third line is
    // empty.
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select group_concat(C.ColumnName || ':' || L.OldContent || '>' "
                                 "|| L.NewContent, ',') from (select * from AuditLog order by "
                                 "ID) L join AuditColumns C on (L.AuditColumnID = C.ID) where "
                                 "L.DataRecordID = ?"),
                  {DBLib::Value::Integer(id)}),
              QStringLiteral("SalutationID:0>%1,LastName:Berg>Brandt,SignatureLine3:>Line three")
                  .arg(sal));
    // The list's fourth column shows the salutation's description.
    EXPECT_EQ(driver.Column(3), QStringList{QStringLiteral("Dr.")});
}

TEST_F(TherapistsTest, ListFollowsNameSortOrderIgnoringCase)
{
    AddTherapist("anna", "Zeller", "anna");
    AddTherapist("Bert", "adler", "bert");
    const struct {
        int64_t order;
        const char* firstTitle;
        const char* lastTitle;
        QStringList firstNames;
    } cases[] = {{0, " *", " **", {"anna", "Bert"}}, {1, " **", " *", {"Bert", "anna"}}};
    for (const auto& c : cases) {
        settings.NameSortOrder = c.order;
        Open();
        EXPECT_EQ(driver.Column(1), c.firstNames) << c.order;
        EXPECT_EQ(driver.Header(1), Text("Shared", "FirstName") + QLatin1String(c.firstTitle));
        EXPECT_EQ(driver.Header(2), Text("Shared", "LastName") + QLatin1String(c.lastTitle));
        EXPECT_EQ(driver.Window()->windowTitle(), Text("Therapists", "WindowCaption"));
        driver.ShowTab(1);
        // The list has a fixed geometry on the second tab.
        EXPECT_EQ(driver.Find("ListView")->geometry(), QRect(10, 20, 775, 470));
        driver.Close();
    }
}

TEST_F(TherapistsTest, SalutationsFollowTheirLookupsAndKeepTheSelection)
{
    const int64_t dr = TestSupport::Seed::Lookup("SAL", "Dr.").Add();
    // This salutation belongs to the DE language, so it is not offered while English is loaded,
    // and the combo shows one entry.
    TestSupport::Seed::Lookup("SAL", "Herr").Language("DE").Add();
    TestSupport::Seed::Therapist("Anna", "Berg").Set("SalutationID", dr).Add();
    Open();
    EXPECT_EQ(driver.Text("SalutationCombo"), QStringLiteral("Dr."));
    EXPECT_EQ(driver.Find<QComboBox>("SalutationCombo")->count(), 1);
    TestSupport::ExecTestSQL(
        QStringLiteral("update Lookups set Description = 'Prof.' where ID = %1").arg(dr));
    // LoadSalutations refills the combo and returns the number of entries. The selection follows
    // the ID and shows the new description.
    EXPECT_EQ(Therapists::LoadSalutations(), 1);
    EXPECT_EQ(driver.Text("SalutationCombo"), QStringLiteral("Prof."));

    // The signature file is only a notice; a cancelled dialog shows nothing.
    driver.Click("EditButton");
    const size_t shown = driver.Boxes().size();
    // No file answer is queued, so the dialog counts as cancelled and no box is shown.
    driver.Click("SignatureFileButton");
    EXPECT_EQ(driver.Boxes().size(), shown);
    desktop->fileAnswers.push_back(QStringLiteral("/tmp/signature.png"));
    driver.Click("SignatureFileButton");
    ASSERT_EQ(driver.Boxes().size(), shown + 1);
    EXPECT_EQ(driver.Boxes().back().text, Text("Shared", "FutureFeature"));
}

TEST_F(TherapistsTest, TextsFitInBothLanguages)
{
    const int64_t dr = TestSupport::Seed::Lookup("SAL", "Dr.").Add();
    TestSupport::Seed::Therapist("Anna", "Berg")
        .Login("anna", "password")
        .Set("SalutationID", dr)
        .Signature("Dr. Anna Berg", "Psychotherapist")
        .Add();
    Images::Load();
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QLatin1String(language);
        Languages::LoadLanguage();
        Open();
        driver.Window()->show();
        // Every label and button shows its whole text.
        for (QLabel* label : driver.All<QLabel>({}, "FormFrame")) {
            EXPECT_LE(label->sizeHint().width(), label->width())
                << language << " " << label->objectName().toStdString();
        }
        for (QPushButton* button : driver.All<QPushButton>({}, "FormFrame")) {
            // Each button needs its text width plus 8 pixels.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                << language << " " << button->objectName().toStdString();
        }
        // Screenshots of both tabs are taken only when this environment variable is set.
        if (!qEnvironmentVariable("TANDREVO_SHOTS").isEmpty()) {
            for (int tab : {0, 1}) {
                driver.ShowTab(tab);
                driver.Shot(QStringLiteral("therapists_%1_%2").arg(language).arg(tab));
            }
        }
        driver.Close();
    }
    // English is restored so that later tests see English texts.
    settings.Language = QStringLiteral("EN");
    Languages::LoadLanguage();
}

TEST_F(TherapistsTest, ClosingTellsAnOpenTemplatePicker)
{
    AddTherapist("Anna", "Berg", "anna");
    int told = 0;
    // Leftover events are handled before the route is set, so they are not counted.
    QCoreApplication::processEvents(); // nothing left over from an earlier test
    // The route counts each person-form-closed event routed to the template picker.
    EventLoop::SetRoutes(
        {{EventLoop::EventPersonFormClosed, Windows::TemplatePicker, [&] { ++told; }}});
    Open();
    driver.Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0); // no picker open

    QWidget picker;
    // A plain widget is registered under the picker's number, so the window finds a picker open.
    Windows::Register(Windows::TemplatePicker, &picker);
    Open();
    // Names are tidied on leaving their fields while PropercaseStrings is on.
    settings.PropercaseStrings = 1;
    driver.Click("EditButton");
    driver.Type("LastNameField", QStringLiteral("van berg"));
    driver.Type("SignatureLine1Field", QStringLiteral("dr. anna"));
    for (const char* field : {"LastNameField", "SignatureLine1Field"}) {
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(driver.Find(QLatin1String(field)), &leave);
    }
    EXPECT_EQ(driver.Text("LastNameField"), Lib::ProperCase(QStringLiteral("van berg")));
    // The signature line is not tidied.
    EXPECT_EQ(driver.Text("SignatureLine1Field"), QStringLiteral("dr. anna"));
    // The edit's entries are let go when the close asks about them.
    driver.Answer(Platform::Answer::Discard);
    driver.Close();
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    // The picker is unregistered so that later tests find none open.
    Windows::Unregister(Windows::TemplatePicker);
}
