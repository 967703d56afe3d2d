/*
 * Checks the profile manager through a subclass whose two creation hooks return fake profiles that
 * log each call as "name: call" into a log held by the fixture, so calls and destruction stay
 * visible after the manager is gone. The fixture writes files in a temporary folder and sets their
 * modification times with utime, since the manager's ordering and its choice of newest save are
 * expected to follow write times. Tests cover loading from a folder, missing folders and null
 * hooks, creating, selecting and saving, finding the newest save, deleting, and the game making
 * the manager at init and deleting it at stop.
 */
#include "game/Profile.h"
#include "game/ProfileManager.h"

#include "base/FileSystem.h"

#include "game/GameTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // Records the calls a profile receives, into a log that outlives it.
    struct SProfileLog
    {
        // Each entry is the profile name, a colon and the call, such as "a: Save", in the order
        // the calls arrived.
        std::vector<std::string> m_vecCalls;
        // Raised by each fake profile's destructor; tests compare it to see when the manager
        // deletes its profiles.
        int m_iDestroyed = 0;
    };

    // Answers the profile interface with fixed data: the save calls only log and return a default
    // CRC, so a profile never writes a file itself.
    class CFakeProfile : public Game::IProfile
    {
    public:
        // The log is held by reference, so it must outlive the profile; the fixture's member does.
        CFakeProfile(SProfileLog& _log, const Base::CFileName& _fileName, const Base::CString& _strName)
            : m_Log(_log), m_FileName(_fileName), m_strName(_strName)
        {
        }
        ~CFakeProfile() override { ++m_Log.m_iDestroyed; }

        const Base::CString& GetName() const override { return m_strName; }
        const Base::CFileName& GetFileName() const override { return m_FileName; }
        Base::CCRC32 Save() override
        {
            Record("Save");
            return Base::CCRC32();
        }
        Base::CCRC32 SaveAs(const Base::CFileName& _fileName) override
        {
            // Logs the full path so a test can check which file a new profile was saved to.
            Record("SaveAs " + _fileName.GetFullFileName());
            return Base::CCRC32();
        }
        void Store() override { Record("Store"); }
        void Apply() override { Record("Apply"); }

    private:
        void Record(const std::string& _strCall) { m_Log.m_vecCalls.push_back(static_cast<const std::string&>(m_strName) + ": " + _strCall); }

        SProfileLog& m_Log;
        Base::CFileName m_FileName;
        Base::CString m_strName;
    };

    // Profiles loaded from a file are named after the file's own name.
    class CTestProfileManager : public Game::CProfileManager
    {
    public:
        // Like the profiles, the manager keeps only a reference to the log.
        explicit CTestProfileManager(SProfileLog& _log) : m_Log(_log) {}

        // When set, both hooks return null, which lets a test check that the manager adds nothing
        // for a failed creation or load.
        bool m_bHooksGiveNull = false;
        // Full path of every file the manager asked to load, recorded even when the hook then
        // returns null.
        std::vector<std::string> m_vecLoaded;

    protected:
        // The tests' destruction counts show the manager takes ownership of the returned profile
        // and deletes it.
        Game::IProfile* NewProfile(const Base::CFileName& _fileName, const Base::CString& _strProfileName) override
        {
            if (m_bHooksGiveNull)
                return nullptr;
            return new CFakeProfile(m_Log, _fileName, _strProfileName);
        }
        Game::IProfile* LoadProfile(const Base::CFileName& _fileName) override
        {
            m_vecLoaded.push_back(_fileName.GetFullFileName());
            if (m_bHooksGiveNull)
                return nullptr;
            // The profile is named after the file name as GetFileName gives it, which the first
            // test compares with the listed names.
            return new CFakeProfile(m_Log, _fileName, _fileName.GetFileName());
        }

    private:
        SProfileLog& m_Log;
    };

    class ProfileManagerTest : public ::testing::Test
    {
    protected:
        Base::CFileName File(const std::string& _strName) const
        {
            return Base::CFileName(Base::CString(m_tempDir.File(_strName)));
        }
        // Writes a one-character file; a time of zero keeps the time the system gave it, any other
        // value becomes both access and modification time.
        void Write(const std::string& _strName, long _time = 0) const
        {
            ::Test::WriteWholeFile(m_tempDir.File(_strName), "x");
            if (_time != 0)
                SetTime(_strName, _time);
        }
        void SetTime(const std::string& _strName, long _time) const
        {
            utimbuf times{_time, _time};
            // A failing assertion here ends only this helper, not the calling test.
            ASSERT_EQ(::utime(m_tempDir.File(_strName).c_str(), &times), 0);
        }
        // Lists profile names in the manager's index order, which is how the tests check sorting.
        static std::vector<std::string> Names(const Game::CProfileManager& _manager)
        {
            std::vector<std::string> vecNames;
            for (std::uint32_t i = 0; i < _manager.GetProfileCount(); ++i)
                vecNames.push_back(_manager.GetSave(i)->GetName());
            return vecNames;
        }

        ::Test::CTempDir m_tempDir;
        SProfileLog m_Log;
    };
}

TEST_F(ProfileManagerTest, LoadProfilesOrdersNewestFirstKeepingTheListingOrderOfEqualTimes)
{
    Write("a.sav");
    Write("b.sav");
    Write("c.sav");
    Write("other.txt", 50);
    // A folder matching the pattern; the listing count of three below shows it is not taken as a
    // save.
    ASSERT_EQ(::mkdir(m_tempDir.File("dir.sav").c_str(), 0777), 0);
    const Base::CDirName dirName(m_tempDir.GetPath());

    // The system lists in its own order: give the times by that order.
    std::vector<Base::CFileSystemFile> vecListed;
    ASSERT_EQ(Base::CFileSystem::GetInstance().ListFiles(vecListed, dirName, "*.sav", ""), 3);
    std::vector<std::string> vecOrder;
    for (const Base::CFileSystemFile& file : vecListed)
        vecOrder.push_back(file.GetFileName().GetFileName());
    // With times 5, 9, 9 by listing order, newest first with ties in listing order gives the
    // second, third, then first listed file.
    SetTime(vecOrder[0], 5);
    SetTime(vecOrder[1], 9);
    SetTime(vecOrder[2], 9);

    CTestProfileManager manager(m_Log);
    manager.LoadProfiles(dirName, Base::CExtension("sav"));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{vecOrder[1], vecOrder[2], vecOrder[0]}));
    EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
    // The first file loaded is already the newest, so the order is settled before the load hook
    // runs.
    EXPECT_EQ(manager.m_vecLoaded[0], std::string(File(vecOrder[1]).GetFullFileName()));

    // Earlier profiles stay in front; the files are listed again.
    manager.LoadProfiles(dirName, Base::CExtension("sav"));
    // A second load appends three more, so indices 3 to 5 repeat the first order and index 6 is
    // past the end, where GetSave gives null.
    EXPECT_EQ(manager.GetProfileCount(), 6u);
    EXPECT_EQ(manager.GetSave(3)->GetName(), vecOrder[1]);
    EXPECT_EQ(manager.GetSave(6), nullptr);
}

TEST_F(ProfileManagerTest, MissingFolderAndNullHooksAddNothing)
{
    CTestProfileManager manager(m_Log);
    // A folder that does not exist lists nothing, so the load hook is never called.
    manager.LoadProfiles(Base::CDirName(m_tempDir.File("missing/")), Base::CExtension("sav"));
    EXPECT_EQ(manager.GetProfileCount(), 0u);
    EXPECT_TRUE(manager.m_vecLoaded.empty());
    EXPECT_EQ(manager.GetNewestSave(), nullptr);
    // With no current profile, saving calls nothing on any profile.
    manager.SaveCurrentSave();
    EXPECT_TRUE(m_Log.m_vecCalls.empty());

    Write("a.sav");
    manager.m_bHooksGiveNull = true;
    // The hook is called for a.sav but returns null, and nothing is kept.
    manager.LoadProfiles(Base::CDirName(m_tempDir.GetPath()), Base::CExtension("sav"));
    EXPECT_EQ(manager.m_vecLoaded.size(), 1u);
    EXPECT_EQ(manager.GetProfileCount(), 0u);
    // A null from the creation hook makes CreateProfile return null and selects nothing.
    EXPECT_EQ(manager.CreateProfile(File("n.sav"), "n"), nullptr);
    EXPECT_EQ(manager.GetProfileCount(), 0u);
    EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
}

TEST_F(ProfileManagerTest, CreateSelectSaveAndFindProfiles)
{
    CTestProfileManager manager(m_Log);
    Game::IProfile* pAnna = manager.CreateProfile(File("anna.sav"), "Anna");
    ASSERT_NE(pAnna, nullptr);
    EXPECT_EQ(manager.GetCurrentProfile(), pAnna);
    // Creating a profile selects it and saves it once with SaveAs to the given file, with no Apply
    // or Store before.
    EXPECT_EQ(m_Log.m_vecCalls, (std::vector<std::string>{"Anna: SaveAs " + File("anna.sav").GetFullFileName()}));
    EXPECT_TRUE(manager.DoesProfileExist("Anna"));
    EXPECT_FALSE(manager.DoesProfileExist("anna"));
    // With one profile and no file it is still returned, whereas several profiles without files
    // give null in the next test.
    EXPECT_EQ(manager.GetNewestSave(), pAnna) << "the only profile, whose file was never written";

    Game::IProfile* pBert = manager.CreateProfile(File("bert.sav"), "Bert");
    m_Log.m_vecCalls.clear();
    // Selecting by name ignores case, unlike DoesProfileExist above, and selecting calls nothing
    // on either profile.
    manager.SetAsCurrentSave(Base::CString("bert"));
    EXPECT_EQ(manager.GetCurrentProfile(), pBert);
    EXPECT_TRUE(m_Log.m_vecCalls.empty());
    manager.SetAsCurrentSave(Base::CString("Anna"));
    EXPECT_EQ(manager.GetCurrentProfile(), pAnna);
    // Passing null leaves the current profile as it was.
    manager.SetAsCurrentSave(static_cast<Game::IProfile*>(nullptr));
    EXPECT_EQ(manager.GetCurrentProfile(), pAnna);
    manager.SaveCurrentSave();
    // Saving the current profile runs Apply, then Store, then Save, in that order.
    EXPECT_EQ(m_Log.m_vecCalls, (std::vector<std::string>{"Anna: Apply", "Anna: Store", "Anna: Save"}));
}

TEST_F(ProfileManagerTest, NewestSaveComparesWriteTimes)
{
    CTestProfileManager manager(m_Log);
    manager.CreateProfile(File("a.sav"), "a");
    Game::IProfile* pB = manager.CreateProfile(File("b.sav"), "b");
    manager.CreateProfile(File("c.sav"), "c");
    manager.CreateProfile(File("missing.sav"), "missing");
    // None of the four files exists yet, so no write time can be read.
    EXPECT_EQ(manager.GetNewestSave(), nullptr) << "no file could be examined";
    Write("a.sav", 5);
    Write("b.sav", 9);
    Write("c.sav", 9);
    // missing.sav still has no file and is skipped; b and c tie at 9 and the one created first
    // wins.
    EXPECT_EQ(manager.GetNewestSave(), pB) << "the first of equal times";
}

TEST_F(ProfileManagerTest, DeleteSaveRemovesFileAndKeepsTheProfileAliveTillTheEnd)
{
    {
        CTestProfileManager manager(m_Log);
        manager.CreateProfile(File("a.sav"), "a");
        Game::IProfile* pB = manager.CreateProfile(File("b.sav"), "b");
        Write("a.sav");
        Write("b.sav");

        // Index 2 is past the two profiles, so nothing is deleted.
        manager.DeleteSave(2);
        EXPECT_EQ(manager.GetProfileCount(), 2u);

        // Index 1 is the profile created last and so current: its file is removed and it leaves
        // the list, yet it stays current and is not destroyed.
        manager.DeleteSave(1);
        EXPECT_EQ(manager.GetProfileCount(), 1u);
        EXPECT_EQ(manager.GetCurrentProfile(), pB);
        EXPECT_EQ(pB->GetName(), "b") << "still a valid profile";
        EXPECT_FALSE(Base::CFileSystem::GetInstance().DoesFileExist(File("b.sav")));
        EXPECT_TRUE(Base::CFileSystem::GetInstance().DoesFileExist(File("a.sav")));
        EXPECT_EQ(m_Log.m_iDestroyed, 0);
    }
    // Destroying the manager deletes both profiles, the removed one included.
    EXPECT_EQ(m_Log.m_iDestroyed, 2);
}

namespace
{
    // A game whose manager makes the fake profiles.
    class CGameWithProfiles : public ::Test::CGameApp
    {
    public:
        explicit CGameWithProfiles(SProfileLog& _log) : m_Log(_log) {}
        // The game calls this to make its manager; here it makes the fake manager sharing the
        // fixture's log.
        Game::CProfileManager* CreateProfileManager() override { return new CTestProfileManager(m_Log); }

    private:
        SProfileLog& m_Log;
    };
}

TEST_F(ProfileManagerTest, TheGameMakesItsManagerAtInitAndDeletesItAtStop)
{
    ::Test::CFakeClock clock;
    CGameWithProfiles game(m_Log);
    ASSERT_TRUE(game.InitWith(""));
    Game::CProfileManager* pManager = game.GetProfileManager();
    ASSERT_NE(pManager, nullptr);
    // The manager is expected to report the uncopyable type in the engine's type system.
    EXPECT_TRUE(pManager->IsTypeOf(Base::IUncopyable::GetStaticType()));
    pManager->CreateProfile(File("a.sav"), "a");
    // Stopping the game deletes the manager, which deletes the one profile it made.
    game.Stop();
    EXPECT_EQ(game.GetProfileManager(), nullptr);
    EXPECT_EQ(m_Log.m_iDestroyed, 1);
}
