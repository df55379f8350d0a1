#pragma once

// The stored form of personal texts: Base64 (no padding) of the UTF-8 bytes and one zero byte,
// written backwards. It keeps names out of the database file in plain sight; it is not a
// cipher and needs no key.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace Crypto {

// The stored form of a text; the empty text gives "AA".
QString Encode(const QString& text);

// The text of a stored form, read as UTF-8 up to the first zero byte (invalid sequences become
// U+FFFD). Any length is restored; the empty text gives the empty text.
QString Decode(const QString& stored);
// The same from the stored form's UTF-8 bytes, as the database gives them.
QString DecodeUtf8(QByteArrayView stored);

// Where DecodeBytes puts a text's bytes; a short text's stay on the stack.
using DecodedBytes = QVarLengthArray<char, 256>;
// The text of a stored form (the database's bytes) as its bytes, without a QString: read as
// UTF-8 (invalid sequences as U+FFFD) they are what DecodeUtf8 gives. The bytes are put into
// buffer; the view points into it.
QByteArrayView DecodeBytes(QByteArrayView stored, DecodedBytes& buffer);

// The lenient Base64 reader behind Decode: groups of four and a final group of two or three
// characters, with or without "=" padding; "-" and "_" are taken for "+" and "/"; tabs, carriage
// returns and line feeds in front of a group are skipped; any other character reads as zero bits.
QByteArray DecodeBase64Lenient(const QString& text);

} // namespace Crypto
