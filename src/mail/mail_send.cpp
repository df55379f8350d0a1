/*
 * Sends one message over SMTP with libcurl's easy interface. Send rejects a message whose subject
 * or addresses could break a header line, and a server whose host or port cannot form a URL,
 * before any connection is made. It then builds the whole message text once in memory, and libcurl
 * pulls it through ReadMessage by way of a Source cursor. The envelope sender and recipients are
 * the bare addresses from EnvelopeAddress, while the headers keep the display names. DefaultLimits
 * reads the environment anew on each call.
 */
#include "mail/mail.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Mail {

namespace {

// Cursor into the built message text: data must stay alive until the transfer ends, and offset
// counts the bytes already handed to libcurl.
struct Source {
    const std::string* data = nullptr;
    std::size_t offset = 0;
};

// Copies up to size * count bytes from the cursor and returns 0 once everything is given, which
// ends the upload. For 1000 bytes and a 640-byte buffer the calls return 640, 360, then 0.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* source = static_cast<Source*>(user);
    const std::size_t left = source->data->size() - source->offset;
    const std::size_t bytes = std::min(left, size * count);
    std::memcpy(buffer, source->data->data() + source->offset, bytes);
    source->offset += bytes;
    return bytes;
}

// A host name or address that cannot change the meaning of the URL it is put into.
bool UsableHost(const std::string& host)
{
    if (host.empty())
        return false;
    // Blanks, controls, non-ASCII bytes and the characters that would start a path, query,
    // fragment, user part, bracket or percent escape are refused. A colon passes, so an IPv6
    // literal can reach ServerUrl.
    for (unsigned char c : host)
        if (c <= ' ' || c >= 0x7F || std::strchr("/\\?#@[]%", c))
            return false;
    return true;
}

std::string ServerUrl(const Server& server)
{
    std::string host = server.host;
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    const char* scheme = server.security == Security::Tls ? "smtps://" : "smtp://";
    return scheme + host + ":" + std::to_string(server.port);
}

Result Failure(Outcome outcome, std::string detail)
{
    return Result{outcome, std::move(detail)};
}

} // namespace

Limits DefaultLimits()
{
    Limits limits;
    if (const char* value = std::getenv("TANDREVO_MAIL_TIMEOUT")) {
        char* end = nullptr;
        const long seconds = std::strtol(value, &end, 10);
        // The value must be a whole positive decimal number; "30s", "0" or "-5" leave the
        // defaults. Both limits are only ever shortened: "5" gives 5 and 5, while "60" gives a
        // connect limit of 10 and an overall limit of 60.
        if (end != value && *end == '\0' && seconds > 0) {
            limits.totalTimeoutSeconds = std::min(limits.totalTimeoutSeconds, seconds);
            limits.connectTimeoutSeconds = std::min(limits.connectTimeoutSeconds, seconds);
        }
    }
    return limits;
}

Result Send(const Message& message, const Server& server, const Limits& limits)
{
    // The checks run in this order and the first failing one decides, so a bad address gives
    // BadMessage even when the server is unusable too.
    if (message.to.empty())
        return Failure(Outcome::BadMessage, "no recipient");
    if (!HeaderSafe(message.subject))
        return Failure(Outcome::BadMessage, "line break in the subject");
    if (!AddressSafe(message.from))
        return Failure(Outcome::BadMessage, "line break or control character in the sender");
    for (const std::string& recipient : message.to)
        if (!AddressSafe(recipient))
            return Failure(Outcome::BadMessage, "line break or control character in a recipient");
    if (!UsableHost(server.host) || server.port < 1 || server.port > 65535)
        return Failure(Outcome::Failed, "unusable server or port");

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Failure(Outcome::Failed, "libcurl could not start");

    // A recipient list is always non-empty here, so a null list after the appends means the
    // appends failed.
    curl_slist* list = nullptr;
    for (const std::string& recipient : message.to)
        list = curl_slist_append(list, EnvelopeAddress(recipient).c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(list,
                                                                           curl_slist_free_all);
    if (!recipients)
        return Failure(Outcome::Failed, "out of memory");

    // The date and the identifier are fixed once. Source points into text, so text must outlive
    // curl_easy_perform.
    const std::string text = BuildMessage(message, std::time(nullptr), NewMessageId(message.from));
    Source source{&text, 0};
    const std::string url = ServerUrl(server);
    const std::string sender = EnvelopeAddress(message.from);
    char error[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Plain connections take STARTTLS when the server offers it; smtps demands TLS. The
    // certificate and host name checks stay at libcurl's default: on.
    curl_easy_setopt(handle, CURLOPT_USE_SSL,
                     server.security == Security::Tls ? static_cast<long>(CURLUSESSL_ALL)
                                                      : static_cast<long>(CURLUSESSL_TRY));
    // Login is only attempted when a user name is given; the password then goes along even when it
    // is empty.
    if (!server.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    // The upload mode makes libcurl send the text from the read callback after MAIL FROM and RCPT,
    // announcing its exact length.
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &source);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    // Keeps libcurl from using signals for its time limits.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(handle);
    // The detail joins libcurl's text for the code with its error buffer, adding ": " only when
    // the buffer holds anything.
    if (code != CURLE_OK)
        return Failure(Outcome::Failed,
                       std::string(curl_easy_strerror(code)) + (error[0] ? ": " : "") + error);
    return Result{Outcome::Sent, {}};
}

} // namespace Mail
