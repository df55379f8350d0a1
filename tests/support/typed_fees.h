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
    bool noAmount = false;        // refused as no amount at all
};

inline const std::vector<TypedFee>& TypedFees()
{
    // What the session grid and the line editor say to a text that is no amount.
    const char* const noAmountPoint = "Fee must be an amount, such as 1,234.50";
    const char* const noAmountComma = "Fee must be an amount, such as 1.234,50";
    const char* const tooManyDecimals = "Fee cannot have more than two decimals";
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
        // A third decimal after the setting's own mark is refused, never rounded away, a zero
        // too; after the other mark three digits are thousands.
        {"12.345", 0, std::nullopt, tooManyDecimals},
        {"12,345", 1, std::nullopt, tooManyDecimals},
        {"12.3449", 0, std::nullopt, tooManyDecimals},
        {"0,995", 1, std::nullopt, tooManyDecimals},
        {"12,340", 1, std::nullopt, tooManyDecimals},
        {"1.234,567", 1, std::nullopt, tooManyDecimals},
        {"12,345", 0, 1234500, ""},
        {"12.345", 1, 1234500, ""},
        {"12,34", 1, 1234, ""},
        {"999.999,995", 1, std::nullopt, "Fee cannot be more than 999.999,99"},
        // The setting's own mark may end the amount.
        {"12.", 0, 1200, ""},
        {"12,", 1, 1200, ""},
        // A grouped amount never begins with a 0.
        {"0,001", 0, std::nullopt, noAmountPoint, true},
        {"0.001", 1, std::nullopt, noAmountComma, true},
        {"1.000.000,00", 0, std::nullopt, noAmountPoint, true},
        {"1.000.000,00", 1, std::nullopt, "Fee cannot be more than 999.999,99"},
        {"1.234,56", 0, std::nullopt, noAmountPoint, true},
        {"1e17", 0, std::nullopt, noAmountPoint, true},
        {"12abc", 0, std::nullopt, noAmountPoint, true},
        {"abc", 1, std::nullopt, noAmountComma, true},
        {"12345678901234567", 0, std::nullopt, "Fee cannot be more than 999,999.99"},
        {"-5", 0, std::nullopt, "Fee must be an amount of 0 or more"},
        {"-12,345", 1, std::nullopt, "Fee must be an amount of 0 or more"},
    };
    return fees;
}

} // namespace TestSupport
