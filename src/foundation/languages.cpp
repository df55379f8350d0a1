/*
 * Loads the chosen language's text tables into flat arrays and looks texts up by group and key,
 * both matched upper-cased. LoadLanguage reads the built-in table and the added ones, sorts each
 * group's keys and indexes them by first character. Language finds the group, keeps it cached in
 * CurrentLanguageGroup, and searches from that index. Tables added by AddTextGroups are read only
 * by a later LoadLanguage. A missing text shows an error box and returns a fixed marker.
 */
#include "foundation/languages.h"
#include "foundation/settings.h"
#include "platform/platform.h"
#include "resources/texts.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace Languages {

namespace {

const QString NotFound = QStringLiteral("##### String not found! #####");

// The group owns entries IndexStart through IndexEnd of LanguageNames; a group with no entries has
// IndexEnd below IndexStart.
struct LanguageGroup {
    QString Name;
    int32_t IndexStart = 0;
    int32_t IndexEnd = -1;
    // First entry (in sorted order) whose key begins with the character of that code; 0 = none.
    std::array<int32_t, 256> Index{};
};

// Element 0 of each array stays empty so that 0 can mean "none".
int64_t NumberOfGroups = 0;
int64_t NumberOfStrings = 0;
std::vector<LanguageGroup> LanguageGroups(1);
std::vector<QString> LanguageNames(1);
std::vector<QString> LanguageStrings(1);
// Holds the group found by the last lookup, so repeated lookups in one group skip the search over
// group names.
int32_t CurrentLanguageGroup = 0;
// Text groups added beside the built-in tables: English and German.
std::vector<std::pair<const TextPair*, const TextPair*>> AddedGroups;

// U+0001 joins key and text while a group is sorted; it sorts below any printable character, so
// "AB" comes before "ABC".
const QChar Separator(char16_t(1));

// Upper-cased first text of a pair: the markers are matched this way.
QString Marker(const TextPair& pair)
{
    return QString::fromUtf8(pair.first).toUpper();
}

char16_t CodeOf(QChar c)
{
    return c.unicode();
}
char16_t CodeOf(char c)
{
    return static_cast<unsigned char>(c);
}

// The upper-cased form of a caller's group or key. Names are ASCII, so ASCII text is upper-cased
// in place without allocating; anything else takes QString's full case mapping.
class Upper {
public:
    explicit Upper(QAnyStringView text)
    {
        // visit hands over a Latin-1, UTF-8 or UTF-16 view; for the 8-bit views each char is one
        // byte, so any byte of 128 or more sends the text down the full path.
        const bool ascii = text.visit([this](auto view) {
            for (auto c : view) {
                const char16_t code = CodeOf(c);
                if (code >= 128)
                    return false;
                // Only a to z are shifted by 32; the copy stops at the first non-ASCII code, and
                // ascii_ is then left unused.
                ascii_.append(code >= u'a' && code <= u'z' ? char16_t(code - 32) : code);
            }
            return true;
        });
        if (!ascii) {
            full_ = text.toString().toUpper();
            view_ = full_;
        } else {
            view_ = QStringView(ascii_.constData(), ascii_.size());
        }
    }
    Upper(const Upper&) = delete;
    Upper& operator=(const Upper&) = delete;

    QStringView view() const { return view_; }

private:
    QVarLengthArray<char16_t, 64> ascii_;
    QString full_;
    QStringView view_;
};

// The entry of the upper-cased key in the group; 0 when the group has none.
int32_t FindKey(const LanguageGroup& group, QStringView K)
{
    // An empty key matches nothing and is reported as not found.
    if (K.isEmpty())
        return 0;
    const char16_t c = K.front().unicode();
    // The index covers codes 0 to 255 only; a key beginning beyond it cannot be in the table.
    for (int32_t k = c < 256 ? group.Index[c] : 0; k != 0 && k <= group.IndexEnd; ++k) {
        const int order = K.compare(LanguageNames[k], Qt::CaseSensitive);
        if (order == 0)
            return k;
        if (order < 0)
            break;
    }
    return 0;
}

} // namespace

void AddTextGroups(const TextPair* english, const TextPair* german)
{
    const std::pair<const TextPair*, const TextPair*> added(english, german);
    // Registering the same pair twice adds it only once, so a group's texts are not loaded twice.
    if (std::find(AddedGroups.begin(), AddedGroups.end(), added) == AddedGroups.end())
        AddedGroups.push_back(added);
}

bool LoadLanguage()
{
    const bool german = Settings::Current().Language == QLatin1String("DE");
    // The built-in table comes first, then the added tables in the order they were registered;
    // groups are numbered in that order.
    std::vector<const TextPair*> tables{german ? TextsDE : TextsEN};
    for (const auto& [english, germanTable] : AddedGroups)
        tables.push_back(german ? germanTable : english);

    int64_t groups = 0;
    int64_t strings = 0;
    for (const TextPair* table : tables) {
        // Each table must end with an _END_ marker. This first pass only counts entries, so the
        // vectors below are sized once.
        for (const TextPair* p = table;; ++p) {
            const QString first = Marker(*p);
            if (first == QLatin1String("_END_"))
                break;
            if (first == QLatin1String("_GROUP_"))
                ++groups;
            else
                ++strings;
        }
    }

    std::vector<LanguageGroup> newGroups(groups + 1);
    std::vector<QString> names(strings + 1);
    std::vector<QString> texts(strings + 1);

    int32_t g = 0;
    int32_t n = 0;
    for (const TextPair* table : tables) {
        for (const TextPair* p = table;; ++p) {
            const QString first = Marker(*p);
            if (first == QLatin1String("_END_"))
                break;
            if (first == QLatin1String("_GROUP_")) {
                // A _GROUP_ marker closes the previous group at the last entry so far. Entries
                // before the first marker fall into group 0, which no lookup searches.
                newGroups[g].IndexEnd = n;
                ++g;
                newGroups[g].Name = QString::fromUtf8(p->second).toUpper();
                newGroups[g].IndexStart = n + 1;
                newGroups[g].Index.fill(0);
            } else {
                ++n;
                names[n] = first + Separator + QString::fromUtf8(p->second);
            }
        }
    }
    newGroups[g].IndexEnd = n;

    for (int32_t gi = 1; gi <= groups; ++gi) {
        LanguageGroup& group = newGroups[gi];
        if (group.IndexEnd < group.IndexStart)
            continue;
        // QString's ordering compares UTF-16 code units, with no locale and no case folding;
        // U+0001 before the text puts equal keys in the order of their texts.
        std::sort(names.begin() + group.IndexStart, names.begin() + group.IndexEnd + 1);
        char16_t previous = 0;
        for (int32_t k = group.IndexStart; k <= group.IndexEnd; ++k) {
            const qsizetype cut = names[k].indexOf(Separator);
            texts[k] = names[k].mid(cut + 1);
            names[k].truncate(cut);
            const char16_t c = names[k].isEmpty() ? 0 : names[k].front().unicode();
            // The index records the first entry for each first code: with keys ABC, ABD and BX at
            // 5, 6 and 7, Index['A'] is 5 and Index['B'] is 7. Keys whose first code is above 255
            // get no index entry.
            if (c != previous && c < 256) {
                previous = c;
                group.Index[c] = k;
            }
        }
    }

    NumberOfGroups = groups;
    NumberOfStrings = strings;
    LanguageGroups = std::move(newGroups);
    LanguageNames = std::move(names);
    LanguageStrings = std::move(texts);
    // CurrentLanguageGroup is kept: both tables hold the same groups in the same order.
    if (CurrentLanguageGroup > NumberOfGroups)
        CurrentLanguageGroup = 0;
    // Without Qt's German catalogue the desktop's own buttons stay English; the tables still work.
    Platform::SetInterfaceLanguage(Settings::Current().Language);
    return true;
}

QString Language(QAnyStringView group, QAnyStringView key)
{
    const Upper upperGroup(group);
    const Upper upperKey(key);
    const QStringView G = upperGroup.view();
    const QStringView K = upperKey.view();

    // The cached group is reused while its name still matches. Otherwise every group is searched
    // by name, and an unknown group leaves the cache at 0.
    if (CurrentLanguageGroup == 0 || LanguageGroups[CurrentLanguageGroup].Name != G) {
        CurrentLanguageGroup = 0;
        for (int32_t g = 1; g <= NumberOfGroups; ++g) {
            if (LanguageGroups[g].Name == G) {
                CurrentLanguageGroup = g;
                break;
            }
        }
    }

    if (CurrentLanguageGroup != 0) {
        if (const int32_t k = FindKey(LanguageGroups[CurrentLanguageGroup], K))
            return LanguageStrings[k];
    }

    // A missing group and a missing key both end here: the box names the upper-cased group and
    // key, and the caller gets NotFound rather than an empty string.
    LanguageError("String Not found: " + G.toString() + " - " + K.toString(),
                  QStringLiteral("Languages"), QStringLiteral("Language"), __LINE__);
    return NotFound;
}

std::optional<QString> FindInAnyGroup(QAnyStringView key)
{
    const Upper upperKey(key);
    // Groups are searched in load order, so when several groups hold the key the first one's text
    // wins; the cached current group is not changed.
    for (int32_t g = 1; g <= NumberOfGroups; ++g)
        if (const int32_t k = FindKey(LanguageGroups[g], upperKey.view()))
            return LanguageStrings[k];
    return std::nullopt;
}

QStringList InEveryLanguage(QAnyStringView group, QAnyStringView key)
{
    const QString wantedGroup = group.toString().toUpper();
    const QString wantedKey = key.toString().toUpper();
    // Reads the raw tables instead of the loaded arrays, so both languages are covered whichever
    // one is loaded; English texts come before German ones.
    std::vector<const TextPair*> english{TextsEN};
    std::vector<const TextPair*> german{TextsDE};
    for (const auto& [englishTable, germanTable] : AddedGroups) {
        english.push_back(englishTable);
        german.push_back(germanTable);
    }
    QStringList texts;
    for (const std::vector<const TextPair*>& tables : {english, german}) {
        for (const TextPair* table : tables) {
            bool inGroup = false;
            for (const TextPair* p = table; Marker(*p) != QLatin1String("_END_"); ++p) {
                const QString first = Marker(*p);
                if (first == QLatin1String("_GROUP_"))
                    inGroup = QString::fromUtf8(p->second).toUpper() == wantedGroup;
                else if (inGroup && first == wantedKey)
                    texts << QString::fromUtf8(p->second);
            }
        }
    }
    return texts;
}

int LanguageError(const QString& message, const QString& module, const QString& procedure,
                  int64_t line)
{
    const QString sep = QStringLiteral("\r\n\r\n");
    QString text = message + sep;
    // A blank module or procedure, or a line of 0 or less, is left out of the box.
    if (!module.trimmed().isEmpty())
        text += sep + "Module: " + module;
    if (!procedure.trimmed().isEmpty())
        text += sep + "Procedure: " + procedure;
    if (line > 0)
        text += sep + "Line: " + QString::number(line);
    Platform::ShowMessage(QStringLiteral("Language Error"), text, Platform::Icon::Error);
    return 0;
}

QString Shared(const char* key)
{
    return Language("Shared", key);
}

QString WholeNumber(int64_t number)
{
    return InterfaceLocale().toString(static_cast<qlonglong>(number));
}

QString NamedInABox(const QStringList& lines)
{
    // Fifteen lines are shown: with 20 lines the box shows 15, then the AndMore text with 5.
    constexpr qsizetype named = 15;
    QStringList shown = lines.mid(0, named);
    if (lines.size() > named)
        shown << Language("Invoicing", "AndMore").arg(WholeNumber(lines.size() - named));
    return shown.join(QStringLiteral("\r\n"));
}

QLocale InterfaceLocale()
{
    // Any language setting other than DE formats numbers as US English.
    return Settings::Current().Language == QLatin1String("DE")
               ? QLocale(QLocale::German, QLocale::Germany)
               : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace Languages
