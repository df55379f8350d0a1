#pragma once

// Small routines every window and report shares. They keep no state, touch no database and
// no widget (the widget helpers are in foundation/ui/lib_widgets.h).

#include "foundation/error_report.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace Lib {

// ---- texts ----------------------------------------------------------------------------------

// A character belongs to the set when it occurs in the set's text (case-sensitive).
QString LTrimChars(const QString& text, const QString& set);
QString RTrimChars(const QString& text, const QString& set);
QString TrimChars(const QString& text, const QString& set);
QString RemoveChars(const QString& text, const QString& set);
// The text without the characters a stored text cannot keep: the zero character (the stored
// form of a personal text ends at it) and a half of a surrogate pair without its other half
// (UTF-8 has no form for it). Every other character stays where it was.
QString StorableText(const QString& text);

QString DigitsOnly(const QString& text);
bool IsAllDigits(const QString& text);
// The integer of the text's digits 0 to 9 in order (saturating at the largest int64_t).
int64_t ValDigits(const QString& text);

// Each word capitalised; a word also starts after "Mc" and "Mac" (mcdonald -> McDonald).
QString ProperCase(const QString& text);

inline QString IIfStr(bool condition, const QString& a, const QString& b)
{
    return condition ? a : b;
}
inline int64_t IIfInt(bool condition, int64_t a, int64_t b)
{
    return condition ? a : b;
}

// ---- money and numbers ----------------------------------------------------------------------

// amount / 100 with two decimals, grouped by thousands; the marks follow DecimalSeparator
// (0: 1,234.50, 1: 1.234,50). Exact for every int64_t.
QString FormatCents(int64_t amount);
QString FormatCentsGrouped(int64_t cents);

// The decimal number at the start of the text ("." as its mark) with exactly two decimals,
// rounded half away from zero, "." as its mark; no number gives "0.00". Exact for any length.
QString FormatDecimal2(const QString& text);

// The integer at the start of the trimmed text (an optional sign, then digits); 0 when the text
// does not begin with one. Nothing when the digits lie beyond the 64-bit range.
std::optional<int64_t> LeadingInteger(const QString& text);

// An amount typed by the user, in cents, read alike under either setting of the decimal
// separator given (0: 1,234.50, 1: 1.234,50). The setting's decimal mark is followed by any
// number of decimals, none too ("12."); from the third on they round to whole cents, half away
// from zero ("12.345" is 12.35, "12.3449" 12.34). The other mark standing once before the last
// one or two digits is the decimal mark as well ("12,5" is 12.50); before three it groups
// thousands, which may be grouped by threes with it, never after a leading 0 ("0,001"). An
// optional sign leads. An empty text is 0. Nothing for any other text (letters, exponents,
// marks out of place). An amount beyond 64-bit cents reads as the end of that range, so a bound
// refuses it as too large.
std::optional<int64_t> ParseCentsEitherMark(const QString& text, int64_t decimalSeparator);
// The same with the marks of the DecimalSeparator setting.
std::optional<int64_t> ParseCentsEitherMark(const QString& text);
// Cents as a plain amount: two decimals, "." as its mark, no grouping (1234.50).
QString PlainCents(int64_t cents);

// The largest fee a user may enter (999,999.99): sums of such fees and their tax, even at a
// tax rate of 100 %, stay far inside 64-bit cents.
inline constexpr int64_t MaxFeeCents = 99'999'999;
// Why a fee is refused: no amount at all, below zero, above MaxFeeCents, or typed with more
// than two decimals.
enum class FeeProblem { None, NoAmount, Negative, TooLarge, TooManyDecimals };
FeeProblem FeeProblemOf(int64_t cents);
// A typed fee as ParseCentsEitherMark reads it and what refuses it (cents 0 for no amount); a
// third decimal, which that reading rounds away, refuses a fee that is otherwise taken.
struct FeeReading {
    int64_t cents = 0;
    FeeProblem problem = FeeProblem::None;
};
FeeReading ReadFee(const QString& text, int64_t decimalSeparator);
// The same with the marks of the DecimalSeparator setting.
FeeReading ReadFee(const QString& text);
// The refusal of a fee entry for the problem, in the interface's language; empty for None.
QString FeeRefusal(FeeProblem problem);
// The refusal of a fee held in cents (below zero or above MaxFeeCents); empty for one taken.
QString FeeRefusal(int64_t cents);

// ---- phone numbers --------------------------------------------------------------------------

// 7, 10 or 11 digits as 555-1234, (416) 555-1234, 1 (800) 555-1234; an international number
// (beginning with "+") and every other text come back unchanged.
QString FormatPhoneNumber(const QString& text);

// ---- dates ----------------------------------------------------------------------------------

// The local date and time as 2019-09-06 14:05:00 (Platform::Now, so tests fix the clock).
QString NowTimestamp();

// A real date written 2019-09-06 (digits in every position but the two hyphens).
bool IsValidDate(const QString& text);

// Whole years from one date text to a later one (an age); 0 when the later sorts first or
// either text is not 10 characters long.
int64_t YearsBetween(const QString& from, const QString& to);

// A time of day in minutes after midnight as hours without a leading zero, ":" and two-digit
// minutes (545 gives 9:05).
QString StartTimeText(int64_t startMinutes);

// ---- lists of records ----------------------------------------------------------------------

// The Text of the first entry whose ID equals id; works on any list of records with the
// members ID and Text (IDTextEntry).
template <typename List> QString GetListTextByID(const List& list, int64_t id)
{
    for (const auto& entry : list)
        if (entry.ID == id)
            return entry.Text;
    return QString();
}

// ---- folders and the desktop ----------------------------------------------------------------

// The program's folder, ending in "/" (the current folder when the program runs from the
// temporary folder).
QString AppPath();

// Creates the folder and its parents; true when the path is a folder at the end.
bool CreatePath(const QString& path);

// True when a file can be created in the folder (a new file of its own, removed again).
bool CanWriteToFolder(const QString& folder);

// Opens an http, https or mailto address with its associated program; false for others.
bool OpenURL(const QString& url);
// Opens an existing local file with its associated program; false when there is none.
bool OpenDocument(const QString& path);

// ---- identifiers, salts and the password hash -----------------------------------------------

// SHA3-256 (FIPS 202) of the UTF-8 bytes of password + salt, as 64 lower-case hex digits.
QString HashPassword(const QString& password, const QString& salt);

// An RFC 4122 version-4 identifier (36 lower-case characters) from the system's
// cryptographic random source.
QString MakeGUID();
// Two identifiers joined by "=".
QString MakeSalt();

enum class TextEncoding { Utf8, Ansi, Utf16 };

// The text's bytes and two zero bytes in padded Base64; the empty text stays empty.
QString EncodeBase64String(const QString& text, TextEncoding encoding = TextEncoding::Utf8);
// Undoes EncodeBase64String: the bytes up to the first zero (a zero unit for UTF-16).
QString DecodeBase64String(const QString& base64, TextEncoding encoding = TextEncoding::Utf8);

// The practice's files are for their user alone. MakePrivate takes every right of the group
// and of others away from a file or folder (a file ends at 0600, a folder at 0700, with the
// owner's rights as they were); true when that is done or nothing was left to take, false
// when the path is missing or its rights cannot be changed. Backups and other files holding
// clinical data go through it after they are written.
bool MakePrivate(const QString& path);
// CreatePath whose newly made folders are private (0700); folders that exist stay as they are.
bool CreatePrivatePath(const QString& path);

// What the user may learn of a path: nothing stands there (Missing), it can be read
// (Readable), its entry is there but cannot be read (Unreadable: no right to read it, a loop
// of links), or a folder on the way cannot be looked into (FolderUnreadable: no rights to it,
// a file where a folder belongs). Only Missing says that nothing is there.
enum class PathAccess { Missing, Readable, Unreadable, FolderUnreadable };
PathAccess ExaminePath(const QString& path);

} // namespace Lib
