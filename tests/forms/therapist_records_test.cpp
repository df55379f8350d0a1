// The therapists' account rules without a window, over a database made by the program's own
// creation code.

#include "forms/therapist_records.h"
#include "foundation/database.h"
#include "foundation/lib.h"
#include "support/database.h"
#include "support/seed.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::Seed::Therapist;
using Therapists::Verdict;

// Each test starts with exactly two therapists, Anna and Bert, each with a login. The table is
// emptied first, so their IDs and user names are the only ones stored.
class TherapistRecords : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        TestSupport::ExecTestSQL(QStringLiteral("delete from Therapists"));
        anna = Therapist("Anna", "Berg").Login("anna", "secret1").Add();
        bert = Therapist("Bert", "Adler").Login("bert", "secret2").Add();
    }
    // These hold the IDs returned by Add. The value 0 is also what ValidEntries is given for a
    // therapist not stored yet.
    int64_t anna = 0;
    int64_t bert = 0;
};

TEST_F(TherapistRecords, EntriesAreCheckedUserNameFirst)
{
    // Each case gives the four entries in the order first name, last name, user name, password,
    // together with the verdict expected.
    struct Case {
        const char* what;
        Therapists::Entries entries;
        bool editAnna; // else a new therapist
        Verdict verdict;
    };
    // The form shows this text in place of a stored password. On an edit it means the password is
    // left as it is.
    const QString ph = Therapists::PasswordPlaceholder;
    const Case cases[] = {
        {"new, valid", {"Carl", "Cole", "carl", "abcde"}, false, Verdict::Valid},
        {"new, taken name", {"Carl", "Cole", "anna", "abcde"}, false, Verdict::DuplicateUser},
        {"new, taken name with blanks",
         {"Carl", "Cole", " anna ", "abcde"},
         false,
         Verdict::DuplicateUser},
        {"new, name differs in case", {"Carl", "Cole", "Anna", "abcde"}, false, Verdict::Valid},
        {"the duplicate is told before missing entries",
         {"", "", "bert", ""},
         false,
         Verdict::DuplicateUser},
        {"edit keeps its own name", {"Anna", "Berg", "anna", ph}, true, Verdict::Valid},
        {"edit takes another's name", {"Anna", "Berg", "bert", ph}, true, Verdict::DuplicateUser},
        {"password of four", {"Carl", "Cole", "carl", "abcd"}, false, Verdict::MissingEntries},
        {"password of four within blanks",
         {"Carl", "Cole", "carl", "  abcd  "},
         false,
         Verdict::MissingEntries},
        {"placeholder on insert is a password",
         {"Carl", "Cole", "carl", ph},
         false,
         Verdict::Valid},
        {"blank first name", {"  ", "Cole", "carl", "abcde"}, false, Verdict::MissingEntries},
        {"blank last name", {"Carl", "", "carl", "abcde"}, false, Verdict::MissingEntries},
        {"blank user name", {"Carl", "Cole", " ", "abcde"}, false, Verdict::MissingEntries},
    };
    // An edit is checked against Anna's own ID, so her own user name is not counted as taken; 0
    // stands for a new record. Taken together, the cases show that the user name is trimmed but
    // compared case-sensitively. A taken name is reported before missing entries. The password
    // needs five characters after trimming: "  abcd  " counts as four and is refused.
    for (const Case& c : cases)
        EXPECT_EQ(Therapists::ValidEntries(c.entries, c.editAnna ? anna : 0), c.verdict) << c.what;
}

TEST_F(TherapistRecords, NewPasswordsTakeANewSaltChangedOnesKeepTheirs)
{
    const struct {
        const char* typed;
        bool inserting;
        bool changed;
    } cases[] = {{"!^^^!", false, false},
                 {" !^^^! ", false, false},
                 {"!^^^!", true, true},
                 {"new one", false, true},
                 {"new one", true, true}};
    // The placeholder, even padded with blanks, means "unchanged" only on an edit. On an insert it
    // is taken as a typed password.
    for (const auto& c : cases)
        EXPECT_EQ(Therapists::PasswordChanged(QLatin1String(c.typed), c.inserting), c.changed)
            << c.typed << " " << c.inserting;

    // An edit keeps the stored salt and hashes the trimmed password with it.
    TherapistRecord stored;
    stored.Salt = QStringLiteral("kept=salt");
    Therapists::SetPassword(stored, QStringLiteral("  changed  "), false);
    EXPECT_EQ(stored.Salt, QStringLiteral("kept=salt"));
    EXPECT_EQ(stored.PasswordHash, Lib::HashPassword(QStringLiteral("changed"), stored.Salt));

    // Two inserts of the same password get salts that are not empty and differ from each other, so
    // equal passwords give different hashes.
    TherapistRecord fresh;
    Therapists::SetPassword(fresh, QStringLiteral("first"), true);
    TherapistRecord other;
    Therapists::SetPassword(other, QStringLiteral("first"), true);
    EXPECT_FALSE(fresh.Salt.isEmpty());
    EXPECT_NE(fresh.Salt, other.Salt);
    EXPECT_EQ(fresh.PasswordHash, Lib::HashPassword(QStringLiteral("first"), fresh.Salt));
}

TEST_F(TherapistRecords, ReferencesAndTheLastActiveTherapistKeepATherapist)
{
    const int64_t type = TestSupport::Seed::SessionType("Individual").Add();
    // Carl is referred to by a template and Dora by a session. Anna is referred to by neither.
    const int64_t carl = Therapist("Carl", "Cole").Add();
    const int64_t dora = Therapist("Dora", "Dahl").Add();
    TestSupport::Seed::Template("Monday", type).Therapist(carl).Add();
    TestSupport::Seed::Session("2020-03-01", 600, 650, type).Therapist(dora).Add();
    OpenDatabase();
    const int64_t db = DBLib::MainConnection;
    EXPECT_EQ(Therapists::ReferredTo(db, anna), false);
    EXPECT_EQ(Therapists::ReferredTo(db, carl), true);
    EXPECT_EQ(Therapists::ReferredTo(db, dora), true);

    // Only Anna stays active: she is the last who can log in.
    TestSupport::ExecTestSQL(
        QStringLiteral("update Therapists set Is_Active = 0 where ID <> %1").arg(anna));
    // AnotherActiveTherapist(db, id) asks whether an active therapist other than id exists. For
    // Anna none is left; for Bert, Anna counts.
    EXPECT_FALSE(Therapists::AnotherActiveTherapist(db, anna));
    EXPECT_TRUE(Therapists::AnotherActiveTherapist(db, bert));

    // These records are built in memory only. KeepsAnActiveTherapist compares the stored state
    // (first argument) with the state to be saved (second argument).
    TherapistRecord active;
    active.ID = anna;
    active.Is_Active = 1;
    TherapistRecord deactivated = active;
    deactivated.Is_Active = 0;
    TherapistRecord inactive = deactivated;
    inactive.ID = bert;
    // Deactivating Anna, the last active therapist, is refused. Saving her as active, or saving an
    // already inactive Bert unchanged, passes.
    EXPECT_FALSE(Therapists::KeepsAnActiveTherapist(db, active, deactivated));
    EXPECT_TRUE(Therapists::KeepsAnActiveTherapist(db, active, active));
    EXPECT_TRUE(Therapists::KeepsAnActiveTherapist(db, inactive, inactive));

    TestSupport::ExecTestSQL(
        QStringLiteral("update Therapists set Is_Active = 1 where ID = %1").arg(bert));
    // Once Bert is active again, Anna may be deactivated.
    EXPECT_TRUE(Therapists::AnotherActiveTherapist(db, anna));
    EXPECT_TRUE(Therapists::KeepsAnActiveTherapist(db, active, deactivated));
}

} // namespace
