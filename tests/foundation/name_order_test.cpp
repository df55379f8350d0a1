// The order of names in both interface languages: umlauts and accents with their base letter.
#include "foundation/client_record.h"
#include "foundation/name_order.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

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
            const int units = Lib::NameKeyBytes(QStringView(a)).compare(Lib::NameKeyBytes(b));
            EXPECT_EQ(names < 0, bytes < 0) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(names == 0, bytes == 0) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(names < 0, units < 0) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(names == 0, units == 0) << a.toStdString() << " " << b.toStdString();
        }
}

// First and last names that a sort by keys could get wrong: letters that fold or sort with
// their base letter, case, blanks, empty names, names equal but for case or accents (whose
// order among themselves is kept), and names that are the beginning of others, so that two
// names joined would order otherwise than one after the other ("Mull Zoe" before "Muller
// Anne").
const std::vector<std::pair<QString, QString>>& TrickyNames()
{
    static const std::vector<std::pair<QString, QString>> names = {{"Zoe", "Mull"},
                                                                   {"Anne", "Muller"},
                                                                   {"Zoe", "Muller"},
                                                                   {"Änne", "Müller"},
                                                                   {"anne", "MULLER"},
                                                                   {"ANNE", "muller"},
                                                                   {"Bert", "Mullerova"},
                                                                   {"Zoë", "Müller"},
                                                                   {"", "Muller"},
                                                                   {"Anne", ""},
                                                                   {"", ""},
                                                                   {" Anne", "Muller"},
                                                                   {"Anne ", "Muller"},
                                                                   {"Anne Marie", "Ott"},
                                                                   {"Anne-Marie", "Ott"},
                                                                   {"AnneMarie", "Ott"},
                                                                   {"Anne", "Marie Ott"},
                                                                   {"Straße", "Weiß"},
                                                                   {"Strasse", "Weiss"},
                                                                   {"STRASSE", "WEISS"},
                                                                   {"Élise", "Øberg"},
                                                                   {"Elise", "Oberg"},
                                                                   {"élise", "oberg"},
                                                                   {"Emil", "Olaf"},
                                                                   {"Æsa", "Œhl"},
                                                                   {"Aesa", "Oehl"},
                                                                   {"e\u0301lise", "Oberg"},
                                                                   {"Ida", "Ångström"},
                                                                   {"Ida", "Angstrom"},
                                                                   {"Ida", "Zeller"},
                                                                   {"ida", "zeller"},
                                                                   {"Ida", "Özdemir"},
                                                                   {"Ida", "Ozdemir"},
                                                                   {"Nils", "O'Neill"},
                                                                   {"Nils", "ONeill"},
                                                                   {"Nils", "1st"}};
    return names;
}

// The tricky names in a few orders, so that the names equal in the order meet in each order.
std::vector<std::vector<std::pair<QString, QString>>> Orders()
{
    std::vector<std::vector<std::pair<QString, QString>>> orders(3, TrickyNames());
    std::reverse(orders[1].begin(), orders[1].end());
    std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(5));
    return orders;
}

// The keyed sorts give exactly the order that stable sorts by the comparison of names give.
TEST(NameOrder, KeyedSortsGiveTheOrderOfTheComparison)
{
    using Names = std::pair<QString, QString>;
    const auto byFirst = [](const Names& a, const Names& b) {
        return Lib::NameLess(a.first, b.first);
    };
    const auto bySecond = [](const Names& a, const Names& b) {
        return Lib::NameLess(a.second, b.second);
    };
    for (const std::vector<Names>& order : Orders()) {
        // One name.
        std::vector<Names> expected = order;
        std::stable_sort(expected.begin(), expected.end(), byFirst);
        std::vector<Names> keyed = order;
        Lib::SortByNames(keyed.begin(), keyed.end(),
                         [](const Names& n) { return std::array<QStringView, 1>{n.first}; });
        EXPECT_EQ(keyed, expected);

        // Two names: the second one decides first.
        expected = order;
        std::stable_sort(expected.begin(), expected.end(), byFirst);
        std::stable_sort(expected.begin(), expected.end(), bySecond);
        keyed = order;
        Lib::SortByNames(keyed.begin(), keyed.end(), [](const Names& n) {
            return std::array<QStringView, 2>{n.second, n.first};
        });
        EXPECT_EQ(keyed, expected);

        // The client list report, by last name and by first name first.
        for (const bool lastNameFirst : {true, false}) {
            std::vector<ClientRecord> clients;
            for (const auto& [first, last] : order) {
                clients.emplace_back();
                clients.back().FirstName = first;
                clients.back().LastName = last;
            }
            Clients::SortClients(clients, lastNameFirst);
            expected = order;
            std::stable_sort(expected.begin(), expected.end(), lastNameFirst ? byFirst : bySecond);
            std::stable_sort(expected.begin(), expected.end(), lastNameFirst ? bySecond : byFirst);
            std::vector<Names> sorted;
            for (const ClientRecord& c : clients)
                sorted.emplace_back(c.FirstName, c.LastName);
            EXPECT_EQ(sorted, expected) << (lastNameFirst ? "last name first" : "first name first");
        }
    }
}

} // namespace
