#pragma once

// One client as the clients window and the client and intake reports hold it, and the loader
// that reads clients with their lookup texts and provider name. Texts are held decoded.

#include "foundation/column_map.h"
#include "foundation/crypto.h"
#include "foundation/lib_db.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

struct ClientRecord {
    int64_t ID = 0;
    int64_t SalutationID = 0;
    QString Salutation;
    QString FirstName;
    QString LastName;
    QString Address1;
    QString Address2;
    QString City;
    QString Province;
    QString PostalCode;
    int64_t CountryID = 0;
    QString Country;
    QString HomePhone;
    int64_t HomePhoneSafe = 0;
    QString WorkPhone;
    int64_t WorkPhoneSafe = 0;
    QString OtherPhone;
    int64_t OtherPhoneSafe = 0;
    QString Email;
    int64_t EmailOptedIn = 0;
    QString BirthDate;
    QString IntakeDate;
    QString ReferredBy;
    QString Physician;
    QString Custom1;
    QString Custom2;
    QString Custom3;
    QString Custom4;
    int64_t GenderID = 0;
    QString Gender;
    QString Family;
    QString Contacts;
    QString Concerns;
    QString Medical;
    QString Issues;
    QString Notes1;
    QString Notes2;
    QString Notes3;
    QString Notes4;
    QString Notes5;
    int64_t BillToID = 0; // 0 when the client is billed to no provider
    QString Provider;     // that provider's Name1
    QString BillToRef;
    int64_t Fee1Cents = 0;
    int64_t Fee2Cents = 0;
    int64_t Fee3Cents = 0;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

// A client as the clients window's list shows and sorts it: its ID and the listed columns as
// the database holds them (the scrambled ones scrambled), in one block. A long list is read at
// once; a text is decoded when it is shown or sorted by.
class ClientListRow {
public:
    enum Column : int { FirstName, LastName, Address1, City, Province, PostalCode, Email };
    static constexpr int ColumnCount = Email + 1;
    // The columns' names, in the order of Column.
    static const char* Name(Column column);
    static bool IsScrambled(Column column);

    ClientListRow() = default;
    // The database's bytes of each column, in the order of Column.
    ClientListRow(int64_t id, const QByteArrayView (&stored)[ColumnCount]);
    // The row of a client's record, its texts in their stored forms.
    static ClientListRow Of(const ClientRecord& client);

    int64_t ID = 0;
    QString Text(Column column) const;
    // The text's UTF-8 bytes; a scrambled text is decoded into buffer.
    QByteArrayView Utf8(Column column, Crypto::DecodedBytes& buffer) const;

private:
    QByteArrayView Stored(Column column) const;

    QByteArray block_;
    int32_t ends_[ColumnCount] = {};
};

namespace Clients {

// The Clients table's columns (the joined lookup texts and provider name are not among them).
const Columns::Map<ClientRecord>& ClientColumns();

// How the salutation, country and gender are joined: Required leaves out a client whose
// lookup is missing; Optional reads every client, a missing lookup's text empty.
enum class LookupJoin { Required, Optional };

// Clients with their salutation, country and gender and their provider (outer join). `where`
// is the program's own condition on the alias C, its values bound as parameters. Appends to
// the list on the open connection; the number appended, or -1 when the query failed (the
// query's error returned through error).
int64_t LoadClients(int64_t connection, const QString& where, const DBLib::Params& params,
                    std::vector<ClientRecord>& list, QString* error = nullptr,
                    LookupJoin lookups = LookupJoin::Required);
// The query LoadClients runs, up to its condition.
QString ClientsSelect(LookupJoin lookups);
// The same reading only the named columns of the map (ID always) and the joined texts.
QString ClientsSelect(LookupJoin lookups, const QStringList& only);
// One client by its ID, whole, its lookups joined loosely: 1 when read, 0 when there is no
// such client, -1 when the query failed (its error returned through error).
int64_t LoadClient(int64_t connection, int64_t id, ClientRecord& client, QString* error = nullptr);

// Every client as the clients window lists it. Appends; the number appended, or -1 as
// LoadClients.
int64_t LoadClientList(int64_t connection, std::vector<ClientListRow>& list,
                       QString* error = nullptr);
// The query LoadClientList runs.
QString ClientListSelect();

// Orders by last name then first name (lastNameFirst) or by first name then last name, in the
// order of names (foundation/name_order.h); equal clients keep their order.
void SortClients(std::vector<ClientRecord>& list, bool lastNameFirst);

} // namespace Clients
