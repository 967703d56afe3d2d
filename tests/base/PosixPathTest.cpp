/*
 * Tests two path helpers. ToOsPath turns each backslash into a forward slash. FindPathNoCase
 * resolves a path against the disk one component at a time, ignoring letter case. The fixture
 * builds a small tree in a temporary directory in SetUp: Data, Data/Levels, Level1.ahslevel and
 * Readme.txt. Expected results are the on-disk spellings joined to the temporary root, and a miss
 * anywhere gives an empty string.
 */
#include "base/PosixPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

// The cases cover mixed separators, leading and trailing backslashes, and the empty input, which
// must stay empty rather than fail.
TEST(PosixPath, ToOsPathTurnsBackSlashes)
{
    const struct
    {
        const char* m_szIn;
        const char* m_szOut;
    } cases[] = {
        {"", ""},
        {"readme", "readme"},
        {"Data\\Levels\\Level1.ahslevel", "Data/Levels/Level1.ahslevel"},
        {"\\tmp\\x\\", "/tmp/x/"},
        {"..\\Data/mixed\\", "../Data/mixed/"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Base::ToOsPath(test.m_szIn), test.m_szOut) << test.m_szIn;
}

class FindPathNoCaseTest : public ::testing::Test
{
protected:
    // Data must be made before Data/Levels because mkdir does not create parents, and the files
    // need both folders to exist.
    void SetUp() override
    {
        ::mkdir(m_tempDir.File("Data").c_str(), 0755);
        ::mkdir(m_tempDir.File("Data/Levels").c_str(), 0755);
        ::Test::WriteWholeFile(m_tempDir.File("Data/Levels/Level1.ahslevel"), "x");
        ::Test::WriteWholeFile(m_tempDir.File("Data/Readme.txt"), "x");
    }

    ::Test::CTempDir m_tempDir;
};

// Each named component takes the disk's spelling. A doubled slash comes back as one, while "." and
// ".." pieces are kept as written and are not resolved away.
TEST_F(FindPathNoCaseTest, MatchesEachComponentWithoutCase)
{
    const std::string strRoot = m_tempDir.GetPath();
    const struct
    {
        const char* m_szAsked;
        const char* m_szFound;
    } cases[] = {
        {"Data/Levels/Level1.ahslevel", "Data/Levels/Level1.ahslevel"},
        {"data/LEVELS/level1.AHSLEVEL", "Data/Levels/Level1.ahslevel"},
        {"DATA/readme.TXT", "Data/Readme.txt"},
        {"data/levels/", "Data/Levels/"},
        {"data//levels/./level1.ahslevel", "Data/Levels/./Level1.ahslevel"},
        {"data/levels/../README.txt", "Data/Levels/../Readme.txt"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Base::FindPathNoCase(strRoot + test.m_szAsked), strRoot + test.m_szFound) << test.m_szAsked;
}

// Each of these gives "": an empty input, a missing file, a missing folder, and a file used as a
// folder.
TEST_F(FindPathNoCaseTest, AnswersEmptyWhenSomethingIsMissing)
{
    const std::string strRoot = m_tempDir.GetPath();
    EXPECT_EQ(Base::FindPathNoCase(""), "");
    EXPECT_EQ(Base::FindPathNoCase(strRoot + "data/levels/level2.ahslevel"), "");
    EXPECT_EQ(Base::FindPathNoCase(strRoot + "datas/levels/level1.ahslevel"), "");
    // A file in the middle of the path is not a folder.
    EXPECT_EQ(Base::FindPathNoCase(strRoot + "data/readme.txt/x"), "");
}

// An exact spelling wins when it exists. Otherwise the first candidate in byte order is taken, and
// 'B' (0x42) sorts before 'b' (0x62), so "B.TXT" resolves to B.txt.
TEST_F(FindPathNoCaseTest, SeveralCandidatesGiveTheFirstInByteOrder)
{
    ::Test::WriteWholeFile(m_tempDir.File("Data/b.txt"), "lower");
    ::Test::WriteWholeFile(m_tempDir.File("Data/B.txt"), "upper");
    const std::string strRoot = m_tempDir.GetPath();
    EXPECT_EQ(Base::FindPathNoCase(strRoot + "Data/b.txt"), strRoot + "Data/b.txt");
    EXPECT_EQ(Base::FindPathNoCase(strRoot + "data/B.TXT"), strRoot + "Data/B.txt");
}
