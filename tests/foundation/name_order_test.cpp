// The order of names in both interface languages: umlauts and accents with their base letter.
#include "foundation/name_order.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

TEST(NameOrder, UmlautsAndAccentsSortWithTheirBaseLetter)
{
    const QStringList expected = {"Aaron", "Anne",  "Änne",    "Annette", "Bär",    "Bärbel",
                                  "Bart",  "Élise", "Emil",    "Muller",  "Müller", "Mullerova",
                                  "Øberg", "Olaf",  "Strasse", "Straße",  "Zoe",    "Zoë"};
    QStringList names = expected;
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(), Lib::NameLess);
    EXPECT_EQ(names, expected);
    // Letter case does not count.
    EXPECT_EQ(Lib::CompareNames("änne", "ÄNNE"), 0);
    EXPECT_LT(Lib::CompareNames("anne", "ÄNNE"), 0);
}

// The byte keys the clients' list sorts by order every pair as the names do, letters beyond
// ASCII and beyond the first plane included.
TEST(NameOrder, ByteKeysOrderAsTheNames)
{
    const QStringList texts = {"",     "a",    "A",   "ab",  "aB",     "Zeller", "zeller",
                               "Über", "über", "Ulm", "ß",   "ss",     "SS",     "ẞ",
                               "Σ",    "σ",    "ς",   "İ",   "i",      "ǅ",      "ǆ",
                               "Ǆ",    "😀",    "𐐀",   "𐐨",   "\uE000", "Ωmega",  "ωmega",
                               "Änne", "Anne", "Zoë", "Zoe", "é",      "e\u0301"};
    for (const QString& a : texts)
        for (const QString& b : texts) {
            const int names = Lib::CompareNames(a, b);
            const int bytes = Lib::NameKeyBytes(a.toUtf8()).compare(Lib::NameKeyBytes(b.toUtf8()));
            EXPECT_EQ(names < 0, bytes < 0) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(names == 0, bytes == 0) << a.toStdString() << " " << b.toStdString();
        }
}

} // namespace
