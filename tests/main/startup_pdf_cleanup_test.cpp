// The question about the PDF output folder when the main window closes.
#include "foundation/languages.h"
#include "main/form_main.h"
#include "main/form_main_startup.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>

namespace {

using Platform::Answer;

class StartupPdfCleanup : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        output = TestSupport::MakeFolder("pdf") + "/";
        for (const char* name : {"a.PDF", "b.pdf", "c.Pdf", "notes.txt", "pdf", "x.PDF.bak"})
            Touch(output + name);
        QDir().mkpath(output + "sub");
        Touch(output + "sub/inner.PDF");
        QDir().mkpath(output + "folder.pdf");
        QFile::link(output + "notes.txt", output + "link.pdf");
        settings.PDFOutputPath = output;
        settings.PDFDeleteOnExit = 1;
    }
    static void Touch(const QString& path) { TestSupport::WriteBytes(path, "%PDF-1.3\n"); }
    QStringList Remaining() const
    {
        QStringList names = QDir(output).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        return names;
    }
    QString output;
};

TEST_F(StartupPdfCleanup, CountsOnlyTheFilesOfTheFolderItself)
{
    EXPECT_EQ(Main::CountPDFFiles(), 3);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(StartupPdfCleanup, YesDeletesThemAndEndsWithZero)
{
    desktop->answers.push_back(Answer::Yes);
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "AskPDFDelete"));
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::None);
    EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
    EXPECT_EQ(Remaining(),
              (QStringList{"folder.pdf", "link.pdf", "notes.txt", "pdf", "sub", "x.PDF.bak"}));
    EXPECT_TRUE(QFile::exists(output + "sub/inner.PDF"));
}

TEST_F(StartupPdfCleanup, NoKeepsThem)
{
    desktop->answers.push_back(Answer::No);
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    EXPECT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(QFile::exists(output + "a.PDF"));
}

TEST_F(StartupPdfCleanup, NoQuestionWithoutTheSettingOrTheFiles)
{
    struct Case {
        const char* name;
        int64_t deleteOnExit;
        QString path;
    };
    const QString empty = TestSupport::MakeFolder("empty") + "/";
    for (const Case& c : {Case{"setting off", 0, output}, Case{"no folder set", 1, QString()},
                          Case{"no PDF files", 1, empty}}) {
        SCOPED_TRACE(c.name);
        desktop->boxes.clear();
        settings.PDFDeleteOnExit = c.deleteOnExit;
        settings.PDFOutputPath = c.path;
        EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
        EXPECT_TRUE(desktop->boxes.empty());
    }
    EXPECT_TRUE(QFile::exists(output + "a.PDF"));
}

TEST_F(StartupPdfCleanup, FolderThatCannotBeExaminedWarnsAndEnds)
{
    settings.PDFOutputPath = TestSupport::HomeFolder() + "/no/such/folder/";
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "PDFCheckFailed"));
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
}

} // namespace
