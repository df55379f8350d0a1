/*
 * Streams an http or https download straight into a file through libcurl. Sink is the state shared
 * between ToFile and the write callback: it holds the open file and the running byte count, and
 * its flags let ToFile tell a size overrun, a write error and a libcurl failure apart afterwards.
 * The callback enforces the size limit on every chunk, and libcurl's own file size limit only adds
 * an early refusal. On any failure the partial file is removed before the reason is returned.
 */
#include "main/download.h"

#include <QFile>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace Download {

namespace {

struct Sink {
    std::FILE* file = nullptr;
    long long written = 0;
    long long maxBytes = 0;
    bool failed = false;
    bool tooLarge = false;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // The check comes before the write, so the file never grows past maxBytes. With a limit of
    // 1048576 and 1048000 bytes already written, a 1000-byte chunk is refused whole.
    if (sink->written + static_cast<long long>(bytes) > sink->maxBytes) {
        sink->failed = true;
        sink->tooLarge = true;
        return 0; // ends the transfer
    }
    // A short write sets failed but not tooLarge, so it is reported from libcurl's error rather
    // than as a size overrun.
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->failed = true;
        return 0;
    }
    sink->written += static_cast<long long>(bytes);
    return bytes;
}

} // namespace

bool ToFile(const QString& url, const QString& path, const QString& userAgent, const Limits& limits,
            QString* failure)
{
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return false;
    };
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return fail(QStringLiteral("The download could not be prepared."));

    const QByteArray nativePath = QFile::encodeName(path);
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    // Mode "wb" empties a file already at the path.
    sink.file = std::fopen(nativePath.constData(), "wb");
    if (!sink.file)
        return fail(QStringLiteral("The temporary file could not be written."));
    char curlError[CURL_ERROR_SIZE] = {};

    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    // HTTP statuses from 400 up count as failures, so an error page is never kept as the download.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError);

    const CURLcode result = curl_easy_perform(handle);
    // Closing flushes buffered data, so a failed close also fails the download.
    const bool closed = std::fclose(sink.file) == 0;
    const bool ok = result == CURLE_OK && !sink.failed && closed;
    if (ok)
        return true;
    QFile::remove(path);
    // This is tested first because the refused chunk also makes libcurl report a write error.
    if (sink.tooLarge)
        return fail(QStringLiteral("The file is larger than %1 bytes.").arg(sink.maxBytes));
    // When libcurl reports success, only the file itself can have failed here.
    if (result == CURLE_OK)
        return fail(QStringLiteral("The temporary file could not be written."));
    // curl's own words say what failed, e.g. the refused connection or the HTTP status.
    const QString detail = QString::fromLocal8Bit(curlError).trimmed();
    // libcurl's generic text for the code is used when its error buffer stayed empty.
    return fail(detail.isEmpty() ? QString::fromLatin1(curl_easy_strerror(result)) : detail);
}

} // namespace Download
