// The invoices left without their PDF are told as ranges with their counts: a few lines
// however many numbers there are.
#include "foundation/invoice_ranges.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Adds nothing of its own to TestSupport::ProgramTest; every case below runs on that fixture.
class UnwrittenRangesTest : public TestSupport::ProgramTest {};

// Returns the consecutive numbers from..to, both ends included, so Span(200, 400) holds 201
// numbers, the count its expected text reports. Span(5, 4) is empty.
std::vector<int64_t> Span(int64_t from, int64_t to)
{
    std::vector<int64_t> numbers(static_cast<size_t>(to - from + 1));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}

TEST_F(UnwrittenRangesTest, NumbersAreToldAsRangesWithTheirCounts)
{
    // Twelve odd numbers, none next to another, give twelve ranges of one. The expected text shows
    // the first ten, then "... and 2 more" and the total.
    std::vector<int64_t> odd;
    for (int64_t n = 1; n <= 23; n += 2)
        odd.push_back(n);
    std::vector<int64_t> many = Span(1, 12794);
    // Index 6000 holds the number 6001. Removing it splits the run into 1–6000 and 6002–12794,
    // which is 12,793 numbers in all.
    many.erase(many.begin() + 6000); // 6001 was written
    // The expected texts show the rules. Input is sorted and duplicates count once ({4, 2, 1, 2}
    // gives 1–2 and 4, in all 3). The total line appears only when there is more than one line.
    // Counts are grouped by language, with a comma in English and a dot in German.
    const struct {
        const char* language;
        std::vector<int64_t> numbers;
        const char* text;
    } cases[] = {
        {"EN", {}, ""},
        {"EN", {512}, "512: 1 invoice"},
        {"EN", Span(200, 400), "200–400: 201 invoices"},
        {"EN", {4, 2, 1, 2}, "1–2: 2 invoices\r\n4: 1 invoice\r\nIn all: 3 invoices"},
        {"EN", odd,
         "1: 1 invoice\r\n3: 1 invoice\r\n5: 1 invoice\r\n7: 1 invoice\r\n9: 1 invoice\r\n"
         "11: 1 invoice\r\n13: 1 invoice\r\n15: 1 invoice\r\n17: 1 invoice\r\n19: 1 invoice\r\n"
         "... and 2 more invoices\r\nIn all: 12 invoices"},
        {"EN", many,
         "1–6000: 6,000 invoices\r\n6002–12794: 6,793 invoices\r\nIn all: 12,793 invoices"},
        {"DE", Span(200, 400), "200–400: 201 Rechnungen"},
        {"DE", {7}, "7: 1 Rechnung"},
        {"DE", many,
         "1–6000: 6.000 Rechnungen\r\n6002–12794: 6.793 Rechnungen\r\nInsgesamt: 12.793 "
         "Rechnungen"},
        {"DE", odd,
         "1: 1 Rechnung\r\n3: 1 Rechnung\r\n5: 1 Rechnung\r\n7: 1 Rechnung\r\n9: 1 Rechnung\r\n"
         "11: 1 Rechnung\r\n13: 1 Rechnung\r\n15: 1 Rechnung\r\n17: 1 Rechnung\r\n"
         "19: 1 Rechnung\r\n... und 2 weitere Rechnungen\r\nInsgesamt: 12 Rechnungen"},
    };
    for (const auto& c : cases) {
        // Names the language and the expected text, so a failing case can be identified.
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        UseLanguage(c.language, 0);
        EXPECT_EQ(InvoiceRanges::Text(c.numbers), QString::fromUtf8(c.text));
    }
}

} // namespace
