#include "mail/mail.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace Mail {

namespace {

const char* const Crlf = "\r\n";
const std::size_t MaxEncodedLine = 76;

// C0 controls and DEL; the bytes of UTF-8 text beyond ASCII are none of them.
bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool IsAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

std::string Hex(unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    return {'=', digits[c >> 4], digits[c & 0x0F]};
}

std::string Base64(const std::string& bytes)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// One header field, built word by word. A line that holds an encoded word may be 76
// characters long at most (RFC 2047): a word that would carry its line further goes on a folded
// line, and text outside ASCII is cut into encoded words that fill the room left.
class HeaderField {
public:
    explicit HeaderField(const std::string& name) : out_(name + ":") {}

    void Add(const std::string& word)
    {
        if (wordsOnLine_ > 0 && LineLength() + 1 + word.size() > MaxEncodedLine)
            Fold();
        out_ += " " + word;
        ++wordsOnLine_;
    }

    // Each word holds whole characters of the UTF-8 text.
    void AddEncoded(const std::string& text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = std::min(text.size(), start + BytesFitting());
            for (int back = 0; back < 3 && end > start && end < text.size() &&
                               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
                 ++back)
                --end;
            // A fresh line has room for 45 bytes.
            if (end == start) {
                Fold();
                continue;
            }
            Add("=?UTF-8?B?" + Base64(text.substr(start, end - start)) + "?=");
            start = end;
        }
    }

    std::string Text() const { return out_ + Crlf; }

private:
    std::size_t LineLength() const { return out_.size() - lineStart_; }
    // The bytes whose Base64 fits in this line after a blank and the encoded word's frame.
    std::size_t BytesFitting() const
    {
        const std::size_t used = LineLength() + std::string(" =?UTF-8?B?").size() + 2; // "?="
        return used >= MaxEncodedLine ? 0 : (MaxEncodedLine - used) / 4 * 3;
    }
    void Fold()
    {
        out_ += Crlf;
        lineStart_ = out_.size();
        wordsOnLine_ = 0;
    }

    std::string out_;
    std::size_t lineStart_ = 0;
    int wordsOnLine_ = 0;
};

// The display name of "name <address>" encoded when it is not ASCII; the address stays as is.
void AddAddress(HeaderField& field, const std::string& text, const std::string& after)
{
    const std::size_t open = text.find('<');
    if (IsAscii(text) || open == std::string::npos) {
        field.Add(text + after);
        return;
    }
    std::string name = text.substr(0, open);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (!name.empty())
        field.AddEncoded(name);
    field.Add(text.substr(open) + after);
}

void AddText(HeaderField& field, const std::string& text)
{
    if (IsAscii(text))
        field.Add(text);
    else
        field.AddEncoded(text);
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// The body as format=flowed text, which the message declares: a reader joins a line ending in
// a blank with the next, and takes a line beginning with ">" for a quotation and one blank
// away from a line beginning with a blank. So blanks before a line break go (but for the
// signature mark "-- "), and a line beginning with a blank, ">" or "From " gets one blank
// more, which the reader removes again.
std::string Flowed(const std::string& text)
{
    std::string out;
    bool first = true;
    for (std::string line : SplitLines(text)) {
        if (line != "-- ")
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
        if (!line.empty() && (line[0] == ' ' || line[0] == '>' || line.rfind("From ", 0) == 0))
            line.insert(0, 1, ' ');
        if (!first)
            out += '\n';
        out += line;
        first = false;
    }
    return out;
}

} // namespace

bool HeaderSafe(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool AddressSafe(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return IsControl(c); });
}

std::string SubjectWithoutControls(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\t')
            out += ' ';
        else if (!IsControl(c))
            out += c;
    }
    return out;
}

std::string EnvelopeAddress(const std::string& text)
{
    const std::size_t open = text.find('<');
    if (open == std::string::npos)
        return text;
    const std::size_t close = text.find('>', open);
    return close == std::string::npos ? text.substr(open) : text.substr(open, close - open + 1);
}

std::string FormatDate(std::time_t when)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    const long offset = local.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  days[local.tm_wday], local.tm_mday, months[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

std::string QuotedPrintable(const std::string& text)
{
    std::string out;
    for (const std::string& line : SplitLines(text)) {
        std::size_t width = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            std::string token;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                token = std::string(1, static_cast<char>(c));
            else
                token = Hex(c);
            // Room is kept for the "=" of a soft break, except on the line's last token.
            const std::size_t room = last ? MaxEncodedLine : MaxEncodedLine - 1;
            if (width + token.size() > room) {
                out += "=";
                out += Crlf;
                width = 0;
            }
            out += token;
            width += token.size();
        }
        out += Crlf;
    }
    return out;
}

std::string NewMessageId(const std::string& sender)
{
    std::string address = EnvelopeAddress(sender);
    if (!address.empty() && address.front() == '<')
        address = address.substr(1, address.size() - (address.back() == '>' ? 2 : 1));
    const std::size_t at = address.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : address.substr(at + 1);
    for (char c : domain)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) {
            domain.clear();
            break;
        }
    if (domain.empty())
        domain = "localhost";

    std::random_device random;
    char unique[64];
    std::snprintf(unique, sizeof unique, "%08x%08x%08x.%lld", random(), random(), random(),
                  static_cast<long long>(std::time(nullptr)));
    // Appended front to back: GCC 12 warns of a text put before a string as a possible overlap.
    return std::string("<").append(unique).append(1, '@').append(domain).append(1, '>');
}

std::string BuildMessage(const Message& message, std::time_t when, const std::string& messageId)
{
    HeaderField from("From");
    AddAddress(from, message.from, std::string());
    HeaderField subject("Subject");
    AddText(subject, SubjectWithoutControls(message.subject));
    HeaderField to("To");
    for (std::size_t i = 0; i < message.to.size(); ++i)
        AddAddress(to, message.to[i], i + 1 < message.to.size() ? "," : "");

    std::string out = from.Text() + subject.Text() + to.Text();
    out += "Date: " + FormatDate(when) + Crlf;
    out += "Message-ID: " + messageId + Crlf;
    out += std::string("MIME-Version: 1.0") + Crlf;
    out += std::string("Content-Type: text/plain; charset=UTF-8; format=flowed") + Crlf;
    out += std::string("Content-Transfer-Encoding: quoted-printable") + Crlf;
    out += Crlf;
    out += QuotedPrintable(Flowed(message.body));
    return out;
}

} // namespace Mail
