// The lengths the schema asks of text columns, read from its steps: every LENGTH check of the
// program's schema is found, a length is counted in characters as the engine counts them, and
// each kind of length has its words in both languages.

#include "foundation/column_rules.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "support/database.h"

#include <gtest/gtest.h>

namespace {

using ColumnRules::Length;
using TestSupport::QueryTestValue;

// The default maximum of a Length; it stands for no upper bound.
constexpr int64_t Any = Length{}.max;

TEST(ColumnRules, EveryLengthTheSchemaAsksIsRead)
{
    const std::vector<ColumnRules::ColumnLength> lengths =
        ColumnRules::LengthsOf(MakeDB::SchemaSteps());
    QStringList read;
    // Each rule is written as "Table.Column min-max", with the maximum left blank when there is no
    // upper bound.
    for (const ColumnRules::ColumnLength& rule : lengths)
        read << QStringLiteral("%1.%2 %3-%4")
                    .arg(rule.table, rule.column)
                    .arg(rule.length.min)
                    .arg(rule.length.max == Any ? QStringLiteral("")
                                                : QString::number(rule.length.max));
    EXPECT_EQ(read, QStringList({"Clients.Province 2-2", "Clients.IntakeDate 10-10",
                                 "InvoiceDetails.SessionDate 10-10", "InvoiceHeaders.Date 10-10",
                                 "Lookups.Description 3-", "LookupTypes.LookupType 3-3",
                                 "Providers.Province 2-2", "Sessions.Date 10-10",
                                 "TempInvoiceDetails.SessionDate 10-10",
                                 "TempInvoiceHeaders.Date 10-10"}));
    // No LENGTH check of the statements is left unread.
    int checks = 0;
    // Counts every "LENGTH(" in every statement, ignoring case. This must equal the number of
    // rules read, so each check yields exactly one rule.
    for (const MakeDB::SchemaStep& step : MakeDB::SchemaSteps())
        for (const QString& statement : step.statements)
            checks +=
                static_cast<int>(statement.count(QStringLiteral("LENGTH("), Qt::CaseInsensitive));
    EXPECT_EQ(checks, static_cast<int>(lengths.size()));

    // Found by the column's name in either case; a column without a length has none.
    EXPECT_EQ(ColumnRules::LengthOf("clients", "intakedate"), (Length{10, 10}));
    EXPECT_EQ(ColumnRules::LengthOf("Lookups", "Description"), (Length{3, Any}));
    EXPECT_FALSE(ColumnRules::LengthOf("Clients", "City"));
    EXPECT_FALSE(ColumnRules::LengthOf("Lookups", "Province"));
}

TEST(ColumnRules, EachFormOfTheCheckIsRead)
{
    // A single step covers each form of the check. "== 4" gives exactly 4. "> 2" gives at least 3.
    // "< 100" gives at most 99. "<= 8" on an added column gives at most 8.
    const MakeDB::SchemaStep step = MakeDB::MakeStep(
        QStringLiteral("Test"),
        {QStringLiteral("CREATE TABLE IF NOT EXISTS Rooms (ID INTEGER PRIMARY KEY, Code VARCHAR "
                        "CHECK (length(Code) == 4), Name VARCHAR CHECK(LENGTH( \"Name\" )>2), "
                        "Note TEXT CHECK (LENGTH(Note) < 100))"),
         QStringLiteral("ALTER TABLE Rooms ADD COLUMN Tag VARCHAR CHECK (LENGTH(Tag) <= 8)")});
    const std::vector<ColumnRules::ColumnLength> lengths = ColumnRules::LengthsOf({step});
    ASSERT_EQ(lengths.size(), 4u);
    EXPECT_EQ(lengths[0].column, "Code");
    EXPECT_EQ(lengths[0].length, (Length{4, 4}));
    EXPECT_EQ(lengths[1].column, "Name");
    EXPECT_EQ(lengths[1].length, (Length{3, Any}));
    EXPECT_EQ(lengths[2].length, (Length{0, 99}));
    EXPECT_EQ(lengths[3].table, "Rooms");
    EXPECT_EQ(lengths[3].length, (Length{0, 8}));
}

class ColumnLengthTest : public TestSupport::DatabaseTest {};

// The engine counts characters, not bytes nor UTF-16 units: an emoji is one, a letter with a
// combining accent two.
TEST_F(ColumnLengthTest, ALengthIsCountedAsTheEngineCountsIt)
{
    // Takes accepts exactly three characters.
    const Length three{3, 3};
    for (const QString& text :
         {QStringLiteral("EUR"), QStringLiteral("€"), QStringLiteral("€€€"),
          QStringLiteral("Ä\u00dfe"), QStringLiteral("e\u0301e"), QStringLiteral("\U0001F600ab"),
          QStringLiteral("\U0001F600\U0001F600"), QStringLiteral("a\tb"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        const bool engine = QueryTestValue(QStringLiteral("select length(?) = 3"),
                                           {DBLib::Value::Text(text)}) == QLatin1String("1");
        EXPECT_EQ(three.Takes(text), engine);
    }
}

TEST_F(ColumnLengthTest, EachKindOfLengthIsSaidInWords)
{
    const struct {
        Length length;
        const char* english;
        const char* german;
    } cases[] = {{{2, 2}, "exactly 2 characters", "genau 2 Zeichen"},
                 {{3, Any}, "at least 3 characters", "mindestens 3 Zeichen"},
                 {{0, 8}, "at most 8 characters", "höchstens 8 Zeichen"},
                 {{3, 8}, "3 to 8 characters", "3 bis 8 Zeichen"}};
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QLatin1String(language);
        ASSERT_TRUE(Languages::LoadLanguage());
        for (const auto& c : cases)
            EXPECT_EQ(ColumnRules::Needs(c.length),
                      QString::fromUtf8(settings.Language == "DE" ? c.german : c.english));
    }
    // Refusal puts the field name before the words. German is still loaded here, because the loop
    // ended with DE.
    EXPECT_EQ(ColumnRules::Refusal(QStringLiteral("Bundesland"), {2, 2}),
              QStringLiteral("Bundesland: genau 2 Zeichen"));
}

} // namespace
