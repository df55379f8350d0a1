/*
 * Tests Languages::Language, which returns the text for a group and key in the language chosen by
 * settings.Language and loaded by LoadLanguage. Group and key match without regard to case, and
 * keys that begin other keys are still found. A missing text gives the NotFound marker plus one
 * Language Error box per call, which the fixture's desktop records. FindInAnyGroup searches every
 * group of the current language and returns nullopt, with no box, when nothing holds the key.
 * LanguageError builds the box text and leaves out blank parts.
 */
#include "foundation/languages.h"
#include "resources/texts.h"
#include "support/fixtures.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

namespace {

// The exact text Language returns for any lookup that finds nothing.
const QString NotFound = "##### String not found! #####";

class Lookup : public TestSupport::ProgramTest {
protected:
    void UseLanguage(const QString& code)
    {
        settings.Language = code;
        ASSERT_TRUE(Languages::LoadLanguage());
    }

    // Every (group, key) of the English table, as written there.
    static std::vector<std::pair<QString, QString>> AllKeys()
    {
        std::vector<std::pair<QString, QString>> keys;
        QString group;
        // The table ends at an _END_ row; each _GROUP_ row names the group of the rows after it
        // and is not itself a key.
        for (const TextPair* p = TextsEN; QString(p->first) != "_END_"; ++p) {
            if (QString(p->first) == "_GROUP_")
                group = p->second;
            else
                keys.emplace_back(group, p->first);
        }
        return keys;
    }
};

TEST_F(Lookup, MatchesGroupAndKeyWithoutRegardToCase)
{
    for (const auto& [group, key] :
         std::vector<std::pair<QString, QString>>{{"Shared", "NoRecords"},
                                                  {"shared", "norecords"},
                                                  {"SHARED", "NORECORDS"},
                                                  {"sHaReD", "nOrEcOrDs"}}) {
        EXPECT_EQ(Languages::Language(group, key), "No records found.") << group << key;
    }
    // Every kind of string view a caller may pass is upper-cased alike.
    EXPECT_EQ(Languages::Language(QStringLiteral("shared"), QLatin1StringView("norecords")),
              "No records found.");
    EXPECT_EQ(Languages::Language(u"sHARED", QUtf8StringView("noRECORDS")), "No records found.");
    // Text beyond ASCII takes the full case mapping: the long s upper-cases to S.
    EXPECT_EQ(Languages::Language(QString::fromUtf8("\u017Fhared"), "NoRecords"),
              "No records found.");
    // A caller's spelling may differ in case from the table's (Clientnaming, Firstname).
    EXPECT_EQ(Languages::Language("Settings", "ClientNaming"), "Use client naming");
    EXPECT_EQ(Languages::Language("Shared", "FirstName"), "First name");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(Lookup, KeysThatArePrefixesOfOneAnotherAreAllFound)
{
    // Each key here begins another key of the group, for example Client, Client(s), ClientID and
    // Clients, and each must still give its own text.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Client", "Client"},          {"Client(s)", "Client(s)"},
        {"ClientID", "Client ID"},     {"Clients", "Clients"},
        {"Patient", "Patient"},        {"Patient(s)", "Patient(s)"},
        {"PatientID", "Patient ID"},   {"Patients", "Patients"},
        {"Province", "Prov./State"},   {"Province2", "Province (2 characters)"},
        {"ProvinceAbbr", "Prov./St."},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(Languages::Language("Shared", key), text) << key;
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(Lookup, MissingTextsGiveTheMarkerAndOneBoxEach)
{
    struct Case {
        QString group, key, shown;
    };
    // The captured name is group and key upper-cased and joined by a dash, for example Shared and
    // ClientA show SHARED - CLIENTA; an empty key or group simply leaves its side blank.
    const std::vector<Case> cases = {
        {"Shared", "NoSuchKey", "SHARED - NOSUCHKEY"},
        {"Shared", "ZZZ", "SHARED - ZZZ"},             // no key of the group begins with Z
        {"Shared", "", "SHARED - "},                   // empty key
        {"Shared", "ClientA", "SHARED - CLIENTA"},     // sorts between Client(s) and ClientID
        {"Shared", "Yesterday", "SHARED - YESTERDAY"}, // after the last key with its letter
        {"Shared", "Ärger", "SHARED - ÄRGER"},         // inside the index, no such key
        {"Shared", QString(QChar(0x0100)) + "BC", "SHARED - " + QString(QChar(0x0100)) + "BC"},
        {"Shared", QString(QChar(0x4E2D)), "SHARED - " + QString(QChar(0x4E2D))},
        {"NoSuchGroup", "NoRecords", "NOSUCHGROUP - NORECORDS"},
        {"", "NoRecords", " - NORECORDS"},
    };
    // The box text is the not-found message, then two CRLF CRLF separators before Module, then
    // Procedure, and a Line number of at least 1.
    const QRegularExpression box(
        "^String Not found: (.*)\r\n\r\n\r\n\r\nModule: Languages\r\n\r\nProcedure: Language"
        "\r\n\r\nLine: [1-9][0-9]*$");
    for (const Case& c : cases) {
        // Cleared per case so the count covers this lookup alone.
        desktop->boxes.clear();
        EXPECT_EQ(Languages::Language(c.group, c.key), NotFound) << c.shown;
        ASSERT_EQ(desktop->boxes.size(), 1u) << c.shown;
        EXPECT_EQ(desktop->boxes[0].title, "Language Error");
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
        const auto match = box.match(desktop->boxes[0].text);
        ASSERT_TRUE(match.hasMatch()) << desktop->boxes[0].text;
        EXPECT_EQ(match.captured(1), c.shown);

        // The failure leaves nothing behind: the next lookup is found and shows no box.
        EXPECT_EQ(Languages::Language("Main", "Session"), "Session");
        EXPECT_EQ(Languages::Language("Shared", "Yes"), "Yes");
        EXPECT_EQ(desktop->boxes.size(), 1u);
    }
}

TEST_F(Lookup, EveryFailedCallShowsItsOwnBox)
{
    // A repeated miss is not remembered: the same missing key shows a second box.
    Languages::Language("Shared", "Missing");
    Languages::Language("Shared", "Missing");
    EXPECT_EQ(desktop->boxes.size(), 2u);
}

TEST_F(Lookup, GroupSwitchesFindTheRightGroup)
{
    // The same key in several groups gives each group's own text, in any order of calls.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Languages::Language("Providers", "WindowCaption"), "Healthcare Providers");
        EXPECT_EQ(Languages::Language("Phrases", "WindowCaption"), "Phrases");
        EXPECT_EQ(Languages::Language("Phrases", "WindowCaption"), "Phrases");
        EXPECT_EQ(Languages::Language("About", "WindowCaption"), "About");
        EXPECT_EQ(Languages::Language("Therapists", "WindowCaption"), "Therapists");
        // A missing group between found lookups must not disturb the next one: Therapists is found
        // again right after.
        EXPECT_EQ(Languages::Language("Nowhere", "WindowCaption"), NotFound);
        EXPECT_EQ(Languages::Language("Therapists", "WindowCaption"), "Therapists");
    }
    // One box per round, from the Nowhere lookup.
    EXPECT_EQ(desktop->boxes.size(), 2u);
}

// A key that names one thing program-wide is found in whichever group holds it, in the
// current language, without regard to case, and its absence shows no box.
TEST_F(Lookup, AKeyOfAnyGroupIsFoundWhereverItIs)
{
    struct Case {
        const char* key;
        const char* english;
        const char* german;
    };
    // Keys are given in upper, lower and mixed case against the table's spelling; the German texts
    // are compared byte for byte, a trailing blank included.
    const std::vector<Case> cases = {
        {"InfoAuditLog", "Audit log for tables/columns specified in AuditColumns table",
         "Audit-Logdatei für Daten-Tabellen & Felder"},
        {"infosessions", "Session data", "Sitzungsdaten"},               // the main window's group
        {"INFOTHERAPISTS", "Therapist data", "Therapeuten Stammdaten "}, // the last group
        {"InfoTempInvoiceHeaders", "Temporary invoice headers", "Temporäre Rechnungskopf-Daten"},
    };
    for (const char* language : {"EN", "DE"}) {
        UseLanguage(language);
        // A group looked up before does not narrow the search.
        EXPECT_FALSE(Languages::Language("Shared", "Yes").isEmpty());
        for (const Case& c : cases)
            EXPECT_EQ(Languages::FindInAnyGroup(c.key),
                      QString::fromUtf8(QString(language) == "DE" ? c.german : c.english))
                << language << " " << c.key;
        // An unknown key, an empty key and the bare prefix Info all give nullopt.
        for (const QString& missing : {QString("InfoNoSuchTable"), QString(), QString("Info")})
            EXPECT_EQ(Languages::FindInAnyGroup(missing), std::nullopt) << missing;
        // The group the last lookup used is still the one the next lookup finds first.
        EXPECT_EQ(Languages::Language("Shared", "ID"), "ID");
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(Lookup, OnlyAnExactDESelectsGerman)
{
    // Only the exact two letters DE load German: lower or mixed case, another code, an empty code
    // or a trailing blank all give English.
    const std::vector<std::pair<QString, QString>> cases = {
        {"DE", "Warnung"}, {"EN", "Warning"}, {"de", "Warning"},  {"De", "Warning"},
        {"FR", "Warning"}, {"", "Warning"},   {"DE ", "Warning"},
    };
    for (const auto& [code, text] : cases) {
        UseLanguage(code);
        EXPECT_EQ(Languages::Language("Shared", "Warning"), text) << code;
    }
}

TEST_F(Lookup, SwitchingToGermanAndBackRestoresEveryText)
{
    // Every English text is read first, to be compared after the round trip through German.
    const auto keys = AllKeys();
    std::vector<QString> before;
    for (const auto& [group, key] : keys)
        before.push_back(Languages::Language(group, key));

    UseLanguage("DE");
    int differing = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QString german = Languages::Language(keys[i].first, keys[i].second);
        EXPECT_NE(german, NotFound) << keys[i].first << "/" << keys[i].second;
        // Counts the texts that change; more than half must differ: with 401 keys, 401 / 2 is 200,
        // so at least 201.
        differing += german != before[i];
    }
    EXPECT_GT(differing, int(keys.size()) / 2);

    UseLanguage("EN");
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Languages::Language(keys[i].first, keys[i].second), before[i]);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(Lookup, TheDuplicateKeyShowsItsSmallerText)
{
    EXPECT_EQ(Languages::Language("SessionReport", "DateFrom"), "From: ");
    UseLanguage("DE");
    EXPECT_EQ(Languages::Language("SessionReport", "DateFrom"), "Sitzungsdatum von ");
    // Its neighbours in the sorted run are unaffected.
    EXPECT_EQ(Languages::Language("SessionReport", "DateTo"), "Sitzungsdatum bis");
    EXPECT_EQ(Languages::Language("SessionReport", "DateUntil"), " bis: ");
}

TEST_F(Lookup, TextsKeepTheirBlanks)
{
    // Leading and trailing blanks come back unchanged; nothing is trimmed.
    EXPECT_EQ(Languages::Language("Shared", "AuditView"), "   Audit view  ");
    EXPECT_EQ(Languages::Language("Shared", "FormView"), "   Form view   ");
    EXPECT_EQ(Languages::Language("Shared", "NotFound"), " not found.");
    UseLanguage("DE");
    EXPECT_EQ(Languages::Language("Shared", "AuditView"), "   Audit-Ansicht   ");
}

TEST_F(Lookup, ErrorBoxLeavesOutBlankParts)
{
    struct Case {
        QString module, procedure;
        int64_t line;
        QString text;
    };
    const QString sep = "\r\n\r\n";
    // Blank means empty or only spaces, and a line of zero or less counts as none. Trace of the
    // second case: the module is two spaces and the line is 0, so only Procedure: P follows the
    // message and its two separators. With every part blank, one separator is left after the
    // message.
    const std::vector<Case> cases = {
        {"M", "P", 7, "Msg" + sep + sep + "Module: M" + sep + "Procedure: P" + sep + "Line: 7"},
        {"  ", "P", 0, "Msg" + sep + sep + "Procedure: P"},
        {"M", " ", -3, "Msg" + sep + sep + "Module: M"},
        {"", "", 0, "Msg" + sep},
    };
    for (const Case& c : cases) {
        desktop->boxes.clear();
        // LanguageError returns 0 and shows a single OK box titled Language Error.
        EXPECT_EQ(Languages::LanguageError("Msg", c.module, c.procedure, c.line), 0);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, "Language Error");
        EXPECT_EQ(desktop->boxes[0].text, c.text);
        EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::Ok);
    }
}

} // namespace
