#pragma once

// The process's local time zone set for a scope: the zone the test was started in (or none)
// comes back at its end, so the tests after it run where the caller meant them to.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace TestSupport {

class LocalZone {
public:
    explicit LocalZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone()
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> saved_;
};

} // namespace TestSupport
