#pragma once

// Rows for the session tests, written straight into the test database.

#include "foundation/crypto.h"
#include "support/database.h"

#include <QString>

#include <cstdint>

namespace SessionTestData {

inline int64_t LastID(const QString& table)
{
    return TestSupport::QueryTestValue(QStringLiteral("select max(ID) from ") + table)
        .toLongLong();
}

inline int64_t AddLookup(const QString& description, int displayOrder = 0, int type = 1)
{
    TestSupport::ExecTestSQL(
        QStringLiteral("insert into Lookups (LookupTypeID, Description, DisplayOrder) "
                       "values (%1, '%2', %3)")
            .arg(type)
            .arg(description)
            .arg(displayOrder));
    return LastID(QStringLiteral("Lookups"));
}

inline int64_t AddClient(const QString& first, const QString& last, int64_t fee1Cents = 0)
{
    TestSupport::ExecTestSQL(
        QStringLiteral("insert into Clients (FirstName, LastName, Address1, City, Province, "
                       "PostalCode, Birthdate, Fee1Cents) values ('%1', '%2', 'Street 1', "
                       "'Town', 'ON', 'K1A 0B1', '1980-01-01', %3)")
            .arg(Crypto::Encode(first), Crypto::Encode(last))
            .arg(fee1Cents));
    return LastID(QStringLiteral("Clients"));
}

inline int64_t AddTherapist(const QString& first, const QString& last,
                            const QString& line1 = {}, const QString& line2 = {},
                            const QString& line3 = {})
{
    static int counter = 0;
    ++counter;
    const auto orNull = [](const QString& text) {
        return text.isNull() ? QStringLiteral("null") : QStringLiteral("'") + text + "'";
    };
    TestSupport::ExecTestSQL(
        QStringLiteral("insert into Therapists (FirstName, LastName, SignatureLine1, "
                       "SignatureLine2, SignatureLine3, Username, PasswordHash, Salt) values "
                       "('%1', '%2', %3, %4, %5, 'user%6', 'hash', 'salt%6')")
            .arg(first, last, orNull(line1), orNull(line2), orNull(line3))
            .arg(counter));
    return LastID(QStringLiteral("Therapists"));
}

inline int64_t AddSession(const QString& date, int64_t start, int64_t end, int64_t typeId,
                          const QString& invoiceDate = {})
{
    TestSupport::ExecTestSQL(
        QStringLiteral("insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID, "
                       "Notes, InvoiceDate) values ('%1', %2, %3, %4, '%5', '%6')")
            .arg(date)
            .arg(start)
            .arg(end)
            .arg(typeId)
            .arg(Crypto::Encode(QStringLiteral("stored")), invoiceDate));
    return LastID(QStringLiteral("Sessions"));
}

inline QString Query(const QString& sql) { return TestSupport::QueryTestValue(sql); }

} // namespace SessionTestData
