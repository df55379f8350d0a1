/*
 * Reads a PDF's document information strings from a ByteSource without loading the whole file.
 * Reader finds "startxref" near the end and loads that cross-reference section, either a table
 * with its trailer or an XRef stream. It then resolves the trailer's /Info entry, walking /Prev
 * and /XRefStm links and object streams. When that chain cannot be used, it falls back to
 * searching the last 64 KiB for the trailer or the object. Parser reads PDF values from a byte
 * window and answers Short when the bytes end too soon, so ParseAt can retry with a larger window.
 * Reader caches sections, object streams, one read window and the scan window, and caps the total
 * number of references it resolves.
 */
#include "pdf/pdf_info_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Pdf {

// Returns an empty string for an offset outside the bytes; substr clamps the length at the end of
// the held bytes.
std::string MemorySource::Read(std::int64_t offset, std::size_t length) const
{
    if (offset < 0 || offset >= Size())
        return {};
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), length));
}

namespace {

// "startxref" stands in the last kilobyte; some writers and mail programs add more after it.
constexpr std::size_t TailLength = 4096;
// An object is read through a window that grows up to this: one that does not end within it is
// none this reader needs (a document information dictionary is a few hundred bytes).
constexpr std::size_t FirstWindow = 4096;
// Windows grow by a factor of 16, so a parse is tried with at most three windows: 4096, 65536 and
// 1048576 bytes.
constexpr std::size_t LargestWindow = std::size_t(1) << 20;
// The end of the file searched for the trailer and its objects when the cross-reference cannot
// be followed.
constexpr std::size_t ScanLength = 64 * 1024;
// These caps bound the work done on damaged input: sections cached, decoded stream bytes, nesting
// depth, values per Parser, references resolved and subsections per table.
constexpr int MostSections = 64;
constexpr std::size_t MostStreamBytes = std::size_t(8) << 20;
constexpr int MostDepth = 16;
constexpr std::size_t MostValues = 100000;
constexpr int MostResolves = 16;
constexpr std::int64_t MostSubsections = 100000;

// A parsed PDF value; only the fields that match kind are meaningful. A Boolean is kept in integer
// as 1 or 0, and a Real keeps no value at all.
struct Object {
    enum class Kind { Null, Boolean, Integer, Real, String, Name, Array, Dictionary, Reference };
    Kind kind = Kind::Null;
    std::int64_t integer = 0; // an integer, or a reference's object number
    std::int64_t generation = 0;
    std::string text; // a string's bytes or a name
    std::vector<Object> items;
    // A dictionary's keys and their values, in the order they stand.
    std::vector<std::string> keys;
    // Runs parallel to keys, so keys[i] maps to values[i].
    std::vector<Object> values;

    // A linear search; when a key repeats, the first occurrence wins.
    const Object* Find(std::string_view key) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return &values[i];
        return nullptr;
    }
    // Gives nullopt for a missing key and for any value that is not an Integer, including Reals
    // and references.
    std::optional<std::int64_t> Integer(std::string_view key) const
    {
        const Object* value = Find(key);
        if (value == nullptr || value->kind != Kind::Integer)
            return std::nullopt;
        return value->integer;
    }
    bool HasName(std::string_view key, std::string_view name) const
    {
        const Object* value = Find(key);
        return value != nullptr && value->kind == Kind::Name && value->text == name;
    }
};

// The six PDF white-space characters, NUL included.
bool IsWhite(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

bool IsRegular(char c)
{
    return !IsWhite(c) && !IsDelimiter(c);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Short: the bytes ended before the value did, so a larger window may hold it.
enum class Parsed { Ok, Short, Bad };

// Reads values from bytes held in memory.
class Parser {
public:
    // Holds only a view, so the bytes must outlive the Parser and every value it returns a view
    // into.
    explicit Parser(std::string_view bytes, std::size_t at = 0) : bytes_(bytes), pos_(at) {}

    std::size_t Position() const { return pos_; }

    // Past white space and comments; false at the end of the bytes.
    bool SkipWhite()
    {
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_];
            // A comment runs to the next CR or LF, which is then skipped as white space.
            if (c == '%') {
                while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n')
                    ++pos_;
            } else if (IsWhite(c)) {
                ++pos_;
            } else {
                return true;
            }
        }
        return false;
    }

    // The keyword that stands next, consumed when it is the one asked for.
    Parsed Keyword(std::string_view word)
    {
        if (!SkipWhite())
            return Parsed::Short;
        const std::size_t end = RegularEnd(pos_);
        // A word that touches the end of the bytes might continue past the window, so it counts as
        // Short even when it is complete. Callers append a blank for that reason.
        if (end == bytes_.size())
            return Parsed::Short;
        if (bytes_.substr(pos_, end - pos_) != word)
            return Parsed::Bad;
        pos_ = end;
        return Parsed::Ok;
    }

    // A non-negative integer written with digits alone.
    Parsed Unsigned(std::int64_t& value)
    {
        if (!SkipWhite())
            return Parsed::Short;
        const std::size_t end = RegularEnd(pos_);
        if (end == bytes_.size())
            return Parsed::Short;
        // A limit of 18 digits keeps the value below 10^18, well inside std::int64_t.
        if (end == pos_ || end - pos_ > 18)
            return Parsed::Bad;
        value = 0;
        for (std::size_t i = pos_; i < end; ++i) {
            if (!IsDigit(bytes_[i]))
                return Parsed::Bad;
            value = value * 10 + (bytes_[i] - '0');
        }
        pos_ = end;
        return Parsed::Ok;
    }

    Parsed Value(Object& out, int depth = 0)
    {
        // values_ counts every value this Parser has read across all calls, not just those nested
        // in this one.
        if (depth > MostDepth || ++values_ > MostValues)
            return Parsed::Bad;
        if (!SkipWhite())
            return Parsed::Short;
        const char c = bytes_[pos_];
        if (c == '<') {
            if (pos_ + 1 >= bytes_.size())
                return Parsed::Short;
            if (bytes_[pos_ + 1] == '<') {
                pos_ += 2;
                return Dictionary(out, depth);
            }
            ++pos_;
            return HexString(out);
        }
        if (c == '[') {
            ++pos_;
            return Array(out, depth);
        }
        if (c == '(') {
            ++pos_;
            return LiteralString(out);
        }
        if (c == '/') {
            ++pos_;
            out.kind = Object::Kind::Name;
            return Name(out.text);
        }
        if (IsDigit(c) || c == '+' || c == '-' || c == '.')
            return Number(out);
        // Delimiters that cannot start a value, such as ')' or ']', are Bad.
        if (!IsRegular(c))
            return Parsed::Bad;
        const std::size_t end = RegularEnd(pos_);
        if (end == bytes_.size())
            return Parsed::Short;
        const std::string_view word = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        if (word == "true" || word == "false") {
            out.kind = Object::Kind::Boolean;
            out.integer = word == "true";
            return Parsed::Ok;
        }
        if (word == "null") {
            out.kind = Object::Kind::Null;
            return Parsed::Ok;
        }
        // Other bare words, such as "R", "obj" or "endobj", are not values.
        return Parsed::Bad;
    }

    // Past the line end that follows the keyword "stream": where the stream's data begins.
    Parsed StreamStart(std::size_t& at)
    {
        // Skips CR, LF or CRLF after the keyword, or nothing when none follows.
        const Parsed keyword = Keyword("stream");
        if (keyword != Parsed::Ok)
            return keyword;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
            ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
        at = pos_;
        return Parsed::Ok;
    }

private:
    std::size_t RegularEnd(std::size_t from) const
    {
        while (from < bytes_.size() && IsRegular(bytes_[from]))
            ++from;
        return from;
    }

    // Keys may repeat and are stored as they stand; a key that is not a name makes the whole
    // dictionary Bad.
    Parsed Dictionary(Object& out, int depth)
    {
        out.kind = Object::Kind::Dictionary;
        while (true) {
            if (!SkipWhite())
                return Parsed::Short;
            if (bytes_[pos_] == '>') {
                if (pos_ + 1 >= bytes_.size())
                    return Parsed::Short;
                if (bytes_[pos_ + 1] != '>')
                    return Parsed::Bad;
                pos_ += 2;
                return Parsed::Ok;
            }
            if (bytes_[pos_] != '/')
                return Parsed::Bad;
            ++pos_;
            std::string key;
            const Parsed name = Name(key);
            if (name != Parsed::Ok)
                return name;
            Object value;
            const Parsed parsed = Value(value, depth + 1);
            if (parsed != Parsed::Ok)
                return parsed;
            out.keys.push_back(std::move(key));
            out.values.push_back(std::move(value));
        }
    }

    Parsed Array(Object& out, int depth)
    {
        out.kind = Object::Kind::Array;
        while (true) {
            if (!SkipWhite())
                return Parsed::Short;
            if (bytes_[pos_] == ']') {
                ++pos_;
                return Parsed::Ok;
            }
            Object item;
            const Parsed parsed = Value(item, depth + 1);
            if (parsed != Parsed::Ok)
                return parsed;
            out.items.push_back(std::move(item));
        }
    }

    // Replaces #xx escapes with their byte; for example "A#20B" gives "A B". A '#' without two hex
    // digits before the end is kept literally.
    Parsed Name(std::string& out)
    {
        const std::size_t end = RegularEnd(pos_);
        if (end == bytes_.size())
            return Parsed::Short;
        for (std::size_t i = pos_; i < end; ++i) {
            if (bytes_[i] == '#' && i + 2 < end && HexValue(bytes_[i + 1]) >= 0 &&
                HexValue(bytes_[i + 2]) >= 0) {
                out += static_cast<char>(HexValue(bytes_[i + 1]) * 16 + HexValue(bytes_[i + 2]));
                i += 2;
            } else {
                out += bytes_[i];
            }
        }
        pos_ = end;
        return Parsed::Ok;
    }

    // White space is ignored. An odd final digit is padded with 0, so "<7>" gives the single byte
    // 0x70.
    Parsed HexString(Object& out)
    {
        out.kind = Object::Kind::String;
        int high = -1;
        for (; pos_ < bytes_.size(); ++pos_) {
            const char c = bytes_[pos_];
            if (c == '>') {
                ++pos_;
                if (high >= 0)
                    out.text += static_cast<char>(high * 16);
                return Parsed::Ok;
            }
            if (IsWhite(c))
                continue;
            const int value = HexValue(c);
            if (value < 0)
                return Parsed::Bad;
            if (high < 0) {
                high = value;
            } else {
                out.text += static_cast<char>(high * 16 + value);
                high = -1;
            }
        }
        return Parsed::Short;
    }

    // Parentheses nest, so "(a(b)c)" ends only at the last ')'. An escaped character that is not
    // listed, such as "\(", is kept as itself.
    Parsed LiteralString(Object& out)
    {
        out.kind = Object::Kind::String;
        std::string& text = out.text;
        int depth = 1;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == '\\') {
                if (pos_ >= bytes_.size())
                    return Parsed::Short;
                const char e = bytes_[pos_++];
                switch (e) {
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                case 'b':
                    text += '\b';
                    break;
                case 'f':
                    text += '\f';
                    break;
                case '\r':
                    // A line continued.
                    if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
                        ++pos_;
                    break;
                case '\n':
                    break;
                default:
                    // Up to three octal digits, masked to one byte; for example "\101" gives 65.
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        for (int digits = 1; digits < 3 && pos_ < bytes_.size() &&
                                             bytes_[pos_] >= '0' && bytes_[pos_] <= '7';
                             ++digits)
                            value = value * 8 + (bytes_[pos_++] - '0');
                        text += static_cast<char>(value & 0xFF);
                    } else {
                        text += e;
                    }
                }
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return Parsed::Ok;
            } else if (c == '\r') {
                // A line end in the string is a line feed, however the file ends its lines.
                if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
                    ++pos_;
                text += '\n';
                continue;
            }
            text += c;
        }
        return Parsed::Short;
    }

    // A sign is allowed only first and a point only once. A number with a point, or with more than
    // 18 digits, becomes a Real with no value kept.
    Parsed Number(Object& out)
    {
        const std::size_t start = pos_;
        const std::size_t end = RegularEnd(pos_);
        if (end == bytes_.size())
            return Parsed::Short;
        const std::string_view word = bytes_.substr(start, end - start);
        pos_ = end;
        std::size_t digits = 0;
        bool point = false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            if (IsDigit(c))
                ++digits;
            else if (c == '.' && !point)
                point = true;
            else if (!((c == '+' || c == '-') && i == 0))
                return Parsed::Bad;
        }
        if (digits == 0)
            return Parsed::Bad;
        if (point || digits > 18) {
            out.kind = Object::Kind::Real;
            return Parsed::Ok;
        }
        std::int64_t value = 0;
        for (const char c : word)
            if (IsDigit(c))
                value = value * 10 + (c - '0');
        out.kind = Object::Kind::Integer;
        out.integer = word.front() == '-' ? -value : value;
        // A signed number cannot start a reference, so the lookahead below is skipped.
        if (word.front() == '+' || word.front() == '-')
            return Parsed::Ok;
        // "12 0 R" is a reference: two unsigned integers and the keyword.
        const std::size_t after = pos_;
        std::int64_t generation = 0;
        const Parsed second = Unsigned(generation);
        // Short is passed up so that a reference cut by the window end is retried with a larger
        // window rather than read as an integer.
        if (second == Parsed::Short)
            return Parsed::Short;
        if (second == Parsed::Ok) {
            const Parsed r = Keyword("R");
            if (r == Parsed::Short)
                return Parsed::Short;
            if (r == Parsed::Ok) {
                out.kind = Object::Kind::Reference;
                out.generation = generation;
                return Parsed::Ok;
            }
        }
        pos_ = after;
        return Parsed::Ok;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t values_ = 0;
};

// An object as it stands at its offset: its value, and where its stream's data begins.
struct Indirect {
    Object value;
    // An offset relative to the bytes the Parser was given, not to the file; -1 when no stream
    // follows.
    std::int64_t streamAt = -1;
};

// Parses "N G obj", the value and a following "stream" keyword from the bytes.
Parsed ParseIndirect(Parser& parser, std::int64_t number, std::int64_t generation, Indirect& out)
{
    std::int64_t n = 0;
    std::int64_t g = 0;
    Parsed step = parser.Unsigned(n);
    if (step == Parsed::Ok)
        step = parser.Unsigned(g);
    if (step == Parsed::Ok)
        step = parser.Keyword("obj");
    if (step != Parsed::Ok)
        return step;
    // The object found must be the one asked for; otherwise the offset led somewhere else.
    if (n != number || g != generation)
        return Parsed::Bad;
    step = parser.Value(out.value);
    if (step != Parsed::Ok)
        return step;
    // Only a dictionary can be followed by a stream.
    if (out.value.kind != Object::Kind::Dictionary)
        return Parsed::Ok;
    std::size_t at = 0;
    const Parsed stream = parser.StreamStart(at);
    // Bad here only means the next word is not "stream", for example "endobj", so the object is
    // still Ok.
    if (stream == Parsed::Short)
        return Parsed::Short;
    if (stream == Parsed::Ok)
        out.streamAt = static_cast<std::int64_t>(at);
    return Parsed::Ok;
}

// Undoes the PNG predictors of a stream's rows (each row a filter byte and its bytes).
std::optional<std::string> UndoPngPredictor(const std::string& data, std::size_t rowLength,
                                            std::size_t pixelBytes)
{
    // Each row is a filter byte followed by rowLength bytes. The first row is predicted from a row
    // of zeros, a trailing partial row is dropped and the output keeps no filter bytes.
    std::string out;
    std::string previous(rowLength, '\0');
    std::string row(rowLength, '\0');
    for (std::size_t at = 0; at + 1 + rowLength <= data.size(); at += 1 + rowLength) {
        const int filter = static_cast<unsigned char>(data[at]);
        for (std::size_t i = 0; i < rowLength; ++i) {
            const int raw = static_cast<unsigned char>(data[at + 1 + i]);
            // Left and upper-left use bytes already decoded in this row and the previous one;
            // within the first pixel they count as 0.
            const int left = i >= pixelBytes ? static_cast<unsigned char>(row[i - pixelBytes]) : 0;
            const int up = static_cast<unsigned char>(previous[i]);
            const int upLeft =
                i >= pixelBytes ? static_cast<unsigned char>(previous[i - pixelBytes]) : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4: {
                // Paeth: the neighbour closest to left + up - upLeft, with ties going to left,
                // then up. For example, left 10, up 20 and upLeft 15 give p 15 and distances 5, 5
                // and 0, so upLeft is chosen.
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left);
                const int pb = std::abs(p - up);
                const int pc = std::abs(p - upLeft);
                predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
                break;
            }
            default:
                return std::nullopt;
            }
            // The sum wraps at 256; for example, raw 10 with Up filter and previous byte 250 gives
            // 4.
            row[i] = static_cast<char>((raw + predicted) & 0xFF);
        }
        out += row;
        previous = row;
    }
    return out;
}

// Inflates a zlib stream with its header, giving up once the output passes MostStreamBytes.
std::optional<std::string> Inflate(const std::string& data)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        // Keeps whatever inflate produced in this round before checking the size cap.
        out.append(chunk, sizeof chunk - stream.avail_out);
        if (out.size() > MostStreamBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        // A stream cut short ends where its input does.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            result = Z_STREAM_END;
    }
    // Runs on every path after a successful init, so zlib's state is always released.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The single entry of a filter's array, or the value itself.
const Object* Single(const Object* value)
{
    if (value != nullptr && value->kind == Object::Kind::Array)
        return value->items.size() == 1 ? &value->items.front() : nullptr;
    return value;
}

// The stream's data with its filter undone: none, or Flate with or without a PNG predictor.
std::optional<std::string> Decode(const Object& dictionary, std::string data)
{
    const Object* filter = dictionary.Find("Filter");
    if (filter == nullptr)
        return data;
    filter = Single(filter);
    if (filter == nullptr || filter->kind != Object::Kind::Name ||
        (filter->text != "FlateDecode" && filter->text != "Fl"))
        return std::nullopt;
    std::optional<std::string> inflated = Inflate(data);
    if (!inflated)
        return std::nullopt;
    const Object* parameters = Single(dictionary.Find("DecodeParms"));
    if (parameters == nullptr || parameters->kind != Object::Kind::Dictionary)
        return inflated;
    const std::int64_t predictor = parameters->Integer("Predictor").value_or(1);
    if (predictor == 1)
        return inflated;
    // Predictor 1 means none and 10 to 15 mean PNG rows; any other value, such as 2, is refused.
    if (predictor < 10 || predictor > 15)
        return std::nullopt;
    const std::int64_t colors = parameters->Integer("Colors").value_or(1);
    const std::int64_t bits = parameters->Integer("BitsPerComponent").value_or(8);
    const std::int64_t columns = parameters->Integer("Columns").value_or(1);
    if (colors < 1 || colors > 32 ||
        (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) || columns < 1 ||
        columns > (1 << 20))
        return std::nullopt;
    // For example, Colors 1, BitsPerComponent 8 and Columns 5 give (40 + 7) / 8 = 5 bytes a row.
    const auto rowLength = static_cast<std::size_t>((colors * bits * columns + 7) / 8);
    // Bit depths below 8 would give 0 bytes a pixel, so at least 1 is used.
    const auto pixelBytes = static_cast<std::size_t>(std::max<std::int64_t>(1, colors * bits / 8));
    return UndoPngPredictor(*inflated, rowLength, pixelBytes);
}

// Where the cross-reference puts an object.
struct Location {
    enum class Kind { Free, InFile, InObjectStream };
    Kind kind = Kind::Free;
    // Holds the offset for InFile and the object stream's number for InObjectStream.
    std::int64_t first = 0;  // the offset, or the object stream's number
    std::int64_t second = 0; // the generation, or the index in the object stream
};

// One section of the cross-reference: a table with its trailer, or a stream with its dictionary.
struct Section {
    Object dictionary;
    struct Subsection {
        std::int64_t first = 0;
        std::int64_t count = 0;
        // An absolute file offset of the subsection's first entry; entryLength is 20 or 19 bytes.
        std::int64_t entriesAt = 0;
        std::int64_t entryLength = 20;
    };
    std::vector<Subsection> subsections; // of a table
    std::string rows;                    // of a stream
    // The /W byte widths of an XRef stream row's type, first and second fields.
    int widths[3] = {0, 0, 0};
    // The (first object number, count) pairs from /Index, in the order the rows stand.
    std::vector<std::pair<std::int64_t, std::int64_t>> index;
    bool isStream = false;
};

// data is the decoded stream. Header offsets in objects are relative to first, in header order.
struct ObjectStream {
    std::string data;
    std::int64_t first = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> objects; // number and offset
};

// No means no section names the object; Unreadable means a step on the way failed.
enum class Found { Yes, No, Unreadable };

// One Reader serves one read of one source. Pointers it hands out into sections_ and
// objectStreams_ stay valid because each entry is owned by a unique_ptr.
class Reader {
public:
    explicit Reader(const ByteSource& source) : source_(source), size_(source.Size()) {}

    std::optional<InformationStrings> Information()
    {
        if (size_ <= 0)
            return std::nullopt;
        std::optional<Object> trailer;
        // startXref_ is set only when the newest section loads. If it does not, startXref_ stays
        // -1, Locate answers Unreadable and every reference is looked up by scanning.
        if (const std::optional<std::int64_t> start = StartXref()) {
            if (const Section* newest = SectionAt(*start)) {
                trailer = newest->dictionary;
                startXref_ = *start;
            }
        }
        if (!trailer)
            trailer = ScannedTrailer();
        // With no trailer at all, the last dictionary that holds /Producer is used instead.
        if (!trailer)
            return ScannedInformation();
        const Object* info = trailer->Find("Info");
        if (info == nullptr)
            return std::nullopt;
        // /Info may be a reference or a dictionary written inline in the trailer.
        std::optional<Object> dictionary =
            info->kind == Object::Kind::Reference ? Resolve(*info) : std::optional<Object>(*info);
        if (!dictionary || dictionary->kind != Object::Kind::Dictionary)
            return std::nullopt;
        return Strings(*dictionary);
    }

private:
    // Bytes at the offset, through one held window: the reads of a small file's end are one.
    std::string_view Bytes(std::int64_t offset, std::size_t length)
    {
        // The returned view points into window_ and becomes invalid at the next call that refills
        // it, so callers use or copy it first.
        if (offset < 0 || offset >= size_)
            return {};
        const std::int64_t end = std::min<std::int64_t>(size_, offset + std::int64_t(length));
        // A refill reads at least FirstWindow bytes from offset, so later small reads just past it
        // are served from memory.
        if (offset < windowAt_ || end > windowAt_ + std::int64_t(window_.size())) {
            window_ = source_.Read(offset, std::max(length, FirstWindow));
            windowAt_ = offset;
        }
        const std::size_t from = static_cast<std::size_t>(offset - windowAt_);
        // The source may return fewer bytes than asked; a start past them gives an empty view.
        if (from >= window_.size())
            return {};
        return std::string_view(window_).substr(from, length);
    }

    // Parses at the offset through a window that grows until the parse ends or cannot.
    template <class Parse> bool ParseAt(std::int64_t offset, Parse parse)
    {
        // The lambda may run once for each window size, so it must reset any state it fills.
        // Parser positions are relative to offset.
        for (std::size_t length = FirstWindow; length <= LargestWindow; length *= 16) {
            const std::string_view bytes = Bytes(offset, length);
            if (bytes.empty())
                return false;
            Parser parser(bytes);
            const Parsed result = parse(parser);
            if (result == Parsed::Ok)
                return true;
            // Short from a window that already reaches the file's end cannot improve with a bigger
            // one.
            if (result == Parsed::Bad || offset + std::int64_t(bytes.size()) >= size_)
                return false;
        }
        return false;
    }

    std::optional<std::int64_t> StartXref()
    {
        // Copies the last 4096 bytes and uses the last "startxref" in them.
        const std::int64_t from = std::max<std::int64_t>(0, size_ - std::int64_t(TailLength));
        // A line end after it, so that a file that ends with the number gives it whole.
        const std::string tail =
            std::string(Bytes(from, static_cast<std::size_t>(size_ - from))) + '\n';
        const std::size_t at = tail.rfind("startxref");
        if (at == std::string::npos)
            return std::nullopt;
        // 9 is the length of "startxref".
        Parser parser(tail, at + 9);
        std::int64_t offset = 0;
        if (parser.Unsigned(offset) != Parsed::Ok || offset <= 0 || offset >= size_)
            return std::nullopt;
        return offset;
    }

    const Section* SectionAt(std::int64_t offset)
    {
        // Sections are cached by offset, so a chain or hybrid link that revisits one reads it only
        // once.
        for (const auto& [at, section] : sections_)
            if (at == offset)
                return section.get();
        if (sections_.size() >= std::size_t(MostSections))
            return nullptr;
        auto section = std::make_unique<Section>();
        // A table is tried first, then an XRef stream at the same offset.
        if (!(ReadTable(offset, *section) || ReadStream(offset, *section)))
            return nullptr;
        sections_.emplace_back(offset, std::move(section));
        return sections_.back().second.get();
    }

    bool ReadTable(std::int64_t offset, Section& section)
    {
        // at is always an absolute offset, advanced by each parse's relative position.
        std::int64_t at = offset;
        bool table = false;
        if (!ParseAt(at, [&](Parser& parser) {
                const Parsed keyword = parser.Keyword("xref");
                if (keyword == Parsed::Ok)
                    at += std::int64_t(parser.Position());
                return keyword;
            }))
            return false;
        for (std::int64_t count = 0; count <= MostSubsections; ++count) {
            Section::Subsection subsection;
            bool trailer = false;
            if (!ParseAt(at, [&](Parser& parser) {
                    // Reset on every try because ParseAt may rerun this lambda with a larger
                    // window.
                    section.dictionary = Object();
                    if (!parser.SkipWhite())
                        return Parsed::Short;
                    if (parser.Keyword("trailer") == Parsed::Ok) {
                        trailer = true;
                        return parser.Value(section.dictionary);
                    }
                    Parsed step = parser.Unsigned(subsection.first);
                    if (step == Parsed::Ok)
                        step = parser.Unsigned(subsection.count);
                    // Moves to the first entry byte; running out of bytes there is Short.
                    if (step == Parsed::Ok && !parser.SkipWhite())
                        step = Parsed::Short;
                    if (step == Parsed::Ok)
                        subsection.entriesAt = at + std::int64_t(parser.Position());
                    return step;
                }))
                return false;
            if (trailer) {
                table = section.dictionary.kind == Object::Kind::Dictionary;
                break;
            }
            if (subsection.count > 0) {
                // Twenty bytes an entry by the format; some writers end a line with one byte.
                const std::string_view entry = Bytes(subsection.entriesAt, 21);
                if (entry.size() < 19)
                    return false;
                subsection.entryLength = entry.size() > 19 && IsWhite(entry[19]) ? 20 : 19;
                // Bounds count so that the multiplication below cannot exceed the file size.
                if (subsection.count > size_ / subsection.entryLength)
                    return false;
            }
            at = subsection.entriesAt + subsection.count * subsection.entryLength;
            section.subsections.push_back(subsection);
        }
        // True only when a trailer was reached and it parsed as a dictionary.
        return table;
    }

    bool ReadStream(std::int64_t offset, Section& section)
    {
        Indirect object;
        if (!ParseAt(offset, [&](Parser& parser) {
                std::int64_t number = 0;
                // The copy reads the number and generation without consuming them, so
                // ParseIndirect then checks the full "N G obj" from the start.
                Parser peek = parser;
                const Parsed first = peek.Unsigned(number);
                if (first != Parsed::Ok)
                    return first;
                std::int64_t generation = 0;
                const Parsed second = peek.Unsigned(generation);
                if (second != Parsed::Ok)
                    return second;
                object = Indirect();
                return ParseIndirect(parser, number, generation, object);
            }))
            return false;
        const Object& dictionary = object.value;
        if (object.streamAt < 0 || !dictionary.HasName("Type", "XRef"))
            return false;
        // streamAt is relative to the window, which starts at offset, so their sum is the file
        // offset.
        const std::optional<std::string> rows =
            StreamData(dictionary, offset + object.streamAt, dictionary.Find("Length"));
        const Object* widths = dictionary.Find("W");
        if (!rows || widths == nullptr || widths->kind != Object::Kind::Array ||
            widths->items.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            const Object& width = widths->items[std::size_t(i)];
            // Widths above 8 bytes could not fit a std::int64_t.
            if (width.kind != Object::Kind::Integer || width.integer < 0 || width.integer > 8)
                return false;
            section.widths[i] = static_cast<int>(width.integer);
        }
        // A zero middle width would leave every entry without an offset or object stream number.
        if (section.widths[1] == 0)
            return false;
        const Object* index = dictionary.Find("Index");
        if (index == nullptr) {
            // Without /Index the stream covers objects 0 up to /Size - 1.
            const std::optional<std::int64_t> count = dictionary.Integer("Size");
            if (!count || *count < 0)
                return false;
            section.index.emplace_back(0, *count);
        } else {
            if (index->kind != Object::Kind::Array || index->items.size() % 2 != 0)
                return false;
            for (std::size_t i = 0; i < index->items.size(); i += 2) {
                const Object& first = index->items[i];
                const Object& count = index->items[i + 1];
                if (first.kind != Object::Kind::Integer || count.kind != Object::Kind::Integer ||
                    first.integer < 0 || count.integer < 0)
                    return false;
                section.index.emplace_back(first.integer, count.integer);
            }
        }
        section.dictionary = dictionary;
        section.rows = *rows;
        section.isStream = true;
        return true;
    }

    // The stream's data, its filter undone; its length a number or an object of its own.
    std::optional<std::string> StreamData(const Object& dictionary, std::int64_t at,
                                          const Object* lengthValue)
    {
        std::optional<Object> length;
        // A /Length given as a reference is resolved, and that counts against the resolve cap.
        if (lengthValue != nullptr && lengthValue->kind == Object::Kind::Reference)
            length = Resolve(*lengthValue);
        else if (lengthValue != nullptr)
            length = *lengthValue;
        if (!length || length->kind != Object::Kind::Integer || length->integer < 0 ||
            std::size_t(length->integer) > MostStreamBytes || at + length->integer > size_)
            return std::nullopt;
        // Reads straight from the source, leaving the held window as it was.
        std::string data = source_.Read(at, static_cast<std::size_t>(length->integer));
        if (data.size() != std::size_t(length->integer))
            return std::nullopt;
        return Decode(dictionary, std::move(data));
    }

    // Reads a big-endian field; width 0 gives 0.
    static std::int64_t Field(std::string_view row, std::size_t from, int width)
    {
        std::int64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | static_cast<unsigned char>(row[from + std::size_t(i)]);
        return value;
    }

    Found Lookup(const Section& section, std::int64_t number, Location& out)
    {
        if (section.isStream) {
            // Never 0, because ReadStream requires a non-zero middle width.
            const std::size_t rowLength =
                std::size_t(section.widths[0] + section.widths[1] + section.widths[2]);
            const auto rowCount = static_cast<std::int64_t>(section.rows.size() / rowLength);
            std::int64_t row = 0;
            for (const auto& [first, count] : section.index) {
                // Rows stand in /Index order, so an object's row is the sum of the earlier counts
                // plus its distance from first. For example, with /Index [0 3 10 2], object 11 is
                // row 3 + 1 = 4.
                if (number >= first && number - first < count) {
                    row += number - first;
                    if (row >= rowCount)
                        return Found::No;
                    const std::string_view bytes =
                        std::string_view(section.rows)
                            .substr(std::size_t(row) * rowLength, rowLength);
                    const std::int64_t type =
                        section.widths[0] == 0 ? 1 : Field(bytes, 0, section.widths[0]);
                    out.first = Field(bytes, std::size_t(section.widths[0]), section.widths[1]);
                    out.second = Field(bytes, std::size_t(section.widths[0] + section.widths[1]),
                                       section.widths[2]);
                    out.kind = type == 1   ? Location::Kind::InFile
                               : type == 2 ? Location::Kind::InObjectStream
                                           : Location::Kind::Free;
                    return Found::Yes;
                }
                row += count;
                if (row >= rowCount)
                    return Found::No;
            }
            return Found::No;
        }
        for (const Section::Subsection& subsection : section.subsections) {
            if (number < subsection.first || number - subsection.first >= subsection.count)
                continue;
            // Only 18 bytes are needed: offset digits at 0 to 9, generation at 11 to 15 and the
            // type at 17.
            const std::string entry(Bytes(
                subsection.entriesAt + (number - subsection.first) * subsection.entryLength, 18));
            if (entry.size() < 18)
                return Found::Unreadable;
            std::int64_t offset = 0;
            std::int64_t generation = 0;
            for (std::size_t i = 0; i < 10; ++i) {
                if (!IsDigit(entry[i]))
                    return Found::Unreadable;
                offset = offset * 10 + (entry[i] - '0');
            }
            for (std::size_t i = 11; i < 16; ++i) {
                if (!IsDigit(entry[i]))
                    return Found::Unreadable;
                generation = generation * 10 + (entry[i] - '0');
            }
            if (entry[17] != 'n' && entry[17] != 'f')
                return Found::Unreadable;
            out.kind = entry[17] == 'n' ? Location::Kind::InFile : Location::Kind::Free;
            out.first = offset;
            out.second = generation;
            return Found::Yes;
        }
        return Found::No;
    }

    // Where the newest section that names the object puts it.
    Found Locate(std::int64_t number, Location& out)
    {
        // Needs the newest section, which Information sets.
        if (startXref_ < 0)
            return Found::Unreadable;
        std::set<std::int64_t> visited;
        std::int64_t at = startXref_;
        for (int hops = 0; hops < MostSections; ++hops) {
            // A /Prev chain that loops back on itself is Unreadable rather than followed forever.
            if (!visited.insert(at).second)
                return Found::Unreadable;
            const Section* section = SectionAt(at);
            if (section == nullptr)
                return Found::Unreadable;
            Found found = Lookup(*section, number, out);
            if (found != Found::No)
                return found;
            // A table saved for older readers keeps the newer objects in a stream beside it.
            if (const std::optional<std::int64_t> hybrid = section->dictionary.Integer("XRefStm");
                hybrid && !section->isStream) {
                const Section* stream = SectionAt(*hybrid);
                if (stream != nullptr && stream->isStream) {
                    found = Lookup(*stream, number, out);
                    if (found != Found::No)
                        return found;
                }
            }
            const std::optional<std::int64_t> previous = section->dictionary.Integer("Prev");
            // The oldest section was reached without any section naming the object.
            if (!previous)
                return Found::No;
            at = *previous;
        }
        return Found::Unreadable;
    }

    std::optional<Object> Resolve(const Object& reference)
    {
        // Counts every resolve on this Reader, nested ones included, so at most MostResolves are
        // made in total.
        if (++resolves_ > MostResolves)
            return std::nullopt;
        Location location;
        const Found found = Locate(reference.integer, location);
        if (found == Found::No || (found == Found::Yes && location.kind == Location::Kind::Free))
            return std::nullopt;
        // For an object stream the reference's generation is not compared.
        if (found == Found::Yes && location.kind == Location::Kind::InObjectStream)
            return FromObjectStream(reference.integer, location.first, location.second);
        // The object is parsed where the table points only when the generations match; otherwise,
        // or when that parse fails, it is searched for by scanning.
        if (found == Found::Yes && location.second == reference.generation) {
            Indirect object;
            if (ParseAt(location.first, [&](Parser& parser) {
                    object = Indirect();
                    return ParseIndirect(parser, reference.integer, reference.generation, object);
                }))
                return object.value;
        }
        // The table does not lead to it: the object as it stands last near the file's end.
        return Scanned(reference.integer, reference.generation);
    }

    std::optional<Object> FromObjectStream(std::int64_t number, std::int64_t streamNumber,
                                           std::int64_t index)
    {
        const ObjectStream* stream = ObjectStreamOf(streamNumber);
        // The header entry at index must name the object asked for.
        if (stream == nullptr || index < 0 || std::size_t(index) >= stream->objects.size() ||
            stream->objects[std::size_t(index)].first != number)
            return std::nullopt;
        // Header offsets count from /First.
        const std::int64_t at = stream->first + stream->objects[std::size_t(index)].second;
        if (at < 0 || std::size_t(at) >= stream->data.size())
            return std::nullopt;
        Parser parser(stream->data, std::size_t(at));
        Object value;
        if (parser.Value(value) != Parsed::Ok)
            return std::nullopt;
        return value;
    }

    const ObjectStream* ObjectStreamOf(std::int64_t number)
    {
        for (const auto& [n, stream] : objectStreams_)
            if (n == number)
                return stream.get();
        Location location;
        // An object stream must itself lie in the file with generation 0.
        if (Locate(number, location) != Found::Yes || location.kind != Location::Kind::InFile ||
            location.second != 0)
            return nullptr;
        Indirect object;
        if (!ParseAt(location.first, [&](Parser& parser) {
                object = Indirect();
                return ParseIndirect(parser, number, 0, object);
            }))
            return nullptr;
        const Object& dictionary = object.value;
        const std::optional<std::int64_t> count = dictionary.Integer("N");
        const std::optional<std::int64_t> first = dictionary.Integer("First");
        if (object.streamAt < 0 || !dictionary.HasName("Type", "ObjStm") || !count || !first ||
            *count < 0 || *first < 0)
            return nullptr;
        std::optional<std::string> data =
            StreamData(dictionary, location.first + object.streamAt, dictionary.Find("Length"));
        // /First must lie within the data, and /N is capped relative to the data's size.
        if (!data || std::size_t(*first) > data->size() ||
            std::size_t(*count) > data->size() / 4 + 1)
            return nullptr;
        auto stream = std::make_unique<ObjectStream>();
        stream->first = *first;
        // A blank after the header, so that its last number ends within it.
        const std::string head = data->substr(0, std::size_t(*first)) + ' ';
        Parser header(head);
        // A malformed header stops the listing early, so only the entries read before it can be
        // found.
        for (std::int64_t i = 0; i < *count; ++i) {
            std::int64_t objectNumber = 0;
            std::int64_t offset = 0;
            if (header.Unsigned(objectNumber) != Parsed::Ok ||
                header.Unsigned(offset) != Parsed::Ok)
                break;
            stream->objects.emplace_back(objectNumber, offset);
        }
        stream->data = std::move(*data);
        objectStreams_.emplace_back(number, std::move(stream));
        return objectStreams_.back().second.get();
    }

    // The end of the file, searched when the cross-reference cannot be followed.
    const std::string& ScanWindow()
    {
        // Read once and shared by every scanning fallback on this Reader.
        if (!scanned_) {
            const std::int64_t from = std::max<std::int64_t>(0, size_ - std::int64_t(ScanLength));
            scan_ = source_.Read(from, static_cast<std::size_t>(size_ - from));
            scanned_ = true;
        }
        return scan_;
    }

    // The last "N G obj" near the end of the file.
    std::optional<Object> Scanned(std::int64_t number, std::int64_t generation)
    {
        const std::string& bytes = ScanWindow();
        const std::string head = std::to_string(number) + ' ' + std::to_string(generation);
        // Searches backwards, so the last complete "N G obj" in the window wins.
        for (std::size_t at = bytes.rfind(head); at != std::string::npos;
             at = at == 0 ? std::string::npos : bytes.rfind(head, at - 1)) {
            // A match preceded by a regular character is part of a longer number; for example, "12
            // 0" inside "112 0" is skipped.
            if (at > 0 && IsRegular(bytes[at - 1]))
                continue;
            Parser parser(bytes, at);
            Indirect object;
            // Candidates such as "12 0 R" fail at "obj" and the search goes on.
            if (ParseIndirect(parser, number, generation, object) == Parsed::Ok)
                return object.value;
        }
        return std::nullopt;
    }

    std::optional<Object> ScannedTrailer()
    {
        const std::string& bytes = ScanWindow();
        const std::size_t at = bytes.rfind("trailer");
        if (at == std::string::npos)
            return std::nullopt;
        // 7 is the length of "trailer".
        Parser parser(bytes, at + 7);
        Object trailer;
        if (parser.Value(trailer) != Parsed::Ok || trailer.kind != Object::Kind::Dictionary)
            return std::nullopt;
        return trailer;
    }

    // A file without a trailer: the object of the last "/Producer" near its end.
    std::optional<InformationStrings> ScannedInformation()
    {
        const std::string& bytes = ScanWindow();
        const std::size_t producer = bytes.rfind("/Producer");
        if (producer == std::string::npos)
            return std::nullopt;
        // The last "obj" at or before the key. Matches preceded by a regular character, such as
        // the end of "endobj", are skipped.
        std::size_t keyword = bytes.rfind("obj", producer);
        while (keyword != std::string::npos && keyword > 0 && IsRegular(bytes[keyword - 1]))
            keyword = bytes.rfind("obj", keyword - 1);
        if (keyword == std::string::npos)
            return std::nullopt;
        Parser parser(bytes, keyword + 3);
        Object dictionary;
        // The dictionary must extend past the key, so /Producer is inside it and not in an earlier
        // object.
        if (parser.Value(dictionary) != Parsed::Ok || dictionary.kind != Object::Kind::Dictionary ||
            parser.Position() <= producer)
            return std::nullopt;
        return Strings(dictionary);
    }

    // Keeps string values and references that resolve to strings; values of any other kind are
    // dropped.
    InformationStrings Strings(const Object& dictionary)
    {
        InformationStrings strings;
        for (std::size_t i = 0; i < dictionary.keys.size(); ++i) {
            const std::string& key = dictionary.keys[i];
            const Object& value = dictionary.values[i];
            if (value.kind == Object::Kind::String) {
                strings[key] = value.text;
            } else if (value.kind == Object::Kind::Reference) {
                const std::optional<Object> resolved = Resolve(value);
                if (resolved && resolved->kind == Object::Kind::String)
                    strings[key] = resolved->text;
            }
        }
        return strings;
    }

    // Only a reference, so the source must outlive the Reader.
    const ByteSource& source_;
    const std::int64_t size_;
    std::string window_;
    // -1 together with an empty window_ means the first call to Bytes always reads.
    std::int64_t windowAt_ = -1;
    std::int64_t startXref_ = -1;
    std::vector<std::pair<std::int64_t, std::unique_ptr<Section>>> sections_;
    std::vector<std::pair<std::int64_t, std::unique_ptr<ObjectStream>>> objectStreams_;
    std::string scan_;
    bool scanned_ = false;
    int resolves_ = 0;
};

} // namespace

// A fresh Reader for each call, so no cache or resolve count carries over from one read to the
// next.
std::optional<InformationStrings> ReadDocumentInformation(const ByteSource& source)
{
    Reader reader(source);
    return reader.Information();
}

} // namespace Pdf
