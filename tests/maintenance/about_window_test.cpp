// The About window on the offscreen platform: its texts in both languages and its two links,
// opened through the platform layer.
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/program_info.h"
#include "foundation/ui/windows.h"
#include "maintenance/form_about.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

using namespace TestSupport;

namespace {

// The driver works against the fixture's scripted desktop.
class AboutWindow : public ProgramTest {
protected:
    WindowDriver driver{desktop};

    void SetUp() override
    {
        ProgramTest::SetUp();
        // The images are loaded before any window opens; the logo check expects a 64 by 64 pixmap.
        Images::Load();
        // The fixed clock gives the year that the rights line is expected to show.
        desktop->clock = QDateTime(QDate(2026, 5, 4), QTime(9, 0));
    }
    void TearDown() override
    {
        // Deletes an About window that a failed test left open, so the next test starts with none.
        if (QWidget* window = Windows::Find(Windows::About))
            delete window;
        ProgramTest::TearDown();
    }
    void Open()
    {
        About::OpenForm_About();
        ASSERT_NE(driver.AttachWindow(Windows::About), nullptr);
    }
    // A click on the first letter of a link.
    void ClickLink(const QString& name)
    {
        auto* link = driver.Find<QLabel>(name);
        ASSERT_NE(link, nullptr);
        // x = 3 at half the height hits the first letter; the second test clicks near the right
        // edge to land beside the text.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
    }
};

// The texts the window is expected to show in one language.
struct LanguageCase {
    const char* language;
    const char* caption;
    const char* frame;
    const char* info;
    const char* country;
    const char* bitness;
};

TEST_F(AboutWindow, ShowsWhatTheProgramIsInBothLanguages)
{
    // The German caption is split into two literals because a hex escape would otherwise take the
    // letters b and e after it as more digits.
    const LanguageCase cases[] = {
        {"EN", "About", " Version Information ", "Clinical Notes for Therapists", "Canada",
         "64bit application"},
        {"DE",
         "\xc3\x9c"
         "ber",
         " Versionsinformation ", "Klinische Notizen f\xc3\xbcr Therapeuten", "Kanada",
         "64bit Anwendung"},
    };
#ifdef NDEBUG
    // The build word follows NDEBUG, as the version line is expected to show it.
    const QString build = "Release Build";
#else
    const QString build = "Debug Build";
#endif
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        settings.Language = c.language;
        Languages::LoadLanguage();
        Open();
        // Opening registers exactly one window.
        EXPECT_EQ(Windows::OpenCount(), 1);
        EXPECT_EQ(driver.Window()->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(driver.Window()->size(), QSize(450, 320));
        EXPECT_EQ(driver.Find<QGroupBox>("VersionFrame")->title(), c.frame);
        EXPECT_EQ(driver.Text("ProductName"), "Tandrevo");
        EXPECT_EQ(driver.Text("ProductInfo"), QString::fromUtf8(c.info));
        EXPECT_EQ(driver.Text("MakerName"), "Yarrowind Solutions");
        EXPECT_EQ(driver.Text("RightsLine"),
                  QString::fromUtf8("\xc2\xa9 2026 Yarrowind Solutions, ") + c.country);
        EXPECT_EQ(driver.Text("VersionLine"),
                  "Version: 1.0.0 (" + build + "), " + QString::fromUtf8(c.bitness));
        EXPECT_EQ(driver.Text("CompanyLink"), ProgramInfo().MakerURL);
        EXPECT_EQ(driver.Text("ProductLink"), ProgramInfo().ProductURL);
        EXPECT_EQ(driver.Find<QLabel>("Logo")->pixmap().size(), QSize(64, 64));
        // Every line shows its whole text.
        for (const char* name : {"ProductName", "ProductInfo", "MakerName", "RightsLine",
                                 "VersionLine", "CompanyLink", "ProductLink"}) {
            // Each line's label must be at least as wide as its text in the label's own font.
            const auto* label = driver.Find<QLabel>(name);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << name;
        }
        driver.Shot(QStringLiteral("about_") + c.language);

        // A second menu choice brings the open window forward.
        About::OpenForm_About();
        EXPECT_EQ(Windows::OpenCount(), 1);
        driver.Close();
        EXPECT_EQ(Windows::OpenCount(), 0);
        EXPECT_FALSE(Windows::IsOpen(Windows::About));
    }
}

TEST_F(AboutWindow, LinksOpenTheirSitesThroughTheDesktop)
{
    Open();
    ClickLink("CompanyLink");
    ClickLink("ProductLink");
    // The desktop records each opened address in order: the maker's first, then the product's.
    ASSERT_EQ(desktop->opened.size(), 2u);
    EXPECT_EQ(desktop->opened[0], ProgramInfo().MakerURL);
    EXPECT_EQ(desktop->opened[1], ProgramInfo().ProductURL);

    // Beside the text of a link a click does nothing; the keyboard opens it too.
    auto* link = driver.Find<QLabel>("CompanyLink");
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->width() - 2, link->height() / 2));
    EXPECT_EQ(desktop->opened.size(), 2u);
    // Return on the link opens it a third time.
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(desktop->opened.size(), 3u);

    // Without a program for web addresses nothing visible happens.
    desktop->openFails = true;
    ClickLink("CompanyLink");
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(Windows::IsOpen(Windows::About));
}

} // namespace
