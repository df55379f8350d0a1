// The help window on the offscreen platform: the guide's pages in both languages, the page
// written for a missing one, and the one window that each new topic replaces.
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "maintenance/form_help.h"
#include "maintenance/help_pages.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/window_checks.h"
#include "support/window_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QWidget>

using namespace TestSupport;

namespace {

// Reads the whole file and turns its bytes into text as UTF-8, so the pages can be searched and
// compared as strings.
QString ReadText(const QString& path)
{
    return QString::fromUtf8(ReadBytes(path));
}

// Every page of the guide, named by its topic: the files of the English folder (the German
// folder holds the same ones, EveryTopicShowsItsOwnPageInBothLanguages checks it). That every
// window's topic has its page is checked from the table of windows (tests/main).
QStringList Topics()
{
    // Takes only the regular files that match *.html, sorted by name, so every call returns them
    // in the same order and the list can be compared with the German folder's list.
    QStringList topics = QDir(QStringLiteral(TANDREVO_SOURCE_DIR "/help/EN"))
                             .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // chop(5) drops the ".html" suffix, so "Archiving.html" becomes "Archiving", the topic name
    // that ShowHelp takes.
    for (QString& topic : topics)
        topic.chop(5);
    return topics;
}

// Fixture that opens the help window through the program's own calls and points a WindowDriver at
// it; desktop and settings come from ProgramTest.
class HelpWindow : public ProgramTest {
protected:
    // Bound to the test desktop; Show points it again at whichever help window exists after each
    // call.
    WindowDriver driver{desktop};

    void TearDown() override
    {
        // Deletes a help window that a test left open, so the next test starts with no help window
        // registered.
        if (QWidget* window = Windows::Find(Windows::Help))
            delete window;
        // Runs pending events after the delete, so work queued for the deleted window is done
        // before the base fixture tears down.
        QCoreApplication::processEvents();
        ProgramTest::TearDown();
    }
    // Sets the language in the shared settings and reloads the language texts, so window titles
    // and the guide's language folder follow the change.
    void UseLanguage(const char* language)
    {
        settings.Language = QString::fromLatin1(language);
        Languages::LoadLanguage();
    }
    // The topic's page from the guide beside the program, or from the one in the folder.
    QTextBrowser* Show(const QString& topic, const QString& folder = QString())
    {
        // An empty folder means the guide beside the program; ShowHelpIn instead takes the given
        // folder, which lets a test use a folder that lacks the page.
        if (folder.isEmpty())
            Help::ShowHelp(topic);
        else
            Help::ShowHelpIn(folder, topic);
        // Lets the window be built and its page loaded before the window is looked up.
        QCoreApplication::processEvents();
        // The window is found again on each call, because a new topic can replace the window the
        // driver held.
        driver.Attach(Windows::Find(Windows::Help));
        // Null when no help window exists, so callers assert on the pointer before they use it.
        return driver.Window() ? driver.Find<QTextBrowser>("HelpBrowser") : nullptr;
    }
};

TEST_F(HelpWindow, EveryTopicShowsItsOwnPageInBothLanguages)
{
    // The chapter the first-run notice names is among them.
    ASSERT_TRUE(Topics().contains(QStringLiteral("Configuration")));
    // Folder() ends with a slash, so adding "DE" gives the German folder.
    QStringList german =
        QDir(Help::Folder() + "DE").entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (QString& topic : german)
        topic.chop(5);
    // Same names in the same sorted order: a page that exists in only one language fails here.
    EXPECT_EQ(german, Topics());
    for (const char* language : {"EN", "DE"}) {
        UseLanguage(language);
        for (const QString& topic : Topics()) {
            SCOPED_TRACE(std::string(language) + "/" + topic.toStdString());
            const QString page = Help::Folder() + language + "/" + topic + ".html";
            // HelpPageFaults returns one text per fault; the list is joined into the failure
            // message, so each bad page reports all its faults at once.
            const QStringList faults = HelpPageFaults(page, QLatin1String(language));
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            QTextBrowser* browser = Show(topic);
            ASSERT_NE(browser, nullptr);
            // The browser must show that language's own file, not the page the program writes for
            // a missing one.
            EXPECT_EQ(browser->source(), QUrl::fromLocalFile(page));
            EXPECT_FALSE(browser->documentTitle().isEmpty());
        }
    }
    // No message box came up for any page.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(HelpWindow, ThePagesLieBesideTheProgram)
{
    // The guide is looked up beside the running executable, with a trailing slash that the callers
    // rely on.
    EXPECT_EQ(Help::Folder(), QCoreApplication::applicationDirPath() + "/help/");
    // The help folder beside the built program must hold the same text as the source guide, page
    // by page, so a stale copy fails.
    const QString installed = QFileInfo(QStringLiteral(TANDREVO_PROGRAM)).dir().filePath("help");
    for (const char* language : {"EN", "DE"})
        for (const QString& topic : Topics()) {
            // For language "DE" and topic "Index" this gives "/DE/Index.html".
            const QString page = QStringLiteral("/%1/%2.html").arg(QLatin1String(language), topic);
            EXPECT_EQ(ReadText(installed + page), ReadText(TANDREVO_SOURCE_DIR "/help" + page))
                << page;
        }
}

TEST_F(HelpWindow, TheIndexInEachLanguage)
{
    UseLanguage("EN");
    QTextBrowser* browser = Show("Index");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(driver.Window()->windowTitle(), "Help");
    // The window opens at 800 by 800 pixels.
    EXPECT_EQ(driver.Window()->size(), QSize(800, 800));
    EXPECT_TRUE(browser->toPlainText().contains("Tandrevo"));
    driver.Shot("help_en");

    // Switching the language and showing the same topic again must give the German title and the
    // German page.
    UseLanguage("DE");
    browser = Show("Index");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(driver.Window()->windowTitle(), "Hilfe");
    EXPECT_TRUE(browser->toPlainText().contains("Hilfe zu Tandrevo"));
    driver.Shot("help_de");
}

// The first-run notice sends a newcomer to this chapter; it is listed in the contents and walks
// through the set-up in the order each step needs, in the windows' own words.
TEST_F(HelpWindow, TheConfigurationChapterWalksThroughTheFirstSetUpInOrder)
{
    // One case per language: the title the chapter must have and heading fragments that must
    // appear in this order.
    struct Case {
        const char* language;
        const char* title;
        std::vector<const char*> steps;
    };
    const Case cases[] = {
        {"EN",
         "Configuration",
         {"Settings", "Lookups, per language", "Therapists", "Healthcare Providers", "Clients",
          "templates", "first session", "first invoice"}},
        {"DE",
         "Konfiguration",
         {"Einstellungen", "Auswahldaten, je Sprache", "Therapeuten", "Versicherungsträger",
          "Klienten", "Vorlagen", "erste Sitzung", "erste Rechnung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        const QString folder = Help::Folder() + c.language + "/";
        // The index must link to the chapter in exactly this single-quoted form; a double-quoted
        // href would not match.
        EXPECT_TRUE(ReadText(folder + "Index.html").contains("<a href='Configuration.html'>"));
        const QString html = ReadText(folder + "Configuration.html");
        QStringList headings;
        // Captures the text of each h2 heading that holds no nested tag; a heading with markup
        // inside is not seen.
        const QRegularExpression heading(QStringLiteral("<h2>([^<]*)</h2>"));
        for (auto it = heading.globalMatch(html); it.hasNext();)
            headings << it.next().captured(1);
        // The index of the last heading matched; each step is searched only after it, which is
        // what enforces the order.
        qsizetype at = -1;
        for (const char* step : c.steps) {
            const QString wanted = QString::fromUtf8(step);
            qsizetype found = -1;
            // With headings [Settings, Therapists, Lookups], "Lookups, per language" is found at
            // 2, so the search for "Therapists" starts at 3 and fails.
            for (qsizetype i = at + 1; i < headings.size() && found < 0; ++i)
                if (headings[i].contains(wanted))
                    found = i;
            EXPECT_GE(found, 0) << step << " after heading " << at;
            // On a miss the position stays where it was, so one missing step reports only itself
            // and later steps are still looked for after the last match.
            at = found >= 0 ? found : at;
        }
        QTextBrowser* browser = Show("Configuration");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->documentTitle(), QString::fromUtf8(c.title));
        // The language is lower-cased for the picture's name, so "EN" gives "configuration_en".
        driver.Shot(
            QStringLiteral("configuration_%1").arg(QString::fromLatin1(c.language).toLower()));
    }
    // The pages say what the program does: one invoice per session, not per client.
    EXPECT_TRUE(ReadText(Help::Folder() + "EN/Invoicing.html").contains("one per session"));
    EXPECT_TRUE(ReadText(Help::Folder() + "DE/Invoicing.html").contains("eine je Sitzung"));
    // The German pages use the windows' words.
    for (const QString& topic : Topics()) {
        const QString html = ReadText(Help::Folder() + "DE/" + topic + ".html");
        // None of these words may appear on any German page.
        for (const char* word : {"Kostenträger", "Textbaustein", "Praxisdaten", "Auswahllisten"})
            EXPECT_FALSE(html.contains(QString::fromUtf8(word))) << topic << ": " << word;
    }
}

TEST_F(HelpWindow, LinksStayInTheGuideAndWebAddressesGoToTheirProgram)
{
    // The test sets no language, and the checks below expect the English pages.
    QTextBrowser* browser = Show("Index");
    ASSERT_NE(browser, nullptr);
    // Emitting anchorClicked acts as a click; a relative link resolves inside the current language
    // folder.
    emit browser->anchorClicked(QUrl("Archiving.html"));
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(Help::Folder() + "EN/Archiving.html"));
    EXPECT_TRUE(browser->toPlainText().contains("Cutoff date"));
    // A web address is passed to the desktop to open and is not loaded, so the browser stays on
    // the page it showed.
    emit browser->anchorClicked(QUrl("https://example.org/guide"));
    EXPECT_EQ(desktop->opened, std::vector<QString>{"https://example.org/guide"});
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("EN/Archiving.html"));
}

TEST_F(HelpWindow, AMissingPageIsNamedOnAPageOfItsOwnInBothLanguages)
{
    // A folder whose name would be markup if it were not escaped.
    const QString guide = MakeFolder("guide <b>&amp;") + "/";
    // Per language, the title and heading that the page written for a missing topic must show.
    struct Case {
        const char* language;
        const char* title;
        const char* heading;
    };
    const Case cases[] = {
        {"EN", "Tandrevo 404 Error", "Sorry - help page not found:"},
        {"DE", "Tandrevo Fehler 404", "Die folgende Hilfe-Seite konnte nicht gefunden werden:"}};
    QStringList shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseLanguage(c.language);
        // The guide folder holds no Backup page, so the window gets a page written to name the
        // missing file.
        QTextBrowser* browser = Show("Backup", guide);
        ASSERT_NE(browser, nullptr);
        // The missing file's full path, which the written page must show.
        const QString missing = guide + c.language + "/Backup.html";
        ASSERT_TRUE(browser->source().isLocalFile());
        const QString file = browser->source().toLocalFile();
        shown << file;
        EXPECT_EQ(browser->documentTitle().trimmed(), c.title);
        const QString text = browser->toPlainText();
        EXPECT_TRUE(text.contains(c.heading));
        EXPECT_TRUE(text.contains(missing)) << text.toStdString();
        // Private to the user, and the texts escaped in the file itself.
        EXPECT_EQ(FileMode(file), 0600);
        EXPECT_EQ(FileMode(QFileInfo(file).path()), 0700);
        // '<' and '>' are written as &lt; and &gt;, and '&' as &amp;, so the "&amp;" in the folder
        // name becomes "&amp;amp;".
        EXPECT_TRUE(ReadText(file).contains("guide &lt;b&gt;&amp;amp;"));
        // The written file opens with a doctype and uses CRLF line ends.
        EXPECT_TRUE(ReadText(file).startsWith("<!DOCTYPE html>\r\n<html>\r\n"));
        if (QString(c.language) == "DE")
            driver.Shot("help_missing_de");
    }
    // Each missing page has a file of its own.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(HelpWindow, AMissingPageThatCannotBeWrittenIsTold)
{
    // A temporary "folder" that is a file: nothing can be created in it.
    const QString blocked = MakeFolder("blocked") + "/not-a-folder";
    // Creates an empty file at that path, so it cannot serve as a folder.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Saves TMPDIR and points it at the file, so the written page cannot be created; it is
    // restored right after Show so later code sees the old value.
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(blocked));
    QTextBrowser* browser = Show("NoSuchTopic");
    qputenv("TMPDIR", tmp);

    ASSERT_NE(browser, nullptr);
    // Exactly one box titled "File error", with a warning icon, must come up.
    const auto boxes = driver.Boxes("File error");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, Platform::Icon::Warning);
    EXPECT_TRUE(boxes[0].text.startsWith("Local 404 file could not be created:\r\n"));
    // section with index 1 takes everything after the first CRLF, which must be the path the
    // browser was pointed at.
    EXPECT_EQ(browser->source().toLocalFile(), boxes[0].text.section(QStringLiteral("\r\n"), 1));
    // The browser still points at that path, although no file was made there.
    EXPECT_FALSE(QFileInfo::exists(browser->source().toLocalFile()));
    // The window opened all the same, and closes normally.
    EXPECT_EQ(Windows::OpenCount(), 1);
    driver.Close();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(HelpWindow, ANewTopicReplacesTheOpenWindowWhichCountsOnce)
{
    // Two other sub windows are open.
    QWidget backup, restore;
    // Two plain widgets registered as counted Backup and Restore windows make the count start at
    // 2.
    Windows::RegisterCounted(Windows::Backup, &backup);
    Windows::RegisterCounted(Windows::Restore, &restore);
    ASSERT_NE(Show("Index"), nullptr);
    QWidget* first = driver.Window();
    QTextBrowser* browser = Show("Backup");
    ASSERT_NE(browser, nullptr);
    // A new topic builds a new window rather than loading the page into the first one.
    EXPECT_NE(driver.Window(), first);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("/EN/Backup.html"));
    // Two others plus one help window: the replaced window no longer counts.
    EXPECT_EQ(Windows::OpenCount(), 3);
    driver.Close();
    // Runs any deletion the close queued before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(Windows::OpenCount(), 2);
    EXPECT_FALSE(Windows::IsOpen(Windows::Help));
}

TEST_F(HelpWindow, ShrinksNoFurtherThanItsMinimumAndTheBrowserFollows)
{
    QTextBrowser* browser = Show("Index");
    ASSERT_NE(browser, nullptr);
    QWidget* window = driver.Window();
    // The minimum is 600 by 400, so the resize to 300 by 200 below is held at the minimum.
    EXPECT_EQ(window->minimumSize(), QSize(600, 400));
    window->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(600, 400));
    // The browser keeps 20 pixels at left and top and reaches the window's right and bottom: 600 -
    // 20 = 580 wide, 400 - 20 = 380 high.
    EXPECT_EQ(browser->geometry(), QRect(20, 20, 580, 380));
}

TEST_F(HelpWindow, ItsOwnerIsTheMainWindowAndStickyKeepsItOnTop)
{
    // A local widget registered as the main window becomes the help window's parent.
    QWidget main;
    Windows::Register(Windows::Main, &main);
    // With sticky windows on, the help window must carry the stay-on-top flag.
    settings.StickyWindows = 1;
    ASSERT_NE(Show("Index"), nullptr);
    EXPECT_EQ(driver.Window()->parentWidget(), &main);
    EXPECT_TRUE(driver.Window()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Despite its parent it is still a top-level window, not embedded in the main one.
    EXPECT_TRUE(driver.Window()->isWindow());
    // Deleted and Main unregistered while the local widget still exists, so no registration points
    // at it once the test ends.
    delete driver.Window();
    Windows::Unregister(Windows::Main);
}

} // namespace
