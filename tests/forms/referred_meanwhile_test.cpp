// A second copy of the program saves a record that uses the one whose delete's question stands
// (slipped in here as the delete begins its write): each window that checks references deletes
// nothing and tells, under a plain title, in English and German, what now uses the record.

#include "forms/form_clients.h"
#include "forms/form_lookups.h"
#include "forms/form_providers.h"
#include "forms/form_therapists.h"
#include "foundation/languages.h"
#include "foundation/settings.h"
#include "foundation/ui/windows.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace TestSupport;

// The English text of the second box; %1 takes the case's English description of what now uses the
// record.
const char* const English =
    "This record has not been deleted: while the question was open, something that uses it was "
    "saved elsewhere (by someone else, or by a second copy of this program running at the same "
    "time, at another workstation perhaps). It is now used by %1.\n\nBoth stay as they are.";
// The German counterpart of English, with the same %1 placeholder.
const char* const German =
    "Dieser Datensatz wurde nicht gelöscht: während die Frage offen war, wurde anderweitig "
    "etwas gespeichert, das ihn verwendet (von jemand anderem oder von einer zweiten, "
    "gleichzeitig laufenden Kopie dieses Programms, etwa an einem anderen Arbeitsplatz). Jetzt "
    "verwendet ihn %1.\n\nBeides bleibt, wie es ist.";

// One window under test: how to open it and its number, the table holding its record, how that
// record is seeded and later used, and the expected descriptions in each language.
struct Case {
    const char* window;
    std::function<void()> open;
    int number;
    const char* table;
    // The record deleted, the first the window shows; the session type is there for the use.
    std::function<int64_t(int64_t sessionType)> seed;
    // What the second copy saves meanwhile.
    std::function<void(int64_t id, int64_t sessionType)> use;
    // Substituted for %1 in English; german is substituted in German.
    const char* english;
    const char* german;
};

const Case Cases[] = {
    {"Clients", Clients::OpenForm_Clients, Windows::Clients, "Clients",
     [](int64_t) { return Seed::Client("Otto", "Lenz").Add(); },
     [](int64_t id, int64_t type) { Seed::Session("2026-12-08", 600, 650, type).Client(id).Add(); },
     "a session of 2026-12-08", "eine Sitzung vom 2026-12-08"},
    {"Therapists", Therapists::OpenForm_Therapists, Windows::Therapists, "Therapists",
     [](int64_t) {
         // Clears therapists so that only the two seeded here exist. The test then asserts that
         // the window shows Adam's record first.
         ExecTestSQL("delete from Therapists");
         Seed::Therapist("Zora", "Zell").Add(); // someone can still log in
         return Seed::Therapist("Adam", "Berg").Add();
     },
     [](int64_t id, int64_t type) {
         Seed::Template("Weekly group", type).Description("Mondays").Therapist(id).Add();
     },
     "the template \"Weekly group\"", "die Vorlage „Weekly group“"},
    {"Providers", Providers::OpenForm_Providers, Windows::Providers, "Providers",
     [](int64_t) { return Seed::Provider("Acme Health").Add(); },
     [](int64_t id, int64_t) { Seed::Client("Carl", "Dahl").BillTo(id).Add(); },
     "the patient Carl Dahl", "der Patient Carl Dahl"},
    {"Lookups", [] { Lookups::OpenForm_LookupType(QStringLiteral("PHC")); }, Windows::Lookups,
     "Lookups",
     [](int64_t) {
         // Removes existing PHC lookups so the seeded one is the record the window shows.
         ExecTestSQL("delete from Lookups where LookupTypeID in (select ID from LookupTypes "
                     "where LookupType = 'PHC')");
         // The window lists the lookups of the interface's language.
         const bool german = Settings::Current().Language == QLatin1String("DE");
         return Seed::Lookup("PHC", "Letters").Language(german ? "DE" : "EN").Add();
     },
     [](int64_t id, int64_t) { Seed::Phrase(id, "Greeting", "Dear @@,").Add(); },
     "the phrase \"Greeting\"", "die Phrase „Greeting“"},
};

// Parameterised by an index into Cases and a language code, "EN" or "DE".
class ReferredMeanwhile : public RecordWindowTest,
                          public ::testing::WithParamInterface<std::tuple<size_t, const char*>> {};

TEST_P(ReferredMeanwhile, TheDeleteNamesWhatNowUsesTheRecord)
{
    const Case& c = Cases[std::get<0>(GetParam())];
    const bool german = std::string(std::get<1>(GetParam())) == "DE";
    // The language is set and loaded before anything opens, so both the boxes and the expectations
    // use its texts.
    settings.Language = std::get<1>(GetParam());
    Languages::LoadLanguage();
    // Seeded first because both the seed and the use of some cases take the session type.
    const int64_t type = Seed::SessionType("Individual").Add();
    const int64_t id = c.seed(type);
    OpenWindow(c.open, c.number);
    ASSERT_EQ(driver.Text("IDField"), QString::number(id));
    const QString row =
        QStringLiteral("select count(*) from %1 where ID = %2").arg(QLatin1String(c.table)).arg(id);

    // The hook runs the case's use just before the statement "begin immediate transaction"
    // executes. The referring row is therefore saved after the question is answered but before the
    // delete's write starts. Looked then confirms that the hook fired.
    const BeforeStatement meanwhile(QStringLiteral("begin immediate transaction"),
                                    [&c, id, type] { c.use(id, type); });
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_TRUE(meanwhile.Looked());
    const auto boxes = driver.Boxes();
    // Exactly two boxes: the ConfirmDelete question, then the warning that explains why nothing
    // was deleted.
    ASSERT_EQ(boxes.size(), 2u); // the question, then why nothing was deleted
    EXPECT_EQ(boxes[0].text, Languages::Language("Shared", "ConfirmDelete"));
    EXPECT_EQ(boxes[1].title, german ? "Datensatz inzwischen verwendet" : "Record now in use");
    EXPECT_EQ(boxes[1].text, QString::fromUtf8(german ? German : English)
                                 .arg(QString::fromUtf8(german ? c.german : c.english)));
    EXPECT_EQ(boxes[1].icon, Platform::Icon::Warning);
    // The record's row still exists, and the form keeps showing it.
    EXPECT_EQ(QueryTestValue(row), "1");
    EXPECT_EQ(driver.Text("IDField"), QString::number(id));
}

// Four cases times two languages gives eight tests, each named by window and language, for example
// ClientsDE.
INSTANTIATE_TEST_SUITE_P(Windows, ReferredMeanwhile,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(Cases)),
                                            ::testing::Values("EN", "DE")),
                         [](const auto& info) {
                             return std::string(Cases[std::get<0>(info.param)].window) +
                                    std::get<1>(info.param);
                         });

} // namespace
