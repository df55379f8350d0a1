/*
 * Tests the program's update check against a local HTTP server that serves a version file from a
 * temporary web folder. The fixture starts the server and points TANDREVO_MAKER_URL at it. Each
 * test publishes a file and calls Main::CheckForUpdate, then reads the message boxes the fake
 * desktop recorded and the notes in the update-information window. It also checks that no
 * tandrevo_version download is left in the temporary folder. A separate test covers version-string
 * validity and numeric ordering.
 */
#include "foundation/ui/windows.h"
#include "main/update_check.h"
#include "support/fixtures.h"
#include "support/http_server.h"
#include "support/window_driver.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace {

// Expected box texts; the failure text takes a suffix, " (1)" for failed downloads and " (2)" for
// an empty file, as the cases below expect.
const QString Failed = "Update check failed";
const QString Current = "Program version is current";
const QString Available = "A program update is available";
const QString BadVersion = "Bad version string in update file";
const QString Blank = "Update info file is missing its content";

class UpdateCheck : public TestSupport::ProgramTest {
protected:
    QString root;
    std::unique_ptr<TestSupport::HttpServer> server;
    // Optional so it can be set only after the server is running, because only then is its address
    // known.
    std::optional<TestSupport::ScopedEnvironment> maker; // the update check asks the server

    void SetUp() override
    {
        ProgramTest::SetUp();
        root = TestSupport::MakeFolder("web");
        QDir(root).mkpath("updates");
        server = std::make_unique<TestSupport::HttpServer>(root);
        // Stop before pointing the program at a server that failed to start.
        ASSERT_TRUE(server->IsRunning());
        maker.emplace("TANDREVO_MAKER_URL", server->Address());
    }
    // The update-information window a check opened.
    void TearDown() override
    {
        // Closes the update-information window a check may have opened, so it doesn't leak into
        // the next test.
        CloseOpenedWindows();
        ProgramTest::TearDown();
    }
    void Publish(const QByteArray& content)
    {
        QFile file(root + "/updates/tandrevo_version.txt");
        // Truncate empties the file first, so a shorter case in a loop never keeps the tail of a
        // longer previous file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Replaces the ADDRESS placeholder in the expected "missing content" box.
    QString VersionAddress() const { return server->Address() + "/updates/tandrevo_version.txt"; }
    // The texts of every box shown, in order.
    QStringList Boxes() const
    {
        // Copies the recorded texts into a QStringList so EXPECT_EQ can compare them against a
        // literal list.
        const std::vector<QString> texts = driver.BoxTexts();
        return QStringList(texts.begin(), texts.end());
    }
    QString ShownNotes()
    {
        // Returns a readable marker instead of attaching to a window that doesn't exist.
        if (!Windows::Find(Windows::UpdateInformation))
            return "(no window)";
        driver.AttachWindow(Windows::UpdateInformation);
        return driver.Text("UpdateNotesLabel");
    }
    static bool TemporaryFolderIsClean()
    {
        return QDir(QDir::tempPath()).entryList({"tandrevo_version*"}, QDir::Files).isEmpty();
    }
    TestSupport::WindowDriver driver{desktop};
};

TEST_F(UpdateCheck, NewerVersionOffersTheUpdateWithTheNotesOfTheLanguage)
{
    // Starts with a UTF-8 byte order mark and has spaces around the version, both of which must be
    // tolerated. The section tags differ in case ("EN" and "de"), yet DE still finds its section.
    Publish("\xEF\xBB\xBF  1.0.1  \nintro\n<EN>\nBetter invoices.\n</EN>\n<de>Bessere "
            "Rechnungen.</de>\n");
    for (const QString language : {"EN", "DE"}) {
        // Cleared each round so Boxes() holds only this check's box.
        desktop->boxes.clear();
        settings.Language = language;
        EXPECT_TRUE(Main::CheckForUpdate());
        EXPECT_EQ(Boxes(), QStringList{Available});
        EXPECT_EQ(desktop->boxes.at(0).title, "Information");
        EXPECT_EQ(desktop->boxes.at(0).icon, Platform::Icon::Information);
        EXPECT_EQ(ShownNotes(), language == "EN" ? QString("\n Better invoices.\n ")
                                                 : QString("Bessere Rechnungen."));
    }
    EXPECT_TRUE(TemporaryFolderIsClean());
    QFile log(root + "/user_agent.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The test server logs each request's User-Agent header, so the first request shows which
    // agent the check sends.
    EXPECT_TRUE(log.readAll().startsWith("Mozilla/5.0 Gecko/41.0 Firefox/41.0\n"));
}

TEST_F(UpdateCheck, LanguageWithoutASectionShowsAllTheNotes)
{
    Publish("1.0.1\n<EN>Only English</EN>\n");
    settings.Language = "DE";
    EXPECT_TRUE(Main::CheckForUpdate());
    // Without a <DE> section, everything after the version line is shown, tags included.
    EXPECT_EQ(ShownNotes(), " <EN>Only English</EN>\n");
}

TEST_F(UpdateCheck, OutcomesOfTheVersionFile)
{
    struct Case {
        QByteArray file;
        bool result;
        QString box;
    };
    // "1.0.10" beats "1.0.0" numerically, and a version needs exactly three numeric parts. A
    // version with no following line reports missing content plus the address, but a blank line
    // after the version counts as content.
    const std::vector<Case> cases = {
        {"1.0.0\nnotes\n", true, Current},
        {"0.9.9\nnotes\n", true, Current},
        {"10.0.0\nnotes\n", true, Available},
        {"1.0.10\nnotes\n", true, Available},
        {"1.0\nnotes\n", false, BadVersion},
        {"1.0.0.1\nnotes\n", false, BadVersion},
        {"1.a.0\nnotes\n", false, BadVersion},
        {"1..0\nnotes\n", false, BadVersion},
        {"1.0.1\n", false, Blank + "\n" + "ADDRESS"},
        {"1.0.1", false, Blank + "\n" + "ADDRESS"},
        {"1.0.1\n\n", true, Available},
        {"", false, Failed + " (2)"},
    };
    for (const Case& c : cases) {
        desktop->boxes.clear();
        // Closes the previous case's window so each check starts without one.
        Main::CloseUpdateInfoWindow();
        Publish(c.file);
        EXPECT_EQ(Main::CheckForUpdate(), c.result) << c.file.constData();
        QString expected = c.box;
        expected.replace("ADDRESS", VersionAddress());
        ASSERT_FALSE(desktop->boxes.empty()) << c.file.constData();
        EXPECT_EQ(desktop->boxes.front().text, expected) << c.file.constData();
        EXPECT_EQ(desktop->boxes.front().title, c.result ? "Information" : "Error");
        EXPECT_TRUE(TemporaryFolderIsClean()) << c.file.constData();
    }
}

TEST_F(UpdateCheck, FailedDownloadsAreOutcomeOne)
{
    Publish("1.0.1\nnotes\n");
    QFile big(root + "/big.txt");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2 MiB of filler, meant to exceed the download size cap.
    big.write("1.0.1\n" + QByteArray(2 * 1024 * 1024, 'x') + "\n");
    big.close();
    // Shortens the wait so the "hang" case fails quickly.
    qputenv("TANDREVO_UPDATE_TIMEOUT", "1");
    // Listening and then closing yields a local port where nobody accepts, so the connection is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    // The box says in words what failed, below the address.
    struct Case {
        QString maker;
        QString file;
        QString says;
    };
    const std::vector<Case> cases = {
        {server->Address() + "/missing", "updates/tandrevo_version.txt", "404"},
        {server->Address(), "hang", "timed out"},
        {nobody, "updates/tandrevo_version.txt", "connect"}, // refused
        {server->Address(), "redirect-ftp", "ftp"},          // not http(s)
        // Written as a URL: the home's path may hold a space or an umlaut.
        {QString::fromLatin1(QUrl::fromLocalFile(root).toEncoded()), "updates/tandrevo_version.txt",
         "file"},
        {server->Address(), "big.txt", "size"}, // over the cap
    };
    for (const Case& c : cases) {
        desktop->boxes.clear();
        // Overrides the server address for this case only.
        const TestSupport::ScopedEnvironment pointed("TANDREVO_MAKER_URL", c.maker);
        EXPECT_FALSE(Main::CheckForUpdate(c.file)) << c.maker;
        ASSERT_EQ(Boxes().size(), 1);
        // For example, "Update check failed (1)\n<maker>/updates/tandrevo_version.txt\n" is
        // followed by the reason in words.
        const QString head = Failed + " (1)\n" + c.maker + "/" + c.file + "\n";
        EXPECT_TRUE(Boxes().front().startsWith(head)) << Boxes().front().toStdString();
        EXPECT_TRUE(Boxes().front().mid(head.size()).contains(c.says, Qt::CaseInsensitive))
            << Boxes().front().toStdString();
        EXPECT_EQ(desktop->boxes.front().icon, Platform::Icon::Error);
        EXPECT_TRUE(TemporaryFolderIsClean());
    }
    qunsetenv("TANDREVO_UPDATE_TIMEOUT");
}

TEST_F(UpdateCheck, RedirectIsFollowed)
{
    Publish("1.0.1\nnotes\n");
    // The server's "redirect" path answers with a redirect to the published file.
    EXPECT_TRUE(Main::CheckForUpdate("redirect/updates/tandrevo_version.txt"));
    EXPECT_EQ(Boxes(), QStringList{Available});
}

TEST(Versions, ValidityAndNumericOrder)
{
    // Leading zeros are allowed; surrounding spaces and negative parts are not.
    for (const QString valid : {"1.0.0", "10.20.30", "0.0.0", "007.1.2"})
        EXPECT_TRUE(Main::ValidVersionString(valid)) << valid;
    for (const QString invalid : {"1.0", "1.0.0.1", "1.a.0", "1..0", "", " 1.0.0", "1.0.-1"})
        EXPECT_FALSE(Main::ValidVersionString(invalid)) << invalid;
    // Parts compare as numbers, not text, so 9 < 10 and "00" equals "0".
    EXPECT_LT(Main::CompareVersions("1.0.9", "1.0.10"), 0);
    EXPECT_GT(Main::CompareVersions("1.0.10", "1.0.9"), 0);
    EXPECT_EQ(Main::CompareVersions("1.0.0", "1.00.0"), 0);
    EXPECT_LT(Main::CompareVersions("1.0.0", "10.0.0"), 0);
    EXPECT_GT(Main::CompareVersions("1.0.0", "0.9.9"), 0);
}

} // namespace
