/*
 * Collects the length limits the schema sets on text columns and puts them into words. LengthsOf
 * scans each statement that opens with CREATE TABLE or ALTER TABLE for CHECK (LENGTH(column) op n)
 * clauses and files each clause under that table's name. LengthOf builds that list once, from the
 * program's own schema steps, and looks columns up in it. Needs and Refusal phrase a Length in the
 * interface language.
 */
#include "foundation/column_rules.h"

#include "foundation/languages.h"

#include <QRegularExpression>

namespace ColumnRules {

bool Length::Takes(const QString& text) const
{
    // Counts code points by skipping low surrogates, so a surrogate pair counts once: "a😀" is
    // three UTF-16 units but two characters.
    int64_t characters = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++characters;
    return characters >= min && characters <= max;
}

std::vector<ColumnLength> LengthsOf(const std::vector<MakeDB::SchemaStep>& steps)
{
    using Expression = QRegularExpression;
    static const Expression table(
        QStringLiteral(
            R"(^\s*(?:CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?|ALTER\s+TABLE\s+)(\w+))"),
        Expression::CaseInsensitiveOption);
    // The column name may stand bare or in "", `` or [] quotes; "=" and "==" both mean an exact
    // length.
    static const Expression check(
        QStringLiteral(
            R"(CHECK\s*\(\s*LENGTH\s*\(\s*["`\[]?(\w+)["`\]]?\s*\)\s*(==?|>=|<=|>|<)\s*(\d+)\s*\))"),
        Expression::CaseInsensitiveOption);
    std::vector<ColumnLength> lengths;
    for (const MakeDB::SchemaStep& step : steps) {
        for (const QString& statement : step.statements) {
            const QRegularExpressionMatch made = table.match(statement);
            if (!made.hasMatch())
                continue;
            // Each CHECK gives its own entry, so LENGTH(x) >= 3 and LENGTH(x) <= 10 in one
            // statement give two entries, each with one bound left open.
            for (QRegularExpressionMatchIterator it = check.globalMatch(statement); it.hasNext();) {
                const QRegularExpressionMatch rule = it.next();
                const QString op = rule.captured(2);
                const int64_t n = rule.captured(3).toLongLong();
                Length length;
                // Strict bounds become inclusive: "> 2" gives min 3, and "< 10" gives max 9.
                if (op == QLatin1String(">="))
                    length.min = n;
                else if (op == QLatin1String(">"))
                    length.min = n + 1;
                else if (op == QLatin1String("<="))
                    length.max = n;
                else if (op == QLatin1String("<"))
                    length.max = n - 1;
                else
                    length = {n, n};
                lengths.push_back({made.captured(1), rule.captured(1), length});
            }
        }
    }
    return lengths;
}

std::optional<Length> LengthOf(const QString& table, const QString& column)
{
    // Built on the first call and kept for the rest of the run.
    static const std::vector<ColumnLength> lengths = LengthsOf(MakeDB::SchemaSteps());
    // The first matching entry wins; later entries for the same column are not read.
    for (const ColumnLength& rule : lengths)
        if (rule.table.compare(table, Qt::CaseInsensitive) == 0 &&
            rule.column.compare(column, Qt::CaseInsensitive) == 0)
            return rule.length;
    return std::nullopt;
}

QString Needs(const Length& length)
{
    using Languages::Shared;
    // The default max marks a length with no upper bound.
    constexpr int64_t none = Length{}.max;
    // An exact length is checked first, and an open max is checked before min == 0, so a default
    // Length reads as "at least 0".
    if (length.min == length.max)
        return Shared("ExactlyCharacters").arg(length.min);
    if (length.max == none)
        return Shared("AtLeastCharacters").arg(length.min);
    if (length.min == 0)
        return Shared("AtMostCharacters").arg(length.max);
    return Shared("CharactersFromTo").arg(length.min).arg(length.max);
}

QString Refusal(const QString& field, const Length& length)
{
    return field + QStringLiteral(": ") + Needs(length);
}

} // namespace ColumnRules
