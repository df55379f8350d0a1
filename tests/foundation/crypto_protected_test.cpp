/*
 * Tests the secret store, which protects passwords under a per-user key file and reads them back.
 * Protect creates the 32-byte key on first use with mode 0600, in a folder made 0700, and returns
 * a marked value. Unprotect opens marked values and reads unmarked ones in the old form the caller
 * names. A value that cannot be opened, or a key file of the wrong size, kind or permissions,
 * yields Unreadable with empty text. A faulty key is never rewritten: Protect then returns nothing
 * and shows one error box naming the path.
 */
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/secret_store.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

#include <sys/stat.h>

using SecretStore::OldForm;
using SecretStore::Status;

namespace {

class ProtectedForm : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        // Each test begins with no key file, so the first Protect creates it.
        QFile::remove(SecretStore::KeyFilePath());
    }
    static QByteArray KeyBytes()
    {
        QFile file(SecretStore::KeyFilePath());
        // A key file that cannot be opened reads as an empty array, so before-and-after
        // comparisons also work when there is no file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ProtectedForm, RoundTripUnderAPrivateKeyFile)
{
    EXPECT_FALSE(QFile::exists(SecretStore::KeyFilePath()));
    EXPECT_TRUE(SecretStore::KeyFilePath().endsWith(
        "/.local/share/YarrowindSolutions/Tandrevo/Tandrevo.key"));

    // The last password looks like an old Base64 value, which checks that a protected value is
    // recognised by its marker and not by its text.
    for (const QString& password : {QString("s3cret"), QString("Pässwörd ß € 😀"),
                                    QString("a").repeated(5000), QString("YWJjAAA=")}) {
        const std::optional<QString> stored = SecretStore::Protect(password);
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(SecretStore::IsProtected(*stored));
        EXPECT_FALSE(stored->contains(password));
        // A marked value reads the same whichever old form is named; the form only steers how
        // unmarked values are read.
        for (const OldForm form : {OldForm::Base64Text, OldForm::PlainText}) {
            const SecretStore::Revealed revealed = SecretStore::Unprotect(*stored, form);
            EXPECT_EQ(revealed.status, Status::Ok);
            EXPECT_EQ(revealed.text, password);
        }
    }
    // A fresh nonce each time: equal passwords do not give equal stored values.
    EXPECT_NE(SecretStore::Protect("same"), SecretStore::Protect("same"));

    const QFileInfo key(SecretStore::KeyFilePath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(key.filePath()).constData(), &status), 0);
    // Masking with 07777 compares the permission and special bits, so the key must be exactly
    // owner read and write.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(ProtectedForm, EmptyStaysEmpty)
{
    // Empty text protects to an empty string rather than to no value, and an empty string
    // unprotects to empty text with Ok under either old form.
    EXPECT_EQ(SecretStore::Protect(""), QString());
    EXPECT_EQ(SecretStore::Unprotect("", OldForm::Base64Text).status, Status::Ok);
    EXPECT_EQ(SecretStore::Unprotect("", OldForm::PlainText).text, "");
}

TEST_F(ProtectedForm, OldFormsAreStillRead)
{
    // The mail password of earlier versions: Base64 of its bytes and zero bytes.
    const std::vector<std::pair<QString, QString>> mail = {
        {"YWJjAAA=", "abc"},
        {"YWJjAAA", "abc"},
        {"YWJj", "abc"},
        {Lib::EncodeBase64String("Pässwort", Lib::TextEncoding::Utf8), "Pässwort"},
    };
    for (const auto& [stored, password] : mail) {
        const SecretStore::Revealed revealed = SecretStore::Unprotect(stored, OldForm::Base64Text);
        EXPECT_EQ(revealed.status, Status::Ok);
        EXPECT_EQ(revealed.text, password) << stored;
    }
    // A provider's portal password of earlier versions: plain text.
    const SecretStore::Revealed portal = SecretStore::Unprotect("hunter2 ü", OldForm::PlainText);
    EXPECT_EQ(portal.status, Status::Ok);
    EXPECT_EQ(portal.text, "hunter2 ü");
    EXPECT_FALSE(QFile::exists(SecretStore::KeyFilePath())); // reading makes no key
}

TEST_F(ProtectedForm, DamagedOrForeignValuesAreReported)
{
    const QString stored = *SecretStore::Protect("s3cret");
    const QString body = stored.mid(QString(SecretStore::Marker).size());
    QString flipped = body;
    // Swapping 'A' for 'B' and any other character for 'A' always changes the character at index
    // 10 of the body.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';

    const std::vector<QString> damaged = {
        SecretStore::Marker + flipped,         stored.left(stored.size() - 4),
        QString(SecretStore::Marker),          SecretStore::Marker + QString("not*base64!"),
        SecretStore::Marker + QString("AAAA"),
    };
    for (const QString& value : damaged) {
        const SecretStore::Revealed revealed = SecretStore::Unprotect(value, OldForm::PlainText);
        EXPECT_EQ(revealed.status, Status::Unreadable) << value;
        EXPECT_TRUE(revealed.text.isEmpty());
    }

    // Another user's key (or a lost key file) cannot open the value, and says so.
    const QByteArray original = KeyBytes();
    QFile::remove(SecretStore::KeyFilePath());
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::Base64Text).status, Status::Unreadable);
    ASSERT_TRUE(SecretStore::Protect("other").has_value()); // makes a new key
    EXPECT_NE(KeyBytes(), original);
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::Base64Text).status, Status::Unreadable);
}

TEST_F(ProtectedForm, AnExistingKeyIsNeverReplaced)
{
    const QString stored = *SecretStore::Protect("s3cret");
    const QByteArray key = KeyBytes();
    ASSERT_EQ(key.size(), 32);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SecretStore::Protect("again").has_value());
    EXPECT_EQ(KeyBytes(), key);
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::PlainText).text, "s3cret");

    // A damaged key file is kept as it is: nothing is protected with a key that could not
    // be read back, and old values are reported, not replaced.
    QFile file(SecretStore::KeyFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("short");
    file.close();
    // With a key of the wrong size, Protect returns no value, Unprotect reports Unreadable, and
    // the file still holds exactly what was written.
    EXPECT_FALSE(SecretStore::Protect("new").has_value());
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::PlainText).status, Status::Unreadable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "short");
}

TEST_F(ProtectedForm, AFaultyKeyFileIsRefusedAndNamed)
{
    const QString stored = *SecretStore::Protect("s3cret");
    const QByteArray good = KeyBytes();
    const QString path = SecretStore::KeyFilePath();
    const QString folder = QFileInfo(path).path();
    // Removing the file first sets both content and mode from scratch; a failing ASSERT here
    // returns only from the lambda.
    auto write = [&](const QByteArray& bytes, int mode) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // An explicit chmod keeps the process umask from deciding the mode under test.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* text;
    };
    // A wrong size or a folder at the key path counts as damaged. Any group or other write or read
    // bit counts as not private. A plain file where the key folder belongs counts as not created.
    const std::vector<Case> cases = {
        {"too short", [&] { write("short", 0600); }, "KeyFileDamaged"},
        {"too long", [&] { write(good + "x", 0600); }, "KeyFileDamaged"},
        {"empty", [&] { write("", 0600); }, "KeyFileDamaged"},
        {"a folder in its place",
         [&] {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         "KeyFileDamaged"},
        {"others may read it", [&] { write(good, 0644); }, "KeyFileNotPrivate"},
        {"others may change it", [&] { write(good, 0622); }, "KeyFileNotPrivate"},
        {"no folder can be made",
         [&] {
             // A plain file with the folder's name makes creating the folder, and so the key,
             // impossible. The QFile closes as the lambda returns, which leaves that file empty.
             QDir(folder).removeRecursively();
             QFile in(folder);
             ASSERT_TRUE(in.open(QIODevice::WriteOnly));
         },
         "KeyFileNotCreated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // Taken after the damage, so the check below shows that Protect and Unprotect left the
        // faulty file as they found it.
        const QByteArray before = KeyBytes();
        desktop->boxes.clear();
        EXPECT_FALSE(SecretStore::Protect("new").has_value());
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Error"));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
        // The box text is the translated message, a blank line written as "\r\n\r\n", then the key
        // path.
        EXPECT_EQ(desktop->boxes[0].text,
                  Languages::Language("Shared", c.text) + "\r\n\r\n" + path);
        // Nothing is read with a faulty key, and the file is left for the user to mend.
        EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::PlainText).status, Status::Unreadable);
        EXPECT_EQ(KeyBytes(), before);
        // Clears what each case left, the file in the folder's place and any directory at the key
        // path, so the next case's write can create the file.
        if (QFileInfo(folder).isFile())
            QFile::remove(folder);
        QDir(path).removeRecursively();
    }

    // Mended: the key made private again reads what was stored under it.
    QDir().mkpath(folder);
    write(good, 0600);
    desktop->boxes.clear();
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::PlainText).text, "s3cret");
    EXPECT_TRUE(SecretStore::Protect("new").has_value());
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(ProtectedForm, TheKeyFolderIsMadePrivate)
{
    const QString folder = QFileInfo(SecretStore::KeyFilePath()).path();
    QDir().mkpath(folder);
    // The folder starts readable by others, and Protect must tighten it to 0700 as well as making
    // the key 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(SecretStore::Protect("s3cret").has_value());
    EXPECT_EQ(TestSupport::FileMode(folder), 0700);
    EXPECT_EQ(TestSupport::FileMode(SecretStore::KeyFilePath()), 0600);
}

} // namespace
