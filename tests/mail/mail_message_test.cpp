/*
 * Checks the mail module's message text without any network. It covers quoted-printable body
 * encoding and its 76-character lines, header safety and envelope addresses, dates in a chosen
 * local zone, whole-message assembly, UTF-8 encoded header words, flowed body text and message
 * IDs. Two local helpers read the output back the way a mail reader would: one decodes
 * quoted-printable, the other unfolds and decodes a header field. Where folding is free, tests
 * therefore compare round trips and line lengths rather than exact text. Date tests hold a
 * LocalZone object while formatting.
 */
#include "mail/mail.h"
#include "support/local_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

namespace {

// Decodes quoted-printable text, for reading back what the encoder wrote.
std::string DecodeQuotedPrintable(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;
        } else {
            // The two characters after "=" are read as hex, so "=C3" gives the byte 0xC3. The i +=
            // 2 here and the loop's ++i together step past all three characters.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    // Text after the last CR LF is not returned as a line. The check below fails the test instead
    // of letting such a tail go unseen. Empty text gives no lines and passes.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end in CR LF";
    return lines;
}

using TestSupport::LocalZone;

// 2026-12-14 09:05:07 UTC and 2026-07-01 22:30:00 UTC.
const std::time_t Winter = 1797239107;
// The two instants lie in different halves of the year, so the CET zone case shows both its
// standard offset and its summer offset.
const std::time_t Summer = 1782945000;

TEST(MailMessage, QuotedPrintableEncodesEveryLineSafely)
{
    struct Case {
        std::string text;
        std::string encoded;
    };
    // The non-ASCII bytes become =XX escapes, and "=" itself becomes =3D. A blank or tab at a
    // line's end is escaped so it survives transport. LF, CR LF and a lone CR all become CR LF,
    // and empty text still yields one CR LF. A leading dot is left alone here, because dot
    // escaping is done by the SMTP transfer.
    const Case cases[] = {
        {"Gr\xC3\xBC\xC3\x9F"
         "e aus K\xC3\xB6ln",
         "Gr=C3=BC=C3=9Fe aus K=C3=B6ln\r\n"},
        {"a = b", "a =3D b\r\n"},
        {"trailing blank \nand tab\t", "trailing blank=20\r\nand tab=09\r\n"},
        {"one\ntwo\r\nthree\rfour", "one\r\ntwo\r\nthree\r\nfour\r\n"},
        {"", "\r\n"},
        {".dot first", ".dot first\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mail::QuotedPrintable(c.text), c.encoded) << c.text;
}

TEST(MailMessage, LongLinesGetSoftBreaksWithoutSplittingAnEscape)
{
    // That is 100 plain characters plus 40 two-byte characters of six encoded characters each, 340
    // in all. This forces several soft breaks, some of which would land inside an escape unless
    // the encoder avoids it.
    std::string text(100, 'a');
    for (int i = 0; i < 40; ++i)
        text += "\xC3\xA4"; // a-umlaut: six characters encoded
    text += " end ";
    const std::string encoded = Mail::QuotedPrintable(text);
    // Each physical line, including the trailing "=" of a soft break, must stay within 76
    // characters.
    for (const std::string& line : Lines(encoded))
        EXPECT_LE(line.size(), 76u) << line;
    // An escape cut by a soft break would not decode back.
    EXPECT_EQ(DecodeQuotedPrintable(encoded), text + "\r\n");
}

TEST(MailMessage, HeaderFieldsAndEnvelopeAddresses)
{
    EXPECT_TRUE(Mail::HeaderSafe("Praxis Sonne <praxis@example.org>"));
    // The length constructor is needed for the NUL case, because a plain literal would end at the
    // NUL byte. CR alone, LF alone and CR LF are all refused.
    for (const std::string& bad : {std::string("a\r\nBcc: x@y"), std::string("a\nb"),
                                   std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_FALSE(Mail::HeaderSafe(bad));

    struct Case {
        std::string text;
        std::string envelope;
    };
    // A bare address is returned as is. Otherwise the part from '<' is kept with its brackets and
    // anything after '>' is dropped. An unclosed bracket keeps the text from '<' to the end.
    const Case cases[] = {
        {"praxis@example.org", "praxis@example.org"},
        {"Praxis Sonne <praxis@example.org>", "<praxis@example.org>"},
        {"<praxis@example.org> (office)", "<praxis@example.org>"},
        {"broken <praxis@example.org", "<praxis@example.org"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mail::EnvelopeAddress(c.text), c.envelope);
}

TEST(MailMessage, DateCarriesTheLocalZoneOffset)
{
    struct Case {
        const char* zone;
        std::time_t when;
        std::string date;
    };
    // A POSIX TZ offset has the inverted sign, so "CET-1" is one hour ahead of UTC. Summer's 22:30
    // UTC becomes 00:30 on the next day at +0200, so the day and weekday move too. "NST+3:30"
    // shows a half-hour offset: 09:05:07 minus 3:30 gives 05:35:07 at -0330.
    const Case cases[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", Winter, "Mon, 14 Dec 2026 10:05:07 +0100"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Summer, "Thu, 02 Jul 2026 00:30:00 +0200"},
        {"NST+3:30", Winter, "Mon, 14 Dec 2026 05:35:07 -0330"},
        {"UTC0", Summer, "Wed, 01 Jul 2026 22:30:00 +0000"},
    };
    for (const Case& c : cases) {
        LocalZone zone(c.zone);
        EXPECT_EQ(Mail::FormatDate(c.when), c.date) << c.zone;
    }
}

TEST(MailMessage, WholeMessageHasItsHeadersInOrder)
{
    // UTC0 makes the Date header end in +0000, so the whole message can be compared exactly.
    LocalZone zone("UTC0");
    Mail::Message message;
    message.from = "Praxis Sonne <praxis@example.org>";
    message.subject = "Termin";
    message.to = {"klient@example.net"};
    message.body = "Hallo\nbis bald";
    // The message ID passed in is written into the header exactly as given.
    const std::string text = Mail::BuildMessage(message, Winter, "<id1@example.org>");
    EXPECT_EQ(text, "From: Praxis Sonne <praxis@example.org>\r\n"
                    "Subject: Termin\r\n"
                    "To: klient@example.net\r\n"
                    "Date: Mon, 14 Dec 2026 09:05:07 +0000\r\n"
                    "Message-ID: <id1@example.org>\r\n"
                    "MIME-Version: 1.0\r\n"
                    "Content-Type: text/plain; charset=UTF-8; format=flowed\r\n"
                    "Content-Transfer-Encoding: quoted-printable\r\n"
                    "\r\n"
                    "Hallo\r\n"
                    "bis bald\r\n");
}

// No zone is set here, so the Date varies; the checks therefore search for single header lines
// instead of comparing the whole text.
TEST(MailMessage, NonAsciiHeaderTextIsEncodedAsUtf8Words)
{
    Mail::Message message;
    message.from = "Praxis M\xC3\xBCller <praxis@example.org>";
    message.subject = "Gr\xC3\xBC\xC3\x9F"
                      "e";
    message.to = {"a@example.net", "b@example.net"};
    const std::string text = Mail::BuildMessage(message, Winter, "<x@y>");
    // "Praxis Müller" and "Grüße" in Base64.
    EXPECT_NE(text.find("From: =?UTF-8?B?UHJheGlzIE3DvGxsZXI=?= <praxis@example.org>\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n"), std::string::npos);
    EXPECT_NE(text.find("To: a@example.net, b@example.net\r\n"), std::string::npos);
}

// The field's text as a reader gets it: lines unfolded, encoded words decoded, the blanks
// between two encoded words dropped.
std::string ReadHeaderField(const std::string& message, const std::string& name)
{
    // Skips CR LF, the name and ": ", which is name.size() + 4 characters. The field must follow a
    // CR LF, so the caller prepends one for From, the first header.
    const std::size_t start = message.find("\r\n" + name + ": ") + name.size() + 4;
    std::string value;
    for (const std::string& line : Lines(message.substr(start))) {
        // A folded continuation line begins with a blank, so the first line without one ends the
        // field. Kept lines retain their leading blank, which later separates tokens.
        if (!value.empty() && line.rfind(' ', 0) != 0)
            break;
        value += line;
    }
    static const std::regex word("^=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=$");
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    bool lastEncoded = false;
    std::size_t from = 0;
    while (from < value.size()) {
        std::size_t to = value.find(' ', from);
        to = to == std::string::npos ? value.size() : to;
        const std::string token = value.substr(from, to - from);
        from = to + 1;
        if (token.empty())
            continue;
        std::smatch match;
        const bool encoded = std::regex_match(token, match, word);
        // Following RFC 2047, blanks between two adjacent encoded words are not shown. Every other
        // pair of tokens gets one blank.
        if (!text.empty() && !(encoded && lastEncoded))
            text += ' ';
        if (!encoded) {
            text += token;
        } else {
            // Base64 decoding: each character adds 6 bits, and whenever 8 or more are pending the
            // top 8 are emitted. For "R3": R is 17 and 3 is 55, which gives 12 bits 010001110111,
            // and shifting by 4 emits 0x47, 'G'. Bits shifted out at the top do not matter, since
            // every byte is masked to 0xFF. Padding '=' ends the word.
            unsigned bits = 0;
            int count = 0;
            for (char c : match[1].str()) {
                if (c == '=')
                    break;
                bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
                if ((count += 6) >= 8)
                    text += static_cast<char>((bits >> (count -= 8)) & 0xFF);
            }
        }
        lastEncoded = encoded;
    }
    return text;
}

TEST(MailMessage, HeaderLinesWithEncodedWordsStayWithin76Characters)
{
    const std::string umlauts = "Terminbest\xC3\xA4tigung f\xC3\xBCr Ihre n\xC3\xA4"
                                "chste Sitzung am Donnerstag: bitte beachten Sie die \xC3\x84"
                                "nderungen der Praxis\xC3\xB6"
                                "ffnungszeiten";
    const std::string fourByte = "Gr\xC3\xBC\xC3\x9F"
                                 "e \xF0\x9F\x8C\xBB\xF0\x9F\x8C\xBB\xF0\x9F\x8C\xBB"
                                 " und bis bald in der Praxis am See \xF0\x9F\x8C\xBB";
    struct Case {
        std::string from;
        std::string subject;
        std::vector<std::string> to;
    };
    const Case cases[] = {
        {"Praxis f\xC3\xBCr Psychotherapie Dr. M\xC3\xBCller-L\xC3\xBC"
         "denscheid <praxis@example.org>",
         umlauts,
         {"J\xC3\xBCrgen Sch\xC3\xA4"
          "fer <j.schaefer@example.net>",
          "plain@example.net",
          "Zo\xC3\xAB Bj\xC3\xB6rklund-\xC3\x85str\xC3\xB6m von Gr\xC3\xBCnberg <zoe@example.net>",
          "Anna Berg <anna.berg@example.net>"}},
        {"\xC3\x84rztehaus <a@example.org>", fourByte, {"\xC3\x96 <o@example.net>"}},
        {"praxis@example.org", std::string(3, 'x') + fourByte + umlauts, {"a@example.net"}},
    };
    for (const Case& c : cases) {
        Mail::Message message;
        message.from = c.from;
        message.subject = c.subject;
        message.to = c.to;
        message.body = "Hallo";
        const std::string text = Mail::BuildMessage(message, Winter, "<x@y>");
        // Keeps the headers up to and including the CR LF of the last one, as Lines requires. Only
        // lines holding "=?", the encoded-word lines, are length-checked.
        for (const std::string& line : Lines(text.substr(0, text.find("\r\n\r\n") + 2))) {
            if (line.find("=?") != std::string::npos) {
                EXPECT_LE(line.size(), 76u) << line;
            }
        }
        std::string to;
        // The To field is expected to read back as the recipients joined with ", ".
        for (const std::string& recipient : c.to)
            to += (to.empty() ? "" : ", ") + recipient;
        // A CR LF is prepended because From is the first line and has no CR LF before it.
        EXPECT_EQ(ReadHeaderField("\r\n" + text, "From"), c.from);
        EXPECT_EQ(ReadHeaderField(text, "Subject"), c.subject);
        EXPECT_EQ(ReadHeaderField(text, "To"), to);
    }
}

TEST(MailMessage, MessageIdsAreUniqueAndUseTheSendersDomain)
{
    const std::string first = Mail::NewMessageId("Praxis <praxis@example.org>");
    const std::string second = Mail::NewMessageId("Praxis <praxis@example.org>");
    EXPECT_NE(first, second);
    // The ID is made of hex, a dot and decimal digits, then the domain of the sender's address. A
    // sender without an address falls back to localhost, as the next line shows.
    EXPECT_TRUE(std::regex_match(first, std::regex("<[0-9a-f]+\\.[0-9]+@example\\.org>"))) << first;
    EXPECT_TRUE(Mail::NewMessageId("no address").ends_with("@localhost>"));
}

} // namespace

// The body reads back as typed in a reader of flowed text: no line joins the next, none turns
// into a quotation, none loses its leading blank.
TEST(MailMessage, TheBodyIsFlowedTextThatKeepsEveryLineAsTyped)
{
    struct Case {
        std::string body;
        std::string encoded;
    };
    // Trailing blanks are dropped, since in flowed text they would join a line to the next one.
    // Lines that begin with '>', "From " or a blank get one extra leading blank. The signature
    // line "-- " keeps its blank as =20, and a line of only blanks becomes empty.
    const Case cases[] = {
        {"Hallo \nbis bald  ", "Hallo\r\nbis bald\r\n"},
        {"> kein Zitat\n  eingerueckt", " > kein Zitat\r\n   eingerueckt\r\n"},
        {"From here on\nFrom: header-like", " From here on\r\nFrom: header-like\r\n"},
        {"Gruss\n-- \nPraxis", "Gruss\r\n--=20\r\nPraxis\r\n"},
        {"   \nend", "\r\nend\r\n"},
    };
    Mail::Message message;
    message.from = "praxis@example.org";
    message.subject = "Termin";
    message.to = {"klient@example.net"};
    // The same message is reused, and only its body changes between cases.
    for (const Case& c : cases) {
        message.body = c.body;
        const std::string text = Mail::BuildMessage(message, Winter, "<x@y>");
        EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), c.encoded) << c.body;
    }
}
