// The preferences file's INI format: what we write, what we read, what survives a rewrite.
#include "main/ini_file.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

namespace {

using Main::IniFile;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// Both groups are added in this order with one comment each, so the expected bytes below fix the
// group order, the position of each comment line and the line ends for both styles.
TEST(StartupIni, CompactAndSpacedFormatsAsWritten)
{
    IniFile ini;
    ini.AddComment("Database", "Default path");
    ini.SetValue("Database", "Path", "/home/u/data/");
    ini.AddComment("Application", "First run");
    ini.SetValue("Application", "FirstRun", "1");

    // Compact style starts with the byte order mark and an empty CRLF line, writes key=value with
    // no spaces, and puts an empty line between groups.
    EXPECT_EQ(ini.Serialise(IniFile::Style::Compact),
              QByteArray("\xEF\xBB\xBF\r\n"
                         "[Database]\r\n; Default path\r\nPath=/home/u/data/\r\n"
                         "\r\n"
                         "[Application]\r\n; First run\r\nFirstRun=1\r\n"));
    // Spaced style differs only in putting " = " around the sign and leaving out the empty line
    // between groups.
    EXPECT_EQ(ini.Serialise(IniFile::Style::Spaced),
              QByteArray("\xEF\xBB\xBF\r\n"
                         "[Database]\r\n; Default path\r\nPath = /home/u/data/\r\n"
                         "[Application]\r\n; First run\r\nFirstRun = 1\r\n"));
}

TEST(StartupIni, ReadsEitherFormatIgnoringCaseAndBlanks)
{
    const QString path = TestSupport::MakeFolder("ini") + "/a.prefs";
    // This file mixes CRLF and bare LF line ends, changes the case of group and key names, and
    // puts spaces around the sign and after the value. The lookups below expect all of it to
    // match, with the value trimmed but its inner space and non-ASCII letters kept.
    WriteBytes(path, "\xEF\xBB\xBF\r\n[database]\r\n  PATH =  /data/Ünïcode dir/  \r\n"
                     "[APPLICATION]\nfirstrun=7\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.Value("Database", "Path"), QString::fromUtf8("/data/Ünïcode dir/"));
    EXPECT_EQ(ini.IntValue("Application", "FirstRun", 0), 7);
    // When the key is missing, IntValue returns the default it was given, here 3; Value with a
    // third argument does the same for a group that is missing.
    EXPECT_EQ(ini.IntValue("Application", "Missing", 3), 3);
    EXPECT_EQ(ini.Value("Nowhere", "Path", "fallback"), "fallback");
}

TEST(StartupIni, RewriteKeepsCommentsUnknownGroupsAndKeys)
{
    const QString path = TestSupport::MakeFolder("ini") + "/b.prefs";
    // This file has no byte order mark and no Application group, and it holds a key and a group
    // the program never sets.
    WriteBytes(path, "[Database]\r\n; keep me\r\nPath=/old/\r\nColour=blue\r\n"
                     "[Extra]\r\nthing=1\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    // Setting the value with lower-case names must replace the existing Path line in place and not
    // add a second one, because the check below expects the comment, the new Path and Colour in
    // the same order as before.
    ini.SetValue("database", "path", "/new/");
    ini.SetValue("Application", "FirstRun", "0");
    ASSERT_TRUE(ini.Save(path, IniFile::Style::Compact));

    const QByteArray bytes = ReadBytes(path);
    // After the rewrite the file starts with the byte order mark, even though the loaded file had
    // none.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\r\n"));
    EXPECT_TRUE(bytes.contains("; keep me\r\nPath=/new/\r\nColour=blue\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n[Extra]\r\nthing=1\r\n"));
    // A group that was missing from the file is expected to be written with the key that was set.
    EXPECT_TRUE(bytes.contains("[Application]\r\nFirstRun=0\r\n"));
}

TEST(StartupIni, FileWithoutByteOrderMarkInSingleByteCodePage)
{
    const QString path = TestSupport::MakeFolder("ini") + "/c.prefs";
    // This file has no byte order mark and one high byte that cannot stand alone in UTF-8. The
    // test expects Load to read that byte as ü and Save to write it back as UTF-8.
    WriteBytes(path, "[Database]\r\nPath=/M\xFC"
                     "ller/\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.Value("Database", "Path"), QString::fromUtf8("/Müller/"));
    ASSERT_TRUE(ini.Save(path, IniFile::Style::Compact));
    EXPECT_TRUE(ReadBytes(path).contains(QString::fromUtf8("/Müller/").toUtf8()));
}

TEST(StartupIni, UnreadableOrDamagedFilesAreRefused)
{
    const QString folder = TestSupport::MakeFolder("ini");
    const QString zeroBytes = folder + "/zero.prefs";
    // Giving the length makes the array keep a zero byte, where the literal on its own would end.
    WriteBytes(zeroBytes, QByteArray("[Database]\r\nPath=/x/\0\0\0", 21));
    const QString badUtf8 = folder + "/bad.prefs";
    WriteBytes(badUtf8, "\xEF\xBB\xBF[Database]\r\nPath=/\xC3\x28/\r\n");
    // This is a folder named like a preferences file. Load must refuse it because it cannot be
    // read as a file.
    const QString aFolder = TestSupport::MakeFolder("ini/folder.prefs");

    // Each of the four paths must make Load return false. The path is printed with a failure so
    // the failing case can be seen.
    for (const QString& path : {zeroBytes, badUtf8, aFolder, folder + "/missing.prefs"}) {
        IniFile ini;
        EXPECT_FALSE(ini.Load(path)) << path;
    }
}

} // namespace
