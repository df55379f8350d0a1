/*
 * Protects and recovers stored passwords with AES-256-GCM under a per-user key file. Protect loads
 * the key or creates it on first use, encrypts with a fresh random nonce, and prefixes the marker
 * to Base64 of nonce, ciphertext and tag. Unprotect only loads the key, never creates one, and
 * returns unmarked values in their old form. The marker bytes also serve as GCM additional data,
 * so a sealed value decrypts only when authenticated under the same marker.
 */
#include "foundation/secret_store.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/program_info.h"
#include "platform/platform.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SecretStore {

namespace {

// A 32-byte key for AES-256, the 12-byte nonce GCM takes, and a 16-byte tag. A sealed value is
// therefore at least 28 bytes.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

// This deleter frees the OpenSSL context on every early return in Encrypt and Decrypt.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Returns the marker without its terminating zero. Encrypt and Decrypt use it as additional
// authenticated data.
QByteArray MarkerBytes()
{
    return QByteArray(Marker);
}

// Owns a POSIX descriptor and closes it when it leaves scope; copying is deleted so no descriptor
// is closed twice. A negative value from a failed open is held but never closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads exactly size bytes, retrying on EINTR and on short reads; end of file or an error before
// that gives false. For a 32-byte key the loop fills 32 bytes, then one more read must return 0,
// so a 33-byte file is refused.
bool ReadAll(int fd, unsigned char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    // The file must hold the key and nothing more.
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;
}

// Writes every byte, retrying after EINTR and continuing after partial writes. A zero-byte write
// counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const unsigned char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, buffer + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// The outcome of loading or creating the key. Any value but None makes Protect report the problem
// and return nothing.
enum class KeyProblem {
    None,
    Missing,
    Damaged,    // not a key: wrong length, not a plain file, unreadable
    NotPrivate, // other users may open it: whatever it protects may be known
    NotCreated,
};

KeyProblem LoadKey(QByteArray& key)
{
    const QByteArray path = QFile::encodeName(KeyFilePath());
    // O_NOFOLLOW refuses a symbolic link at the key path. That open fails with an errno other than
    // ENOENT or ENOTDIR, so it lands in Damaged.
    FileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? KeyProblem::Missing : KeyProblem::Damaged;
    struct stat status {};
    // fstat runs on the opened descriptor, so the file checked is the very one read below.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return KeyProblem::Damaged;
    // Any group or other permission bit, as in mode 0640 or 0604, makes the key NotPrivate. Only
    // owner bits, such as 0600 or 0400, pass.
    if ((status.st_mode & 077) != 0)
        return KeyProblem::NotPrivate;
    key.resize(KeySize);
    if (!ReadAll(file.get(), reinterpret_cast<unsigned char*>(key.data()), KeySize))
        return KeyProblem::Damaged;
    return KeyProblem::None;
}

// Says what is wrong with the key file and where it is, so the user can mend it.
void ReportKeyProblem(KeyProblem problem)
{
    // Every problem other than NotPrivate and NotCreated, Missing included, is shown as damaged.
    // The key path follows the text after a blank line.
    const char* key = problem == KeyProblem::NotPrivate   ? "KeyFileNotPrivate"
                      : problem == KeyProblem::NotCreated ? "KeyFileNotCreated"
                                                          : "KeyFileDamaged";
    Platform::ShowMessage(Languages::Language("Shared", "Error"),
                          Languages::Language("Shared", key) + QStringLiteral("\r\n\r\n") +
                              KeyFilePath(),
                          Platform::Icon::Error);
}

// The key is made once; an existing key file is never replaced, since every value protected
// under it would be lost.
KeyProblem LoadOrCreateKey(QByteArray& key)
{
    // An existing key file, even a bad one, is returned as found. Creation runs only when LoadKey
    // found nothing at the path.
    const KeyProblem problem = LoadKey(key);
    if (problem != KeyProblem::Missing)
        return problem;
    const QString path = KeyFilePath();
    const QString folder = QFileInfo(path).path();
    // The folder must be created and made private before the key is written; if either step fails,
    // no key is made.
    if (!Lib::CreatePrivatePath(folder) || !Lib::MakePrivate(folder))
        return KeyProblem::NotCreated;

    unsigned char fresh[KeySize];
    // A failure of OpenSSL's random generator stops creation with NotCreated.
    if (RAND_bytes(fresh, KeySize) != 1)
        return KeyProblem::NotCreated;
    const QByteArray native = QFile::encodeName(path);
    // The key is written first to a side file and linked to the real name only afterwards, so the
    // key path never shows a partly written key.
    const QByteArray partial = native + ".new";
    {
        ::unlink(partial.constData());
        // A leftover side file was unlinked just before, so this O_EXCL create does not fail on
        // it. Mode 0600 makes the new file private from its creation.
        FileDescriptor file(::open(partial.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0)
            return KeyProblem::NotCreated;
        // fsync puts the bytes on disk before the link makes them the key. On failure the side
        // file is removed.
        if (!WriteAll(file.get(), fresh, KeySize) || ::fsync(file.get()) != 0) {
            ::unlink(partial.constData());
            return KeyProblem::NotCreated;
        }
    }
    // link() fails when a key file appeared meanwhile; that key wins and is read below.
    const bool linked = ::link(partial.constData(), native.constData()) == 0;
    ::unlink(partial.constData());
    (void)linked;
    // Reading back through LoadKey applies the same mode and length checks to whichever key won.
    return LoadKey(key);
}

// Seals plain text as nonce (12 bytes), ciphertext and tag (16 bytes). The GCM ciphertext has the
// plain text's length, so a 5-byte password becomes 33 bytes before Base64.
std::optional<QByteArray> Encrypt(const QByteArray& key, const QByteArray& plain)
{
    unsigned char nonce[NonceSize];
    if (RAND_bytes(nonce, NonceSize) != 1)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    // The marker goes in with a null output buffer, so it is authenticated but not encrypted.
    const QByteArray aad = MarkerBytes();
    QByteArray cipher(plain.size(), '\0');
    unsigned char tag[TagSize];
    int length = 0;
    int finalLength = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, keyBytes, nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(aad.constData()),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(cipher.data()) + length,
                            &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag) != 1)
        return std::nullopt;
    // length plus finalLength is the ciphertext size; for GCM it equals the input size.
    cipher.resize(length + finalLength);
    return QByteArray(reinterpret_cast<const char*>(nonce), NonceSize) + cipher +
           QByteArray(reinterpret_cast<const char*>(tag), TagSize);
}

std::optional<QByteArray> Decrypt(const QByteArray& key, const QByteArray& sealed)
{
    // Fewer than 28 bytes cannot hold nonce and tag; exactly 28 bytes decrypts to an empty text.
    if (sealed.size() < NonceSize + TagSize)
        return std::nullopt;
    const QByteArray nonce = sealed.left(NonceSize);
    // The ciphertext is the middle part, between the 12-byte nonce and the 16-byte tag.
    const QByteArray cipher = sealed.mid(NonceSize, sealed.size() - NonceSize - TagSize);
    QByteArray tag = sealed.right(TagSize);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const QByteArray aad = MarkerBytes();
    QByteArray plain(cipher.size(), '\0');
    int length = 0;
    int finalLength = 0;
    // The tag is set after the data and checked by DecryptFinal. A changed byte, a different key
    // or a different marker makes that check fail, and the whole value is refused.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(aad.constData()),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(cipher.constData()),
                          static_cast<int>(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &finalLength) != 1)
        return std::nullopt;
    plain.resize(length + finalLength);
    return plain;
}

} // namespace

// Builds the path from the program info, with spaces removed from the maker name; it is built
// again on every call.
QString KeyFilePath()
{
    const QString maker = QString(ProgramInfo().MakerName).remove(QLatin1Char(' '));
    return Platform::AppDataFolder() + QLatin1Char('/') + maker + QLatin1Char('/') +
           ProgramInfo().ProductName + QLatin1Char('/') + ProgramInfo().ProductName +
           QStringLiteral(".key");
}

// This is only a prefix test. A value that begins with the marker counts as protected even when
// the rest is not valid Base64, and Unprotect then reports it as Unreadable.
bool IsProtected(const QString& stored)
{
    return stored.startsWith(QLatin1String(Marker));
}

std::optional<QString> Protect(const QString& password)
{
    // An empty password is stored empty without touching the key, so no key file is made for it.
    if (password.isEmpty())
        return QString();
    QByteArray key;
    if (const KeyProblem problem = LoadOrCreateKey(key); problem != KeyProblem::None) {
        ReportKeyProblem(problem);
        return std::nullopt;
    }
    const std::optional<QByteArray> sealed = Encrypt(key, password.toUtf8());
    if (!sealed)
        return std::nullopt;
    // Base64 output is plain ASCII, so fromLatin1 carries it over unchanged after the marker.
    return QLatin1String(Marker) + QString::fromLatin1(sealed->toBase64());
}

Revealed Unprotect(const QString& stored, OldForm oldForm)
{
    // An empty stored text is Ok and empty, whatever the old form.
    if (stored.isEmpty())
        return {Status::Ok, QString()};
    if (!IsProtected(stored)) {
        // An unmarked value is read in the form the caller names: Base64Text is decoded as UTF-8,
        // and anything else is returned unchanged.
        if (oldForm == OldForm::Base64Text)
            return {Status::Ok, Lib::DecodeBase64String(stored, Lib::TextEncoding::Utf8)};
        return {Status::Ok, stored};
    }
    // sizeof Marker counts the terminating zero, hence the -1, which skips exactly the marker's
    // characters. Decoding stops with nothing on any invalid Base64 character.
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(qsizetype(sizeof Marker) - 1).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    QByteArray key;
    // Unprotect only loads the key. A missing key makes a protected value Unreadable instead of
    // creating a new key under which it could never decrypt.
    if (!decoded || LoadKey(key) != KeyProblem::None)
        return {Status::Unreadable, QString()};
    const std::optional<QByteArray> plain = Decrypt(key, *decoded);
    if (!plain)
        return {Status::Unreadable, QString()};
    return {Status::Ok, QString::fromUtf8(*plain)};
}

} // namespace SecretStore
