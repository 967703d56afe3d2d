/*
 * Tests CFileName, CDirName and CExtension: how text splits into folder, base name and extension
 * with every '/' turned into a backslash, the validity rules, joining, comparison, and the fatal
 * report an invalid name produces. Invalid text is checked in two ways. One writes the raw text
 * through the CString base, so IsValid can be asked without the constructor's check. The other
 * runs the constructor under EXPECT_DEATH, after which the parent reads the single report line the
 * child left in the log.
 */
#include "base/FileName.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace
{
    // One parse expectation: the input text and what each getter must return for it. The folder is
    // compared as a CDirName, so the expected folder carries its trailing backslash.
    struct CSplitCase
    {
        const char* m_szText;
        const char* m_szDirName;
        const char* m_szFileNameNoExt;
        const char* m_szExtension;
        const char* m_szFullFileName;
        const char* m_szFileName;
    };
}

TEST(FileNameTest, SplitsIntoFolderBaseNameAndExtension)
{
    // The rows show these rules: the folder keeps its trailing backslash, the extension loses its
    // dot, a network prefix stays intact, and a leading-dot name such as ".hidden" has an empty
    // base name and the extension "hidden".
    const CSplitCase cases[] = {
        {"Data/Levels/Level1.ahslevel", "Data\\Levels\\", "Level1", "ahslevel", "Data\\Levels\\Level1.ahslevel",
         "Level1.ahslevel"},
        {"readme", "", "readme", "", "readme", "readme"},
        {"C:\\x.txt", "C:\\", "x", "txt", "C:\\x.txt", "x.txt"},
        {"Data/Sub\\image.png", "Data\\Sub\\", "image", "png", "Data\\Sub\\image.png", "image.png"},
        {".hidden", "", "", "hidden", ".hidden", ".hidden"},
        {"\\\\server\\share\\a.txt", "\\\\server\\share\\", "a", "txt", "\\\\server\\share\\a.txt", "a.txt"},
        {"/home/user/.local/share/Morvandel Studio/Hollowmere/event.log",
         "\\home\\user\\.local\\share\\Morvandel Studio\\Hollowmere\\", "event", "log",
         "\\home\\user\\.local\\share\\Morvandel Studio\\Hollowmere\\event.log", "event.log"},
        // A file at the root keeps its root folder.
        {"/event.log", "\\", "event", "log", "\\event.log", "event.log"},
        // A dot in a folder starts no extension: only the name's own does.
        {"games/with.dot/Data/Scripts/Cogs", "games\\with.dot\\Data\\Scripts\\", "Cogs", "",
         "games\\with.dot\\Data\\Scripts\\Cogs", "Cogs"},
        {"Data\\v1.0\\readme", "Data\\v1.0\\", "readme", "", "Data\\v1.0\\readme", "readme"},
        {"games/with.dot/Data/Game.kvsproj", "games\\with.dot\\Data\\", "Game", "kvsproj",
         "games\\with.dot\\Data\\Game.kvsproj", "Game.kvsproj"},
        {"with.dot/.hidden", "with.dot\\", "", "hidden", "with.dot\\.hidden", ".hidden"},
    };
    for (const CSplitCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szText);
        const Base::CFileName fileName(testCase.m_szText);
        // Both sides are CDirName values, so the expected text is normalised the same way as the
        // parsed one.
        EXPECT_EQ(fileName.GetDirName(), Base::CDirName(testCase.m_szDirName));
        EXPECT_EQ(fileName.GetFileNameNoExt(), testCase.m_szFileNameNoExt);
        EXPECT_EQ(fileName.GetExtension().GetString(), testCase.m_szExtension);
        EXPECT_EQ(fileName.GetFullFileName(), testCase.m_szFullFileName);
        EXPECT_EQ(fileName.GetFileName(), testCase.m_szFileName);
        EXPECT_TRUE(fileName.IsValid());
        // IsValidText accepts the raw input even where it still holds '/' separators.
        EXPECT_TRUE(Base::CFileName::IsValidText(testCase.m_szText));

        // The overload that fills a caller's string must give the same text as the one that
        // returns it.
        Base::CString strFullFileName;
        fileName.GetFullFileName(strFullFileName);
        EXPECT_EQ(strFullFileName, testCase.m_szFullFileName);
        // The full name reads back to the same name.
        EXPECT_EQ(Base::CFileName(fileName.GetFullFileName()), fileName);
    }
}

TEST(FileNameTest, EmptyTextGivesThreeEmptyPartsWithoutReport)
{
    ::Test::CLogFile logFile;
    // Starting from a filled name shows that Set("") clears all three parts rather than keeping
    // the old ones.
    Base::CFileName fileName("Data\\x.txt");
    fileName.Set("");
    EXPECT_TRUE(fileName.GetDirName().empty());
    EXPECT_TRUE(fileName.GetExtension().empty());
    EXPECT_TRUE(fileName.GetFileNameNoExt().empty());
    // An empty name is not valid, yet setting it writes nothing to the log, unlike the invalid
    // texts in the death tests below.
    EXPECT_FALSE(fileName.IsValid());
    EXPECT_EQ(fileName, Base::CFileName());
    EXPECT_EQ(fileName, Base::CFileName::Empty());
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(FileNameTest, SetFromOwnPart)
{
    Base::CFileName fileName("Data\\Levels\\Level1.ahslevel");
    // Set is passed a reference to one of the object's own parts; the result must still be
    // "Level1", with the folder and extension gone.
    fileName.Set(fileName.GetFileNameNoExt());
    EXPECT_EQ(fileName.GetFullFileName(), "Level1");

    Base::CDirName dirName("Data\\Levels");
    // Self-assignment still adds the trailing backslash and leaves the text otherwise intact.
    dirName.Set(dirName);
    EXPECT_EQ(dirName, Base::CDirName("Data\\Levels\\"));
}

TEST(FileNameTest, InvalidNameEndsTheProgramAfterItsReport)
{
    // One invalid input, the message its fatal report must carry, and the source file the check
    // sits in, which differs by the class that refuses the text.
    struct CInvalidCase
    {
        std::string m_strText;
        std::string m_strMessage;
        // Where the failing check stands.
        const char* m_szSourceFile;
    };
    // A name longer than any path is given by its first 200 characters and
    // its length.
    const std::string strLong(5000, 'N');
    // Worked lengths for the long rows: "Data/Levels/" (12) + 5000 + ".b.c" (4) = 5016, shown as
    // the 12 folder characters plus 188 N, so 200 in all. The same applies to "Da*ta" + 5000 =
    // 5005, shown as 5 + 195, and "t?" + 5000 = 5002, shown as 2 + 198. The reports name only the
    // offending part: "t?t" for an extension, or the folder without its separator.
    const CInvalidCase cases[] = {
        {"Data/Levels/a.b.c", "\"Data\\Levels\\a.b.c\" is an invalid file name", "base/FileName.cpp"},
        {"name.", "\"name.\" is an invalid file name", "base/FileName.cpp"},
        {"Data\\", "\"Data\\\" is an invalid file name", "base/FileName.cpp"},
        {"Da:ta", "\"Da:ta\" is an invalid file name", "base/FileName.cpp"},
        {"with.dot/a.b.c", "\"with.dot\\a.b.c\" is an invalid file name", "base/FileName.cpp"},
        {"with.dot/name.", "\"with.dot\\name.\" is an invalid file name", "base/FileName.cpp"},
        {"x.t?t", "\"t?t\" is an invalid extension", "base/Extension.cpp"},
        {"Da*ta/x.txt", "\"Da*ta\" is an invalid dir name", "base/DirName.cpp"},
        {"./x.txt", "\".\" is an invalid dir name", "base/DirName.cpp"},
        {"Data/Levels/" + strLong + ".b.c",
         "\"Data\\Levels\\" + strLong.substr(0, 188) + "\" (5016 characters) is an invalid file name",
         "base/FileName.cpp"},
        {"Da*ta" + strLong + "/x.txt",
         "\"Da*ta" + strLong.substr(0, 195) + "\" (5005 characters) is an invalid dir name", "base/DirName.cpp"},
        {"x.t?" + strLong, "\"t?" + strLong.substr(0, 198) + "\" (5002 characters) is an invalid extension",
         "base/Extension.cpp"},
    };
    ::Test::CLogFile logFile;
    for (const CInvalidCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_strText.substr(0, 20));
        // The constructor's fatal check runs in a child process; the parent survives to read what
        // the child logged.
        EXPECT_DEATH(Base::CFileName fileName(testCase.m_strText), "");
        const std::vector<std::string> vecLines = ::Test::WithoutLineNumbers(logFile.ReadLines());
        // Exactly one line per case is required, the fatal report of the case that just ran.
        ASSERT_EQ(vecLines.size(), 1u);
        EXPECT_EQ(vecLines[0], ::Test::FatalReportLine("IsValid()", testCase.m_strMessage, testCase.m_szSourceFile));
    }
}

TEST(FileNameTest, CombineJoinsFolderAndName)
{
    // The file's own folder is appended to the given one: "Data" plus "Levels" gives the folder
    // Data, Levels, while the base name and extension are unchanged.
    const Base::CFileName combined = Base::CFileName::Combine(Base::CDirName("Data"), Base::CFileName("Levels/L1.ahslevel"));
    EXPECT_EQ(combined.GetDirName(), Base::CDirName("Data\\Levels\\"));
    EXPECT_EQ(combined.GetFullFileName(), "Data\\Levels\\L1.ahslevel");
    // An empty folder leaves the file name as it was.
    EXPECT_EQ(Base::CFileName::Combine(Base::CDirName(), Base::CFileName("a.txt")).GetFullFileName(), "a.txt");
}

TEST(FileNameTest, SetExtensionDoesNotValidate)
{
    Base::CFileName fileName("Data\\save.kvshlmsave");
    // SetExtension stores "a.b" without checking it, so the program survives and only IsValid
    // shows the problem.
    fileName.SetExtension("a.b");
    EXPECT_EQ(fileName.GetFullFileName(), "Data\\save.a.b");
    EXPECT_FALSE(fileName.IsValid());
    // An empty extension also drops the dot: the name becomes "save", not "save.".
    fileName.SetExtension("");
    EXPECT_EQ(fileName.GetFileName(), "save");
    EXPECT_TRUE(fileName.IsValid());
}

TEST(FileNameTest, ComparisonIsCaseSensitiveAndOrderedByFullText)
{
    EXPECT_NE(Base::CFileName("Data\\a.png"), Base::CFileName("data\\a.png"));
    EXPECT_NE(Base::CFileName("Data\\a.png"), Base::CFileName("Data\\a.PNG"));
    EXPECT_EQ(Base::CFileName("Data/a.png"), Base::CFileName("Data\\a.png"));
    // "Data\b" sorts after "Data.txt" ("\" is above "."), whatever the parts say.
    EXPECT_LT(Base::CFileName("Data.txt"), Base::CFileName("Data\\b"));
    // The reverse comparison is false as well, so the order comes from the full text and not from
    // the folder first.
    EXPECT_FALSE(Base::CFileName("Data\\b") < Base::CFileName("Data.txt"));
}

TEST(DirNameTest, SetNormalisesSeparators)
{
    // Repeated separators are kept, so "Data//" gives two backslashes. A trailing backslash is
    // added only when one is missing; "C:" gets one too.
    const std::pair<const char*, const char*> cases[] = {
        {"Data", "Data\\"},
        {"Data//", "Data\\\\"},
        {"Data/Levels", "Data\\Levels\\"},
        {"Data\\Levels\\", "Data\\Levels\\"},
        {"", ""},
        {"../Data", "..\\Data\\"},
        {"C:", "C:\\"},
    };
    for (const auto& [szText, szExpected] : cases)
    {
        SCOPED_TRACE(szText);
        const Base::CDirName dirName(szText);
        // Casting to CString compares the stored text itself rather than going through CDirName's
        // comparison.
        EXPECT_EQ(static_cast<const Base::CString&>(dirName), szExpected);
        EXPECT_TRUE(dirName.IsValid());
    }
}

TEST(DirNameTest, ValidityRules)
{
    // A folder needs its trailing backslash, and a drive is allowed only at the start. ".." may
    // lead but "." may not. A first component starting with a dot is refused, while ".local"
    // deeper in is accepted. The characters ?, %, |, " and < are refused.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"Data\\", true},
        {"Data", false},
        {"Da?ta\\", false},
        {"Da%ta\\", false},
        {"Da|ta\\", false},
        {"Da\"ta\\", false},
        {"Da<ta\\", false},
        {"C:\\Data\\", true},
        {"Data\\C:\\", false},
        {"..\\Data\\", true},
        {".\\Data\\", false},
        {".Data\\", false},
        {"Data\\.local\\", true},
        {"\\home\\user\\", true},
    };
    for (const auto& [szText, bValid] : cases)
    {
        SCOPED_TRACE(szText);
        Base::CDirName dirName;
        // Assigning through the CString base skips the constructor's normalisation and fatal
        // check, so IsValid sees the raw text.
        static_cast<Base::CString&>(dirName) = szText;
        EXPECT_EQ(dirName.IsValid(), bValid);
    }
}

TEST(DirNameTest, InvalidFolderEndsTheProgramAfterItsReport)
{
    ::Test::CLogFile logFile;
    // The report quotes the text as given, without the backslash that normalisation would add.
    EXPECT_DEATH(Base::CDirName dirName(".\\Data"), "");
    const std::vector<std::string> vecLines = ::Test::WithoutLineNumbers(logFile.ReadLines());
    ASSERT_EQ(vecLines.size(), 1u);
    EXPECT_EQ(vecLines[0],
              ::Test::FatalReportLine("IsValid()", "\".\\Data\" is an invalid dir name", "base/DirName.cpp"));
}

TEST(DirNameTest, NetworkAndRelative)
{
    struct CCase
    {
        const char* m_szText;
        bool m_bNetwork;
        bool m_bRelative;
    };
    // Empty text counts as relative. A lone backslash and a drive are absolute but not network.
    // Only a leading double backslash marks a network path.
    const CCase cases[] = {
        {"\\\\server\\", true, false},
        {"C:\\", false, false},
        {"", false, true},
        {"Data\\Levels\\", false, true},
        {"..\\Data\\", false, true},
        // The user folder under /home is absolute, but not a network path.
        {"/home/user/.local/share/Morvandel Studio/Hollowmere", false, false},
        {"\\", false, false},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szText);
        const Base::CDirName dirName(testCase.m_szText);
        EXPECT_EQ(dirName.IsNetwork(), testCase.m_bNetwork);
        EXPECT_EQ(dirName.IsRelative(), testCase.m_bRelative);
    }
}

TEST(DirNameTest, SplitJoinAndLastDirName)
{
    const Base::CDirName dirName("Data\\Levels\\Farm");
    std::list<Base::CString> lstComponents;
    // Split yields the components without separators, and Join rebuilds exactly the same text from
    // them.
    dirName.Split(lstComponents);
    EXPECT_EQ(lstComponents, (std::list<Base::CString>{"Data", "Levels", "Farm"}));

    Base::CDirName joined;
    joined.Join(lstComponents);
    EXPECT_EQ(joined, dirName);

    EXPECT_EQ(dirName.GetLastDirName(), "Farm");
    // A single component is its own last name, and empty gives empty. The leading backslashes of
    // "\\server" form no component, so "server" is last.
    EXPECT_EQ(Base::CDirName("Data").GetLastDirName(), "Data");
    EXPECT_EQ(Base::CDirName().GetLastDirName(), "");
    EXPECT_EQ(Base::CDirName("\\\\server").GetLastDirName(), "server");
}

TEST(DirNameTest, JoiningRelativeFolders)
{
    ::Test::CLogFile logFile;
    const Base::CDirName data("Data");
    // The right side may be a CDirName, a CString that is normalised ("Levels/Farm"), or a
    // literal. An empty side returns the other unchanged, and none of these joins logs anything.
    EXPECT_EQ(data + Base::CDirName("Levels"), Base::CDirName("Data\\Levels\\"));
    EXPECT_EQ(data + Base::CString("Levels/Farm"), Base::CDirName("Data\\Levels\\Farm\\"));
    EXPECT_EQ(data + "Levels", Base::CDirName("Data\\Levels\\"));
    EXPECT_EQ(Base::CDirName() + data, data);
    EXPECT_EQ(data + Base::CDirName(), data);

    Base::CDirName dirName("Data");
    dirName += "Levels";
    dirName += Base::CDirName("Farm");
    EXPECT_EQ(dirName, Base::CDirName("Data\\Levels\\Farm\\"));
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(DirNameTest, JoiningAbsoluteOrNetworkFolderIsReportedAndJoined)
{
    ::Test::CLogFile logFile;
    const Base::CDirName data("Data");
    // The text is still concatenated as is: "Data" with its backslash, followed by the network
    // path's own two leading backslashes, gives three in a row. The check is reported but does not
    // end the program.
    EXPECT_EQ(data + Base::CDirName("\\\\server\\share"), Base::CDirName("Data\\\\\\server\\share\\"));
    EXPECT_EQ(data + Base::CDirName("/home/user"), Base::CDirName("Data\\\\home\\user\\"));
    const std::string strReport =
        ::Test::ReportLine("_dirName.IsRelative() && !_dirName.IsNetwork()", "cannot add a network or absolute path");
    // Each of the two joins logs the same one-line report.
    EXPECT_EQ(logFile.ReadLines(), (std::vector<std::string>{strReport, strReport}));
}

TEST(DirNameTest, ComparisonIsByteWise)
{
    EXPECT_NE(Base::CDirName("Data"), Base::CDirName("data"));
    EXPECT_EQ(Base::CDirName("Data/Levels"), Base::CDirName("Data\\Levels"));
    // The comparison is byte-wise: 'D' (0x44) is below 'd' (0x64), so "Data" sorts first.
    EXPECT_LT(Base::CDirName("Data"), Base::CDirName("data"));
    EXPECT_TRUE(Base::CDirName::Empty().empty());
}

TEST(ExtensionTest, ExecutableExtensions)
{
    // The match is case-insensitive and on the whole text, so "exe2" and "ex" fail where "EXE" and
    // "Ps1" pass.
    const std::pair<const char*, bool> cases[] = {
        {"EXE", true}, {"exe", true}, {"vbscript", true}, {"Ps1", true}, {"wsf", true},
        {"exe2", false}, {"ex", false}, {"", false}, {"png", false}, {"ahslevel", false},
    };
    for (const auto& [szText, bExecutable] : cases)
    {
        SCOPED_TRACE(szText);
        EXPECT_EQ(Base::CExtension(szText).IsExecutable(), bExecutable);
    }
}

TEST(ExtensionTest, ComparisonIsCaseSensitive)
{
    EXPECT_NE(Base::CExtension("PNG"), Base::CExtension("png"));
    EXPECT_EQ(Base::CExtension("png"), Base::CExtension("png"));
    EXPECT_LT(Base::CExtension("PNG"), Base::CExtension("png"));
}

TEST(ExtensionTest, InvalidExtensionEndsTheProgramAfterItsReport)
{
    // The extension itself refuses dot, backslash, colon, star and less-than; the next check shows
    // that '/' passes.
    const char* const aszInvalid[] = {"a.b", "a\\b", "a:b", "a*b", "a<b"};
    for (const char* szText : aszInvalid)
    {
        SCOPED_TRACE(szText);
        Base::CExtension extension;
        static_cast<Base::CString&>(extension) = szText;
        EXPECT_FALSE(extension.IsValid());
    }
    EXPECT_TRUE(Base::CExtension("a/b").IsValid());

    ::Test::CLogFile logFile;
    // Only the constructor enforces validity fatally; the assignments above survive.
    EXPECT_DEATH(Base::CExtension extension("a.b"), "");
    const std::vector<std::string> vecLines = ::Test::WithoutLineNumbers(logFile.ReadLines());
    ASSERT_EQ(vecLines.size(), 1u);
    EXPECT_EQ(vecLines[0],
              ::Test::FatalReportLine("IsValid()", "\"a.b\" is an invalid extension", "base/Extension.cpp"));
}
