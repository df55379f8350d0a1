/*
 * Table-driven checks of Lib's free text, phone and date helpers, each case pairing an input with
 * the exact output expected. The helpers read no program settings, so plain TEST is used without
 * the program fixture.
 */
#include "foundation/lib.h"
#include "support/fixtures.h"

#include <limits>

namespace {

// The characters treated as blanks by the trim cases: space, tab, carriage return and line feed.
const QString Blanks = QStringLiteral(" \t\r\n");

TEST(Texts, TrimAndRemove)
{
    struct Case {
        QString text, set, left, right, both, removed;
    };
    // The second field is a set of single characters, not a substring. "x" trims only lower-case
    // x, so "xxAbcXx" keeps its inner X. An empty set leaves the text unchanged, and an all-blank
    // text trims to empty.
    const std::vector<Case> cases = {
        {"\r\n Line 1\nLine 2 \t\r\n", Blanks, "Line 1\nLine 2 \t\r\n", "\r\n Line 1\nLine 2",
         "Line 1\nLine 2", "Line1Line2"},
        {"  \t ", Blanks, "", "", "", ""},
        {"Acme Health  Inc", Blanks, "Acme Health  Inc", "Acme Health  Inc", "Acme Health  Inc",
         "AcmeHealthInc"},
        {"xxAbcXx", "x", "AbcXx", "xxAbcX", "AbcX", "AbcX"},
        {"abc", "", "abc", "abc", "abc", "abc"},
        {"", "ab", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lib::LTrimChars(c.text, c.set), c.left) << c.text;
        EXPECT_EQ(Lib::RTrimChars(c.text, c.set), c.right) << c.text;
        EXPECT_EQ(Lib::TrimChars(c.text, c.set), c.both) << c.text;
        EXPECT_EQ(Lib::RemoveChars(c.text, c.set), c.removed) << c.text;
    }
}

TEST(Texts, Digits)
{
    EXPECT_EQ(Lib::DigitsOnly("(416) 555-1234"), "4165551234");
    EXPECT_EQ(Lib::DigitsOnly("abc"), "");
    EXPECT_FALSE(Lib::IsAllDigits(""));
    EXPECT_TRUE(Lib::IsAllDigits("0123"));
    EXPECT_FALSE(Lib::IsAllDigits("12 3"));
    EXPECT_FALSE(Lib::IsAllDigits("١٢")); // only 0 to 9 count
    // Only the digits are read, so a minus sign is dropped and -12 gives 12. Empty text gives 0,
    // and a run too long for int64_t stops at its maximum instead of wrapping.
    EXPECT_EQ(Lib::ValDigits("(416) 555-1234"), 4165551234);
    EXPECT_EQ(Lib::ValDigits(""), 0);
    EXPECT_EQ(Lib::ValDigits("-12"), 12);
    EXPECT_EQ(Lib::ValDigits("99999999999999999999999"), std::numeric_limits<int64_t>::max());
}

TEST(Texts, ProperCase)
{
    // A letter is capitalised after any non-letter, so "3rd" becomes "3Rd". The Mc/Mac rule
    // capitalises the next letter only when the input is lower case, so "MACDONALD" gives
    // "Macdonald". The rule is applied even to "mack".
    const std::vector<std::pair<QString, QString>> cases = {
        {"john smith", "John Smith"},
        {"JOHN SMITH", "John Smith"},
        {"o'brien-jones", "O'Brien-Jones"},
        {"mcdonald", "McDonald"},
        {"macdonald", "MacDonald"},
        {"MACDONALD", "Macdonald"},
        {"mack", "MacK"},
        {"3rd street", "3Rd Street"},
        {"smith,john", "Smith,John"},
        {"émile zola", "Émile Zola"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Lib::ProperCase(text), expected) << text;
}

TEST(Texts, IIf)
{
    EXPECT_EQ(Lib::IIfStr(true, "Client", "Patient"), "Client");
    EXPECT_EQ(Lib::IIfStr(false, "Client", "Patient"), "Patient");
    EXPECT_EQ(Lib::IIfInt(true, 1, 2), 1);
    EXPECT_EQ(Lib::IIfInt(false, 1, 2), 2);
}

struct Entry {
    int64_t ID;
    QString Text;
};

TEST(Texts, ListTextByID)
{
    // ID 3 occurs twice, and the first entry in list order wins. An ID not found, or an empty
    // list, gives an empty string.
    const std::vector<Entry> list = {{3, "Three"}, {7, "Seven"}, {3, "Other"}};
    EXPECT_EQ(Lib::GetListTextByID(list, 3), "Three");
    EXPECT_EQ(Lib::GetListTextByID(list, 7), "Seven");
    EXPECT_EQ(Lib::GetListTextByID(list, 4), "");
    EXPECT_EQ(Lib::GetListTextByID(std::vector<Entry>{}, 0), "");
}

TEST(Phone, Layouts)
{
    // Seven digits become NNN-NNNN. Ten digits get the area code in parentheses, and eleven digits
    // with a leading 1 get "1 " in front. Any other digit count, and any text starting with a plus
    // after blanks, comes back untouched, blanks included.
    const std::vector<std::pair<QString, QString>> cases = {
        {"5551234", "555-1234"},
        {"555 1234", "555-1234"},
        {"4165551234", "(416) 555-1234"},
        {"416.555.1234", "(416) 555-1234"},
        {"18005551234", "1 (800) 555-1234"},
        {"1-800-555-1234", "1 (800) 555-1234"},
        {"555 12345", "555 12345"}, // 8 digits: unchanged
        {"ext. 12", "ext. 12"},
        {"", ""},
        {"+49 30 1234567", "+49 30 1234567"}, // international numbers stay as written
        {"+1 416 555 1234", "+1 416 555 1234"},
        {" +44 20 7946 0958", " +44 20 7946 0958"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Lib::FormatPhoneNumber(text), expected) << text;
}

TEST(Dates, Validity)
{
    // Only yyyy-MM-dd with exactly ten characters and digits in every field passes. Leap years
    // follow the Gregorian rule: 2000 and 0000 are leap years, 1900 is not. Month 0, day 0, or a
    // day beyond the month's length fails.
    const std::vector<std::pair<QString, bool>> cases = {
        {"2019-09-06", true},  {"2020-02-29", true},  {"2019-02-29", false}, {"2000-02-29", true},
        {"1900-02-29", false}, {"2019-04-31", false}, {"2019-04-30", true},  {"2019-4-30", false},
        {"2019/04/30", false}, {"2019-00-10", false}, {"2019-13-01", false}, {"2019-12-00", false},
        {"2019-12-31", true},  {"abcd-02-29", false}, {"2019-1x-05", false}, {"2019-01-0x", false},
        {"201 -01-05", false}, {"2019- 1-05", false}, {"", false},           {"2019-01-011", false},
        {"0000-02-29", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(Lib::IsValidDate(text), valid) << text;
}

TEST(Dates, YearsBetween)
{
    struct Case {
        QString from, to;
        int64_t years;
    };
    // Only whole anniversaries count, so one day short of 10 May gives 19. From 29 February, the
    // anniversary in a common year falls on 1 March, so 2001-02-28 still gives 0. A later first
    // date, or a text not ten characters long, gives 0 rather than a negative.
    const std::vector<Case> cases = {
        {"2000-05-10", "2020-05-09", 19},
        {"2000-05-10", "2020-05-10", 20},
        {"2000-02-29", "2001-02-28", 0},
        {"2000-02-29", "2001-03-01", 1},
        {"1990-01-01", "2020-01-01", 30},
        {"1985-12-31", "2019-12-30", 33},
        {"1985-12-31", "2019-12-31", 34},
        {"2020-05-10", "2000-05-10", 0}, // later date first
        {"2020-05-10", "2020-05-10", 0},
        {"2020-5-10", "2021-05-10", 0}, // not 10 characters
        {"2020-05-10", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lib::YearsBetween(c.from, c.to), c.years) << c.from << " " << c.to;

    // Every birthday of a century of birth dates gives the full age on the day, one less the
    // day before.
    for (int year = 1920; year < 2020; year += 7) {
        for (int month = 1; month <= 12; ++month) {
            // February births use the 28th, so addYears never has to move a 29 February and the
            // expected birthday is unambiguous.
            const QDate birth(year, month, month == 2 ? 28 : 15);
            for (const int age : {1, 18, 20, 65}) {
                const QDate birthday = birth.addYears(age);
                const QString from = birth.toString("yyyy-MM-dd");
                EXPECT_EQ(Lib::YearsBetween(from, birthday.toString("yyyy-MM-dd")), age) << from;
                // The day before the birthday must give one year fewer, pinning the boundary from
                // both sides.
                EXPECT_EQ(Lib::YearsBetween(from, birthday.addDays(-1).toString("yyyy-MM-dd")),
                          age - 1)
                    << from;
            }
        }
    }
}

} // namespace
