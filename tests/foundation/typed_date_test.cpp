// A typed or pasted date text is read as the date written, or as none; never as a nearby day
// or a date made of the parts that fit.
#include "foundation/typed_date.h"

#include <gtest/gtest.h>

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

} // namespace
