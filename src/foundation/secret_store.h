#pragma once

// The protected form of the two passwords that must be read back (the mail password of the
// settings and a provider's portal password): AES-256-GCM under a random per-user key kept in
// a 0600 key file in the private (0700) application-data folder. A protected value is the
// marker followed by padded Base64 of nonce, ciphertext and tag; values without the marker are
// the older forms.

#include <QString>

#include <optional>

namespace SecretStore {

// The marker that begins every protected value. It holds characters that Base64 never uses, so
// it cannot be mistaken for the old Base64 form of the mail password.
inline constexpr char Marker[] = "$tdv-gcm1$";

// How a value without the marker was stored by earlier versions.
enum class OldForm {
    Base64Text, // the mail password: Base64 of its UTF-8 bytes and zero bytes
    PlainText,  // a provider's portal password
};

enum class Status {
    Ok,         // text holds the password (empty for an empty value)
    Unreadable, // a protected value that cannot be unprotected: damaged, or another key
};

struct Revealed {
    Status status = Status::Ok;
    QString text;
};

// The per-user key file: AppDataFolder()/YarrowindSolutions/Tandrevo/Tandrevo.key.
QString KeyFilePath();

// The protected form of a password; the empty text for an empty password. Nothing when no key
// can be had — never the clear text: a key file that is damaged, cannot be read or made, or
// that other users may open is refused with a message naming it and what to do.
std::optional<QString> Protect(const QString& password);

// The password of a stored value: a protected value is decrypted, an older one read in its
// old form. A protected value that does not decrypt is reported as Unreadable, never guessed.
Revealed Unprotect(const QString& stored, OldForm oldForm);

bool IsProtected(const QString& stored);

} // namespace SecretStore
