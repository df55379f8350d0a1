#include "foundation/lib.h"
#include "foundation/secret_store.h"
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using SecretStore::OldForm;
using SecretStore::Status;

namespace {

class ProtectedForm : public TestSupport::ProgramTest {
protected:
    void SetUp() override {
        TestSupport::ProgramTest::SetUp();
        QFile::remove(SecretStore::KeyFilePath());
    }
    static QByteArray KeyBytes() {
        QFile file(SecretStore::KeyFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ProtectedForm, RoundTripUnderAPrivateKeyFile) {
    EXPECT_FALSE(QFile::exists(SecretStore::KeyFilePath()));
    EXPECT_TRUE(SecretStore::KeyFilePath().endsWith(
        "/.local/share/YarrowindSolutions/Tandrevo/Tandrevo.key"));

    for (const QString& password : {QString("s3cret"), QString("Pässwörd ß € 😀"),
                                    QString("a").repeated(5000), QString("YWJjAAA=")}) {
        const std::optional<QString> stored = SecretStore::Protect(password);
        ASSERT_TRUE(stored.has_value());
        EXPECT_TRUE(SecretStore::IsProtected(*stored));
        EXPECT_FALSE(stored->contains(password));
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
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(ProtectedForm, EmptyStaysEmpty) {
    EXPECT_EQ(SecretStore::Protect(""), QString());
    EXPECT_EQ(SecretStore::Unprotect("", OldForm::Base64Text).status, Status::Ok);
    EXPECT_EQ(SecretStore::Unprotect("", OldForm::PlainText).text, "");
}

TEST_F(ProtectedForm, OldFormsAreStillRead) {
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

TEST_F(ProtectedForm, DamagedOrForeignValuesAreReported) {
    const QString stored = *SecretStore::Protect("s3cret");
    const QString body = stored.mid(QString(SecretStore::Marker).size());
    QString flipped = body;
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

TEST_F(ProtectedForm, AnExistingKeyIsNeverReplaced) {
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
    EXPECT_FALSE(SecretStore::Protect("new").has_value());
    EXPECT_EQ(SecretStore::Unprotect(stored, OldForm::PlainText).status, Status::Unreadable);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "short");
}

} // namespace
