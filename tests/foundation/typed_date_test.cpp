// A typed or pasted date text is read as the date written, or as none; never as a nearby day
// or a date made of the parts that fit; a part typed anew is that part of the date shown, or
// none.
#include "foundation/typed_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

TEST(TypedDate, AWholeDateTextIsTheDateWrittenAndAnyOtherTextNone)
{
    struct Case {
        const char* text;
        const char* date; // "" for none
    };
    const Case cases[] = {
        {"2025-11-30", "2025-11-30"},
        {"20251130", "2025-11-30"},
        {"2025-1130", "2025-11-30"},
        {"202511-30", "2025-11-30"},
        {" 2025-03-01\n", "2025-03-01"},
        {"2024-02-29", "2024-02-29"},
        {"2000-02-29", "2000-02-29"},
        // A day that does not exist is no date, not the last day of its month.
        {"2025-02-29", ""},
        {"1900-02-29", ""},
        {"2025-04-31", ""},
        {"2025-13-01", ""},
        {"2025-00-10", ""},
        {"2025-11-00", ""},
        // Unfinished, too long, or written otherwise.
        {"", ""},
        {"2025-11", ""},
        {"2025-11-3", ""},
        {"2025-3-1", ""},
        {"2025-11-300", ""},
        {"202511301", ""},
        {"-20250214", ""},
        {"2025--11-30", ""},
        {"2025-11-30-", ""},
        {"30.11.2025", ""},
        {"2025/11/30", ""},
        {"2025-11-30 14:05:00", ""},
        {"2025 11 30", ""},
        {"hello", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDate read = Lib::ReadTypedDate(QString::fromUtf8(c.text));
        EXPECT_EQ(read.isValid() ? read.toString(Qt::ISODate).toStdString() : std::string(),
                  c.date);
    }
}

TEST(TypedDate, ADateIsTypedDigitByDigitWithItsHyphensInPlace)
{
    struct Case {
        const char* typed;
        char next;
        bool continues;
    };
    const Case cases[] = {
        {"", '2', true},          {"", '-', false},
        {"2025", '-', true},      {"2025-", '-', false},
        {"2025-11", '-', true},   {"202511", '-', true},
        {"20", '-', false},       {"2025-1", '-', false},
        {"2025-11-3", '0', true}, {"2025-11-30", '1', false},
        {"20251130", '-', false}, {"2025", 'x', false},
        {"2025", '/', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " + " + c.next);
        EXPECT_EQ(Lib::ContinuesTypedDate(QLatin1String(c.typed), QLatin1Char(c.next)),
                  c.continues);
    }
}

TEST(TypedDate, APartTypedAnewIsThatPartOrNoDate)
{
    using Lib::DatePart;
    const QDate shown(2026, 1, 31);
    struct Case {
        DatePart part;
        const char* digits;
        const char* text; // as shown while typed
        const char* date; // "" for none
    };
    const Case cases[] = {
        {DatePart::Day, "2", "2026-01-2", "2026-01-02"},
        {DatePart::Day, "20", "2026-01-20", "2026-01-20"},
        {DatePart::Day, "0", "2026-01-0", ""},
        {DatePart::Day, "32", "2026-01-32", ""},
        {DatePart::Month, "3", "2026-3-31", "2026-03-31"},
        // A day the month does not have is no date, not the month's last.
        {DatePart::Month, "2", "2026-2-31", ""},
        {DatePart::Month, "13", "2026-13-31", ""},
        {DatePart::Year, "2024", "2024-01-31", "2024-01-31"},
        // A year is typed with all its digits.
        {DatePart::Year, "202", "202-01-31", ""},
        {DatePart::Year, "0000", "0000-01-31", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        const QString digits = QLatin1String(c.digits);
        EXPECT_EQ(Lib::TextWithPart(shown, c.part, digits), QLatin1String(c.text));
        const QDate date = Lib::DateWithPart(shown, c.part, digits);
        EXPECT_EQ(date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string(),
                  c.date);
    }
    // A selection within one part chooses it, with the hyphens beside it too; over two, none.
    EXPECT_EQ(Lib::PartOfSelection(0, 4), DatePart::Year);
    EXPECT_EQ(Lib::PartOfSelection(5, 2), DatePart::Month);
    EXPECT_EQ(Lib::PartOfSelection(8, 1), DatePart::Day);
    EXPECT_EQ(Lib::PartOfSelection(0, 5), DatePart::Year);  // "2025-"
    EXPECT_EQ(Lib::PartOfSelection(5, 3), DatePart::Month); // "11-"
    EXPECT_EQ(Lib::PartOfSelection(4, 4), DatePart::Month); // "-11-"
    EXPECT_EQ(Lib::PartOfSelection(7, 3), DatePart::Day);   // "-14"
    EXPECT_EQ(Lib::PartOfSelection(3, 3), std::nullopt);    // "5-1"
    EXPECT_EQ(Lib::PartOfSelection(6, 3), std::nullopt);    // "1-1"
    EXPECT_EQ(Lib::PartOfSelection(7, 1), std::nullopt);    // "-"
    EXPECT_EQ(Lib::PartOfSelection(5, 0), std::nullopt);
    // A click's caret before, between or after a part's digits lands in that part.
    const std::pair<int, std::optional<DatePart>> carets[] = {
        {0, DatePart::Year},  {2, DatePart::Year},  {4, DatePart::Year},
        {5, DatePart::Month}, {7, DatePart::Month}, {8, DatePart::Day},
        {10, DatePart::Day},  {-1, std::nullopt},   {11, std::nullopt},
    };
    for (const auto& [caret, part] : carets)
        EXPECT_EQ(Lib::PartAtCaret(caret), part) << caret;
}

} // namespace
