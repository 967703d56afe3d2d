/*
 * Tests the CFileSystem singleton against a real temporary folder on a POSIX system, checking each
 * result with plain stat, lstat, mkdir and getcwd calls. The fixture makes the temporary folder
 * current through the service in SetUp and calls RestoreCurrentDirectory in TearDown, so relative
 * CDirName and CFileName values resolve inside it. The expectations pin down Windows-like
 * behaviour: names match whatever their letter case, ListFiles applies Windows wildcards and skips
 * invalid names with a warning, sizes come in whole kilobytes, and queries and folder creation
 * leave the process's working folder where it was.
 */
#include "base/FileSystem.h"

#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
    // Adds a trailing '/' so the result compares directly with m_strRoot. It gives an empty string
    // if getcwd fails, which makes the comparison fail rather than the test crash.
    std::string WorkingFolder()
    {
        char buffer[4096];
        return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) + "/" : std::string();
    }

    // stat follows links, so a link to a folder also counts as a folder here.
    bool IsFolderOnDisk(const std::string& _strPath)
    {
        struct stat info;
        return ::stat(_strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool ExistsOnDisk(const std::string& _strPath)
    {
        struct stat info;
        // lstat does not follow links, so a link is seen even when its target is gone.
        return ::lstat(_strPath.c_str(), &info) == 0;
    }

    void MakeFolder(const std::string& _strPath)
    {
        // An ASSERT inside a void helper returns only from the helper; the calling test carries
        // on.
        ASSERT_EQ(::mkdir(_strPath.c_str(), 0777), 0) << _strPath;
    }

    // Collected into a set because listing order is not fixed; only base names are kept.
    std::set<std::string> FileNamesOf(const std::vector<Base::CFileSystemFile>& _vecFiles)
    {
        std::set<std::string> names;
        for (const Base::CFileSystemFile& file : _vecFiles)
            names.insert(file.GetFileName().GetFileName());
        return names;
    }

    // Runs every test inside a fresh temporary folder made current through
    // the service, and goes back to the start folder afterwards.
    class FileSystemTest : public ::testing::Test
    {
    protected:
        // m_strRoot ends with '/', which CDirName turns into a trailing backslash. The getcwd
        // comparison confirms that the service really changed the process's working folder.
        void SetUp() override
        {
            m_strRoot = m_tempDir.GetPath();
            m_root = Base::CDirName(m_strRoot);
            ASSERT_TRUE(FileSystem().SetCurrentDirectory(m_root));
            ASSERT_EQ(WorkingFolder(), m_strRoot);
        }

        // Undoes SetCurrentDirectory, so the next test starts in the folder this one started in.
        void TearDown() override { FileSystem().RestoreCurrentDirectory(); }

        static Base::CFileSystem& FileSystem() { return Base::CFileSystem::GetInstance(); }

        // The folder below the temporary one, in the system's form.
        Base::CDirName Dir(const std::string& _strRelative) const
        {
            return Base::CDirName(m_strRoot + _strRelative);
        }
        // The text is wrapped in a CString first, the form of constructor that CFileName is given
        // elsewhere for full paths.
        Base::CFileName File(const std::string& _strRelative) const
        {
            return Base::CFileName(Base::CString(m_strRoot + _strRelative));
        }
        void Write(const std::string& _strRelative, const std::string& _strContent) const
        {
            ::Test::WriteWholeFile(m_strRoot + _strRelative, _strContent);
        }

        ::Test::CLogFile m_logFile;
        ::Test::CTempDir m_tempDir;
        // Absolute path of the temporary folder with a trailing '/', in the form getcwd gives plus
        // the slash WorkingFolder adds.
        std::string m_strRoot;
        // The same folder as a CDirName, used where a test lists the root itself.
        Base::CDirName m_root;
    };
}

TEST_F(FileSystemTest, FoldersAndFilesExist)
{
    MakeFolder(m_strRoot + "Sub");
    Write("Sub/args.txt", "x");
    Write("plain", "y");

    // An empty folder stands for the working folder, which is the temporary one after SetUp.
    EXPECT_TRUE(FileSystem().IsDirectory(Base::CDirName()));
    EXPECT_TRUE(FileSystem().IsDirectory(Dir("Sub")));
    // A relative name resolves against the folder made current in SetUp.
    EXPECT_TRUE(FileSystem().IsDirectory(Base::CDirName("Sub")));
    EXPECT_FALSE(FileSystem().IsDirectory(Dir("missing")));
    EXPECT_FALSE(FileSystem().IsDirectory(Dir("plain")));
    // Found as the Windows file system would, whatever the letter case.
    EXPECT_TRUE(FileSystem().IsDirectory(Dir("SUB")));

    EXPECT_TRUE(FileSystem().DoesFileExist(File("Sub/args.txt")));
    EXPECT_TRUE(FileSystem().DoesFileExist(Base::CFileName("plain")));
    EXPECT_TRUE(FileSystem().DoesFileExist(File("sub/ARGS.TXT")));
    EXPECT_FALSE(FileSystem().DoesFileExist(File("Sub/other.txt")));
    // A folder is never reported as an existing file.
    EXPECT_FALSE(FileSystem().DoesFileExist(File("Sub")));

    // Every question leaves the process where it was.
    EXPECT_EQ(WorkingFolder(), m_strRoot);
}

TEST_F(FileSystemTest, CreateDirectoryCreatesEveryMissingLevel)
{
    // Relative, three levels, from an empty working folder.
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("a\\b\\c")), 0);
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "a/b/c"));
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    // An existing folder: nothing to do.
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("a\\b")), 0);
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    // Absolute, below an existing part.
    EXPECT_EQ(FileSystem().CreateDirectory(Dir("p/q/r")), 0);
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "p/q/r"));
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    // ".." climbs before the levels are created.
    ASSERT_TRUE(FileSystem().SetCurrentDirectory(Base::CDirName("a")));
    // ".." from "a" climbs to the root, so "x" is created beside "a", while the working folder
    // stays "a/".
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("..\\x")), 0);
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "x"));
    EXPECT_EQ(WorkingFolder(), m_strRoot + "a/");
}

// The existing part is taken off the front only: the same text further on
// is a folder to create.
TEST_F(FileSystemTest, CreateDirectoryKeepsRepeatsOfTheExistingPart)
{
    // The root without its final '/'; dropping the leading '/' below makes a relative text that
    // repeats the root's path.
    std::string strRootNoSlash = m_strRoot.substr(0, m_strRoot.size() - 1);
    const std::string strRepeat = strRootNoSlash.substr(1); // "tmp/hollowmere-test-..."
    // The root's text now appears twice in the absolute path; only the front copy already exists.
    ASSERT_EQ(FileSystem().CreateDirectory(Dir("n/" + strRepeat + "/m")), 0);
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "n/" + strRepeat + "/m"));
    // Had the later copy also been taken as existing, "m" would have been made directly under "n".
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "n/m"));
}

TEST_F(FileSystemTest, CreateDirectoryStopsAtWhatItCannotCreate)
{
    // A file stands where the first level should be: nothing below it is
    // created anywhere else.
    Write("blocker", "file");
    // The result is 0 here too; only the disk checks show that nothing was made.
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("blocker\\inner")), 0);
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "inner"));
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    // An absolute folder of which nothing exists: nothing is created.
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("Q:\\nothing\\here")), 0);
    EXPECT_EQ(FileSystem().CreateDirectory(Base::CDirName("\\hollowmere-missing-root\\a")), 0);
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "Q:"));
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "nothing"));
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "a"));
    EXPECT_EQ(WorkingFolder(), m_strRoot);
}

TEST_F(FileSystemTest, ListFilesCountsFilteredFilesWithoutAppendingThem)
{
    MakeFolder(m_strRoot + "saves");
    Write("saves/save.bak", "1");
    Write("saves/bak1.kvs", "2");
    Write("saves/a.kvs", "3");
    MakeFolder(m_strRoot + "saves/folder.kvs");

    std::vector<Base::CFileSystemFile> vecFiles;
    // The return value counts every file the pattern matched (3; the folder "folder.kvs" is not a
    // file), while the filter keeps out any name containing "bak", in the base name or the
    // extension. Only "a.kvs" is appended, with the listed folder's full path in front of it.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Dir("saves"), "*.*", "bak"), 3);
    ASSERT_EQ(vecFiles.size(), 1u);
    EXPECT_EQ(vecFiles[0].GetFileName().GetFullFileName(), static_cast<const Base::CString&>(Dir("saves")) + "a.kvs");

    // Appended to, never cleared; an empty filter appends every file.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Dir("saves"), "*.*", ""), 3);
    EXPECT_EQ(vecFiles.size(), 4u);
    EXPECT_EQ(FileNamesOf(vecFiles), (std::set<std::string>{"a.kvs", "bak1.kvs", "save.bak"}));

    // The filter is case-sensitive.
    vecFiles.clear();
    // "BAK" matches neither lower-case name, so all three are appended.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Dir("saves"), "*.*", "BAK"), 3);
    EXPECT_EQ(vecFiles.size(), 3u);

    vecFiles.clear();
    // A missing folder gives 0 and appends nothing, without ending the program.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Dir("missing"), "*.*", ""), 0);
    EXPECT_TRUE(vecFiles.empty());
}

TEST_F(FileSystemTest, ListFilesAppliesWindowsWildcards)
{
    const std::vector<std::string> names = {"readme", "a.txt", "b.TXT", "c.bak", "d.gz", "e1.kvs", "e12.kvs", ".hidden"};
    for (const std::string& name : names)
        Write(name, "x");
    MakeFolder(m_strRoot + "folder");

    struct SCase
    {
        const char* m_szPattern;
        std::set<std::string> m_expected;
    };
    const std::set<std::string> all(names.begin(), names.end());
    const SCase cases[] = {
        {"*.*", all},
        {"*", all},
        {"*.txt", {"a.txt", "b.TXT"}},
        {"*.TXT", {"a.txt", "b.TXT"}},
        {"*.", {"readme"}},
        {"e?.kvs", {"e1.kvs"}},
        {"e??.kvs", {"e1.kvs", "e12.kvs"}},
        {"*.gz", {"d.gz"}},
        {"*.g", {}},
        {"readme.*", {"readme"}},
        {"c.*", {"c.bak"}},
        {"*.*z", {"d.gz"}},
        {"?.txt", {"a.txt", "b.TXT"}},
        {"nothing*", {}},
        {"", {}},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.m_szPattern);
        std::vector<Base::CFileSystemFile> vecFiles;
        EXPECT_EQ(FileSystem().ListFiles(vecFiles, m_root, test.m_szPattern, ""),
                  static_cast<int>(test.m_expected.size()));
        EXPECT_EQ(FileNamesOf(vecFiles), test.m_expected);
    }

    // The working folder is listed for an empty folder; the names stay relative.
    std::vector<Base::CFileSystemFile> vecFiles;
    // An empty folder lists the working folder, and the names come back without any folder in
    // front.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Base::CDirName(), "*.gz", ""), 1);
    ASSERT_EQ(vecFiles.size(), 1u);
    EXPECT_EQ(vecFiles[0].GetFileName().GetFullFileName(), "d.gz");
}

TEST_F(FileSystemTest, SizesInKilobytesAndLastWriteTimes)
{
    // Sizes are whole kilobytes rounded down: 1500 bytes give 1, and 1023 give 0.
    Write("big.bin", std::string(1500, 'b'));
    Write("small.bin", std::string(1023, 's'));
    // The access and modification times differ, so reading back the second one shows that the
    // modification time is the one read.
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(::utime((m_strRoot + "big.bin").c_str(), &times), 0);

    std::vector<Base::CFileSystemFile> vecFiles;
    ASSERT_EQ(FileSystem().ListFiles(vecFiles, m_root, "*.bin", ""), 2);
    // Sorted by name so "big.bin" comes before "small.bin", whatever order the listing gave.
    std::sort(vecFiles.begin(), vecFiles.end(), [](const Base::CFileSystemFile& _a, const Base::CFileSystemFile& _b) {
        return _a.GetFileName() < _b.GetFileName();
    });
    EXPECT_EQ(vecFiles[0].GetSize(), 1);
    EXPECT_EQ(vecFiles[0].GetLastWriteTime(), 1234567890);
    EXPECT_EQ(vecFiles[1].GetSize(), 0);

    Base::CFileSystemFile info;
    // GetFileInfo returns the object it filled, which lets the call below read from it directly.
    EXPECT_EQ(&FileSystem().GetFileInfo(info, File("big.bin")), &info);
    EXPECT_EQ(info.GetSize(), 1);
    EXPECT_EQ(info.GetLastWriteTime(), 1234567890);
    EXPECT_TRUE(info.GetFileName() == File("big.bin"));

    // A missing file gives zero size and time but still records the name asked for.
    FileSystem().GetFileInfo(info, File("missing.bin"));
    EXPECT_EQ(info.GetSize(), 0);
    EXPECT_EQ(info.GetLastWriteTime(), 0);
    EXPECT_TRUE(info.GetFileName() == File("missing.bin"));

    // A time set is the time read back, letter case aside as everywhere.
    EXPECT_TRUE(FileSystem().SetLastWriteTime(File("SMALL.bin"), 1000000007));
    EXPECT_EQ(FileSystem().GetFileInfo(info, File("small.bin")).GetLastWriteTime(), 1000000007);
    EXPECT_FALSE(FileSystem().SetLastWriteTime(File("missing.bin"), 1000000007));
}

// Names the system cannot hold are left out with a warning instead of
// ending the program.
TEST_F(FileSystemTest, ListingSkipsInvalidNames)
{
    // The warning quotes the full path in backslash form, built from the root's CDirName text.
    const Base::CString strBad = static_cast<const Base::CString&>(m_root) + "x.y.kvshlmsave";
    Write("x.y.kvshlmsave", "bad");
    Write("good.kvshlmsave", "good");
    Write("name.", "bad");
    Write("per%cent.kvshlmsave", "bad");

    std::vector<Base::CFileSystemFile> vecFiles;
    // Two dots, a trailing dot and a '%' each make a name invalid; such files are neither counted
    // nor appended.
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, m_root, "*.*", ""), 1);
    EXPECT_EQ(FileNamesOf(vecFiles), (std::set<std::string>{"good.kvshlmsave"}));
    EXPECT_TRUE(m_logFile.Contains("[Warning] \"" + strBad + "\" is an invalid file name"));
    EXPECT_TRUE(m_logFile.Contains("name.\" is an invalid file name"));
    EXPECT_TRUE(m_logFile.Contains("per%cent.kvshlmsave\" is an invalid file name"));

    // A dot in the folder gives a name without one no extension.
    MakeFolder(m_strRoot + "v1.0");
    Write("v1.0/readme", "r");
    Write("v1.0/notes.txt", "n");
    vecFiles.clear();
    EXPECT_EQ(FileSystem().ListFiles(vecFiles, Dir("v1.0"), "*.*", ""), 2);
    EXPECT_EQ(FileNamesOf(vecFiles), (std::set<std::string>{"notes.txt", "readme"}));
    // A dot in the folder's name makes no file below it invalid, so no warning mentions "readme".
    EXPECT_FALSE(m_logFile.Contains("readme"));

    // Sub-folders: one the folder rules refuse, and one that only its
    // leading dot would make invalid on its own.
    MakeFolder(m_strRoot + "v1.0/100%");
    MakeFolder(m_strRoot + "v1.0/.cache");
    std::vector<Base::CFileSystemDir> vecDirs;
    // "100%" is refused with a dir-name warning. ".cache" is accepted here, although a leading-dot
    // first component fails on its own in DirNameTest.
    EXPECT_EQ(FileSystem().ListDirectories(vecDirs, Dir("v1.0")), 1);
    ASSERT_EQ(vecDirs.size(), 1u);
    EXPECT_EQ(vecDirs[0].GetDirName(), Dir("v1.0/.cache"));
    EXPECT_TRUE(m_logFile.Contains("100%\\\" is an invalid dir name"));
}

TEST_F(FileSystemTest, ListDirectoriesAppendsSubFoldersOnly)
{
    MakeFolder(m_strRoot + "top");
    MakeFolder(m_strRoot + "top/one");
    MakeFolder(m_strRoot + "top/two");
    MakeFolder(m_strRoot + "top/two/deeper");
    Write("top/file.txt", "f");
    ASSERT_EQ(::symlink((m_strRoot + "top/one").c_str(), (m_strRoot + "top/link").c_str()), 0);

    // The vector starts with one default entry, to show that results are appended after it.
    // Neither the file, the link to a folder nor the deeper level is listed.
    std::vector<Base::CFileSystemDir> vecDirs(1);
    EXPECT_EQ(FileSystem().ListDirectories(vecDirs, Dir("top")), 2);
    ASSERT_EQ(vecDirs.size(), 3u);
    EXPECT_EQ(vecDirs[1].GetDirName(), Dir("top/one"));
    EXPECT_EQ(vecDirs[2].GetDirName(), Dir("top/two"));
    // Folders are listed with size 0.
    EXPECT_EQ(vecDirs[1].GetSize(), 0);

    // A missing folder adds nothing and gives 0.
    EXPECT_EQ(FileSystem().ListDirectories(vecDirs, Dir("nowhere")), 0);
    EXPECT_EQ(vecDirs.size(), 3u);
}

TEST_F(FileSystemTest, DeleteDirectoryTreeRemovesEverythingBelowAndTheRoot)
{
    MakeFolder(m_strRoot + "outside");
    Write("outside/keep.txt", "keep");
    MakeFolder(m_strRoot + "tree");
    MakeFolder(m_strRoot + "tree/l1");
    MakeFolder(m_strRoot + "tree/l1/l2");
    MakeFolder(m_strRoot + "tree/empty");
    Write("tree/a.txt", "a");
    Write("tree/l1/b.dat", "b");
    Write("tree/l1/l2/c", "c");
    // A link to a folder elsewhere goes, what it points at stays.
    ASSERT_EQ(::symlink((m_strRoot + "outside").c_str(), (m_strRoot + "tree/l1/link").c_str()), 0);

    // The root goes too. The link inside is removed without following it, so the folder it points
    // at keeps its file.
    FileSystem().DeleteDirectoryTree(Dir("tree"));
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "tree"));
    EXPECT_EQ(::Test::ReadWholeFile(m_strRoot + "outside/keep.txt"), "keep");
    EXPECT_EQ(WorkingFolder(), m_strRoot);
}

TEST_F(FileSystemTest, RemovingFilesAndFolders)
{
    Write("gone.txt", "x");
    MakeFolder(m_strRoot + "folder");
    MakeFolder(m_strRoot + "full");
    Write("full/inside.txt", "x");

    FileSystem().RemoveFile(File("gone.txt"));
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "gone.txt"));
    // Removing a file that is already gone is done again; the test only needs it not to end the
    // program.
    FileSystem().RemoveFile(File("gone.txt"));
    // A folder is not a file, even an empty one.
    FileSystem().RemoveFile(File("folder"));
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "folder"));

    // Nonzero means failure: a folder that still holds a file stays, and RemoveDirectory does not
    // empty it.
    EXPECT_NE(FileSystem().RemoveDirectory(Dir("full")), 0);
    EXPECT_TRUE(IsFolderOnDisk(m_strRoot + "full"));
    EXPECT_EQ(FileSystem().RemoveDirectory(Dir("folder")), 0);
    EXPECT_FALSE(ExistsOnDisk(m_strRoot + "folder"));
    // A second removal of the same folder fails, since it is gone.
    EXPECT_NE(FileSystem().RemoveDirectory(Dir("folder")), 0);
}

TEST_F(FileSystemTest, CopyFileCreatesTheFolderAndCopiesEveryByte)
{
    std::string content;
    // 200000 bytes of varying values, zero bytes among them, so any dropped or altered byte shows
    // in the comparison.
    for (int i = 0; i < 200000; ++i)
        content.push_back(static_cast<char>(i * 7 + i / 256));
    Write("source.bin", content);

    // The destination's folders "out/deep" do not exist yet; CopyFile makes them.
    FileSystem().CopyFile(File("source.bin"), File("out/deep/copy.bin"));
    EXPECT_EQ(::Test::ReadWholeFile(m_strRoot + "out/deep/copy.bin"), content);
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    // An existing destination is replaced, not merged.
    Write("short.txt", "abc");
    // The shorter source leaves exactly "abc", with nothing of the older content behind it.
    FileSystem().CopyFile(File("short.txt"), File("out/deep/copy.bin"));
    EXPECT_EQ(::Test::ReadWholeFile(m_strRoot + "out/deep/copy.bin"), "abc");

    Write("empty.txt", "");
    FileSystem().CopyFile(File("empty.txt"), File("empty-copy.txt"));
    EXPECT_TRUE(ExistsOnDisk(m_strRoot + "empty-copy.txt"));
    EXPECT_EQ(::Test::ReadWholeFile(m_strRoot + "empty-copy.txt"), "");

    // A copy onto itself keeps the file.
    FileSystem().CopyFile(File("source.bin"), File("source.bin"));
    // A name differing only in letter case reaches the same file, and copying onto it must not
    // empty it.
    FileSystem().CopyFile(File("source.bin"), Base::CFileName("SOURCE.BIN"));
    EXPECT_EQ(::Test::ReadWholeFile(m_strRoot + "source.bin"), content);
}

// Outside the fixture: the death test's child runs the test again, and only
// the log folder is shared with it.
TEST(FileSystemDeathTest, CopyFileOfAMissingSourceEndsTheProgram)
{
    ::Test::CLogFile logFile;
    // The log file's folder, ending in '/', lies outside the fixture's temporary folder and so
    // stays valid in the death child.
    const std::string strFolder = logFile.GetPath().substr(0, logFile.GetPath().rfind('/') + 1);
    const Base::CFileName source(Base::CString(strFolder + "missing.bin"));
    const Base::CFileName destination(Base::CString(strFolder + "copy.bin"));
    // A missing source is fatal, after its message has been written to the log.
    EXPECT_DEATH(Base::CFileSystem::GetInstance().CopyFile(source, destination), "");
    EXPECT_TRUE(logFile.Contains("Cannot open file " + source.GetFullFileName() + " for read."));
}

TEST_F(FileSystemTest, CurrentFolderChangesAndComesBack)
{
    MakeFolder(m_strRoot + "inner");
    MakeFolder(m_strRoot + "inner/deeper");
    // A failed change leaves the working folder where it was.
    EXPECT_FALSE(FileSystem().SetCurrentDirectory(Base::CDirName("missing")));
    EXPECT_EQ(WorkingFolder(), m_strRoot);

    ASSERT_TRUE(FileSystem().SetCurrentDirectory(Base::CDirName("inner")));
    EXPECT_EQ(WorkingFolder(), m_strRoot + "inner/");
    // Relative folders now start from there, and the process stays there.
    EXPECT_TRUE(FileSystem().IsDirectory(Base::CDirName("deeper")));
    EXPECT_EQ(WorkingFolder(), m_strRoot + "inner/");

    const std::string strStart = WorkingFolder();
    // Restoring goes back to the folder the process had before SetUp, not to the last one set, so
    // the working folder is no longer "inner".
    FileSystem().RestoreCurrentDirectory();
    EXPECT_NE(WorkingFolder(), strStart);
    // The root is made current again before TearDown restores once more.
    ASSERT_TRUE(FileSystem().SetCurrentDirectory(m_root));
}

TEST_F(FileSystemTest, DriveSpace)
{
    // The index maps to a drive letter, as 3 gives 'C' and 5 gives 'E'. The state is 1 when free
    // space is nonzero and 2 otherwise.
    const Base::CFileSystemDrive system = FileSystem().GetDriveInfo(3);
    EXPECT_EQ(system.GetLetter(), 'C');
    EXPECT_GT(system.GetTotalSpace(), 0u);
    EXPECT_LE(system.GetFreeSpace(), system.GetTotalSpace());
    EXPECT_EQ(system.GetState(), system.GetFreeSpace() != 0 ? 1 : 2);

    // A drive that is absent reports zero total and free space and state 2.
    const Base::CFileSystemDrive missing = FileSystem().GetDriveInfo(5);
    EXPECT_EQ(missing.GetLetter(), 'E');
    EXPECT_EQ(missing.GetTotalSpace(), 0u);
    EXPECT_EQ(missing.GetFreeSpace(), 0u);
    EXPECT_EQ(missing.GetState(), 2);
    EXPECT_TRUE(system != missing);
    // Two lookups of the same drive compare equal.
    EXPECT_FALSE(system != FileSystem().GetDriveInfo(3));
}

TEST(FileSystemEntryTest, TypeIdentity)
{
    const Base::CFileSystemFile file(Base::CFileName("a.txt"), 1, 2);
    const Base::CFileSystemDir dir(Base::CDirName("a"), 0);
    const Base::CFileSystemElement& element = file;
    // IsTypeOf follows inheritance: both a file and a folder report the element type, but a file
    // is not a folder.
    EXPECT_TRUE(file.IsTypeOf(Base::CFileSystemElement::GetStaticType()));
    EXPECT_TRUE(dir.IsTypeOf(Base::CFileSystemElement::GetStaticType()));
    EXPECT_FALSE(file.IsTypeOf(Base::CFileSystemDir::GetStaticType()));
    // DynamicCast returns the same object when the type matches and nullptr otherwise.
    EXPECT_EQ(Base::DynamicCast<Base::CFileSystemFile>(&element), &file);
    EXPECT_EQ(Base::DynamicCast<Base::CFileSystemDir>(&element), nullptr);
    EXPECT_FALSE(Base::CFileSystemDrive().IsTypeOf(Base::CFileSystemElement::GetStaticType()));
    // Neither the drive nor the service reports the types checked here: the drive is no element,
    // and the service does not report IUncopyable.
    EXPECT_FALSE(Base::CFileSystem::GetInstance().IsTypeOf(Base::IUncopyable::GetStaticType()));
}
