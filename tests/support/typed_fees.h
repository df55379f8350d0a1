#pragma once

// Fees as a user types them, and what every fee entry (the clients window, the session grid's
// fee box, the invoice line editor) makes of each under the decimal mark in use.

#include <cstdint>
#include <optional>
#include <vector>

namespace TestSupport {

struct TypedFee {
    const char* typed;
    int separator;                // DecimalSeparator: 0 (1,234.50) or 1 (1.234,50)
    std::optional<int64_t> cents; // the fee taken; nothing when it is refused
    const char* refusal;          // the refusal's text
    bool noAmount = false;        // refused as no amount at all: the clients window lists the field
};

inline const std::vector<TypedFee>& TypedFees()
{
    static const std::vector<TypedFee> fees = {
        {"12,5", 0, 1250, ""},
        {"12.5", 1, 1250, ""},
        {"12.5", 0, 1250, ""},
        {"12,5", 1, 1250, ""},
        {"1,234.5", 0, 123450, ""},
        {"1.234,5", 1, 123450, ""},
        {"1,000", 0, 100000, ""},
        {"1.000", 1, 100000, ""},
        {"999,999.99", 0, 99999999, ""},
        {"1.000.000,00", 0, std::nullopt, "Fee must be an amount of 0 or more", true},
        {"1.000.000,00", 1, std::nullopt, "Fee cannot be more than 999.999,99"},
        {"1e17", 0, std::nullopt, "Fee must be an amount of 0 or more", true},
        {"12abc", 0, std::nullopt, "Fee must be an amount of 0 or more", true},
        {"12.345", 0, std::nullopt, "Fee must be an amount of 0 or more", true},
        {"12,345", 1, std::nullopt, "Fee must be an amount of 0 or more", true},
        {"12345678901234567", 0, std::nullopt, "Fee cannot be more than 999,999.99"},
        {"-5", 0, std::nullopt, "Fee must be an amount of 0 or more"},
    };
    return fees;
}

} // namespace TestSupport
