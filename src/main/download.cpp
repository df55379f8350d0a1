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
};

size_t WriteToFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->written + static_cast<long long>(bytes) > sink->maxBytes) {
        sink->failed = true;
        return 0; // ends the transfer
    }
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->failed = true;
        return 0;
    }
    sink->written += static_cast<long long>(bytes);
    return bytes;
}

} // namespace

bool ToFile(const QString& url, const QString& path, const QString& userAgent, const Limits& limits)
{
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return false;

    const QByteArray nativePath = QFile::encodeName(path);
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    sink.file = std::fopen(nativePath.constData(), "wb");
    if (!sink.file)
        return false;

    const QByteArray address = url.toUtf8();
    const QByteArray agent = userAgent.toUtf8();
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = curl_easy_perform(handle);
    const bool closed = std::fclose(sink.file) == 0;
    const bool ok = result == CURLE_OK && !sink.failed && closed;
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace Download
