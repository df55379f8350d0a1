#pragma once

#include <QString>

namespace Download {

struct Limits {
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;
    long long maxBytes = 1024 * 1024;
};

// Downloads an http or https address (redirects followed, also only to http or https) into
// the file. An HTTP error status, a time-out, a file larger than the limit or any other
// failure gives false, leaves no file behind and says in failure, in words, what failed.
bool ToFile(const QString& url, const QString& path, const QString& userAgent,
            const Limits& limits = {}, QString* failure = nullptr);

} // namespace Download
