#pragma once

// One plain-text message sent over SMTP through libcurl. Plain C++ without Qt, so both the mail
// to a client and the test mail of the settings use the same code.

#include <ctime>
#include <string>
#include <vector>

namespace Mail {

struct Message {
    std::string from;            // "name <address>" or a bare address, UTF-8
    std::string subject;         // UTF-8
    std::vector<std::string> to; // recipients of the kind To
    std::string body;            // plain text, UTF-8
};

// 2: TLS from the first byte (smtps); 0: plain SMTP, upgraded with STARTTLS when offered.
enum class Security { Plain = 0, Tls = 2 };

struct Server {
    std::string host;
    int port = 0;
    Security security = Security::Tls;
    std::string user;
    std::string password;
};

struct Limits {
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 120;
};

// The limits in use: the defaults, with the overall limit shortened by TANDREVO_MAIL_TIMEOUT
// (seconds) when that is set, so tests need not wait for a silent server.
Limits DefaultLimits();

enum class Outcome {
    Sent,
    BadMessage, // not sendable as given (a control character in an address, no recipient...)
    Failed,     // connection, TLS, login or transfer failed, or the time ran out
};

struct Result {
    Outcome outcome = Outcome::Failed;
    std::string detail; // for diagnostics only; never shown to the user
    bool Sent() const { return outcome == Outcome::Sent; }
};

// Sends the message synchronously; nothing is retried.
Result Send(const Message& message, const Server& server, const Limits& limits = DefaultLimits());

// The pieces of a message, open for tests.

// True when the text holds no CR, LF or NUL and so cannot end a header line early.
bool HeaderSafe(const std::string& text);
// True when the address holds no control character (none below 32, no DEL): what the header
// and the envelope carry as it is.
bool AddressSafe(const std::string& text);
// The subject as its header line carries it: a tab becomes a blank, every other control
// character (below 32, DEL) is left out.
std::string SubjectWithoutControls(const std::string& text);
// The address the envelope uses: from the first "<" to the next ">", or the whole text.
std::string EnvelopeAddress(const std::string& text);
// RFC 5322 date and time with the local zone offset, such as "Mon, 14 Dec 2026 09:05:00 +0100".
std::string FormatDate(std::time_t when);
// Quoted-printable form of UTF-8 text; line ends become CR LF, long lines get soft breaks.
std::string QuotedPrintable(const std::string& text);
// The whole message (headers, empty line, the body as flowed text encoded), every line ending
// in CR LF.
std::string BuildMessage(const Message& message, std::time_t when, const std::string& messageId);
// A fresh "<unique@domain>" identifier, the domain taken from the sender's address.
std::string NewMessageId(const std::string& sender);

} // namespace Mail
