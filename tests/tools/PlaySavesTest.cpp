// The real program's saves: a disk that refuses them, and damaged saves met
// without data checks.
#include "engine/support/HollowmereProcess.h"
#include "support/ChildRun.h"
#include "support/FolderWatch.h"
#include "support/MountNamespace.h"
#include "support/TempDir.h"
#include "tools/support/VirtualDisplay.h"
#include "veve/levels/SaveData.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    std::string CodedName(const std::string& _strProfile)
    {
        return Orx::CSaveManager::EncodeProfileName(_strProfile.c_str()).c_str();
    }

    // A sound save of the profile holding one level record.
    std::string SaveOf(const std::string& _strProfile)
    {
        const std::string strRecord = ::Test::Chunk(1234, ::Test::RecordData(4321, 7, 5, 3, 2, 0, 0, 0));
        return ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3,
                                      ::Test::SaveTree(_strProfile, 60, {strRecord}, {}, ::Test::OptionsData(0.5f, 0.25f, 0),
                                                       ::Test::StatsData(70, 9, 1000)));
    }

    // What the first main menu tells of the profile's damaged save, kept as
    // that file.
    std::string KeptNotice(const std::string& _strProfile, const std::string& _strKept, bool _bCarriedOn)
    {
        return "Your saved game \"" + _strProfile + "\"" +
               (_bCarriedOn ? " is damaged. It was kept as " + _strKept + ", and what could be read of it was carried on.\n"
                            : " could not be read. It was kept as " + _strKept + " and a new game was started.\n");
    }

    std::string DamageOf(const std::string& _strBytes)
    {
        return Orx::CKvsSaveLoader::CheckFile(Base::CBuffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size())))
            .c_str();
    }

    // A file of that name that takes every byte left on its file system.
    ::testing::AssertionResult FillsTheDisk(const std::string& _strPath)
    {
        const int iFill = ::open(_strPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (iFill < 0)
            return ::testing::AssertionFailure() << _strPath << ": " << std::strerror(errno);
        const std::string strBlock(4096, 'f');
        std::size_t uSize = strBlock.size();
        while (uSize > 0)
        {
            if (::write(iFill, strBlock.data(), uSize) < 0)
                uSize = errno == ENOSPC ? uSize / 2 : 0;
        }
        ::close(iFill);
        return ::testing::AssertionSuccess();
    }

    // The game on the generated data with its user folder under _strDataHome,
    // without data checks when asked; headless, or in a window on the
    // display, in a process group of its own that goes whole with the
    // object.
    struct CGame
    {
        // An earlier start's log goes first: its menu is not this one's.
        // With _bOrdinaryUser, without a superuser's power over file
        // permissions.
        CGame(const std::string& _strDataHome, bool _bUnsafe, const ::Test::CVirtualDisplay* _pDisplay = nullptr,
              bool _bOrdinaryUser = false)
            : m_strLog(RemovedLog(_strDataHome)),
              m_Program(_strDataHome, Arguments(_bUnsafe, _pDisplay), Environment(_strDataHome, _pDisplay),
                        _pDisplay != nullptr, _bOrdinaryUser)
        {
        }
        static std::vector<std::string> Environment(const std::string& _strDataHome,
                                                    const ::Test::CVirtualDisplay* _pDisplay)
        {
            std::vector<std::string> environment = _pDisplay ? _pDisplay->Environment() : std::vector<std::string>();
            environment.push_back("XDG_DATA_HOME=" + _strDataHome);
            return environment;
        }
        static std::string RemovedLog(const std::string& _strDataHome)
        {
            const std::string strLog = ::Test::UserFolderUnder(_strDataHome) + "event.log";
            fs::remove(strLog);
            return strLog;
        }
        static std::vector<std::string> Arguments(bool _bUnsafe, const ::Test::CVirtualDisplay* _pDisplay)
        {
            std::vector<std::string> args = {"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data"};
            if (_bUnsafe)
                args.push_back("-unsafe");
            if (_pDisplay)
                args.push_back("-windowed");
            return args;
        }

        // Until the first main menu is up and standard error holds every
        // text; false, with what was seen, otherwise.
        ::testing::AssertionResult ReachesTheMenu(const std::vector<std::string>& _told = {})
        {
            const auto reached = [&]() {
                const std::string strError = m_Program.GetErrorOutput();
                return ::Test::ReadWholeFile(m_strLog).find("[Information] Entering MainMenu") != std::string::npos &&
                       std::all_of(_told.begin(), _told.end(),
                                   [&](const std::string& _strText) { return strError.find(_strText) != std::string::npos; });
            };
            if (!m_Program.WaitFor(reached, std::chrono::seconds(60)) || m_Program.HasEnded())
                return ::testing::AssertionFailure() << "no main menu:\n" << m_Program.Describe();
            return ::testing::AssertionSuccess();
        }
        // Ends the game with the termination signal, as a person closing it
        // does: a quit that saves, with status 255.
        ::testing::AssertionResult Quits() { return ::Test::QuitsOnTermination(m_Program); }
        std::string Errors() const { return m_Program.GetErrorOutput(); }
        std::string Describe() const { return m_Program.Describe(); }

        std::string m_strLog;
        ::Test::CHollowmereProcess m_Program;
    };

    // Saves refused by a read-only folder: with a save there, the quit's;
    // without one, the new game's at the first main menu and the quit's
    // again; with a damaged one, of which no copy can be kept, the new
    // game's too, never written over it. The player is told once, on the
    // terminal (headless, the box returns at once) and in the log, with the
    // file as it lies on disk and the reason; a damaged save is told as
    // well. The old save stays byte for byte.
    TEST(PlaySavesTest, ASaveToAReadOnlyFolderIsToldOnceAndTheOldSaveStays)
    {
        enum class Old
        {
            Sound,
            None,
            Damaged,
        };
        for (const Old eOld : {Old::Sound, Old::None, Old::Damaged})
        {
            SCOPED_TRACE(eOld == Old::Sound ? "a save there" : eOld == Old::None ? "no save yet" : "a damaged save");
            ::Test::CTempDir dataHome;
            const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
            const std::string strSave = strSaves + CodedName("Player") + ".kvshlmsave";
            const std::string strOld =
                eOld == Old::Damaged ? SaveOf("Player").substr(0, SaveOf("Player").size() / 2) : SaveOf("Player");
            if (eOld != Old::None)
                ::Test::WriteWholeFile(strSave, strOld);
            std::string strFolder = strSaves;
            strFolder.pop_back();
            const ::Test::CMountNamespace mount({{::Test::CMountNamespace::SMount::Kind::ReadOnly, strFolder, "", 0}});
            if (!mount.GetRefusal().empty())
                GTEST_SKIP() << "needs a read-only mount in a mount namespace of its own, which this machine refuses ("
                             << mount.GetRefusal() << "); the unit tests of the refused saves stand in";

            const std::string strSeenHome = mount.Seen(dataHome.GetPath());
            const std::string strNotice =
                "Your progress could not be saved: " + mount.Seen(strSave) + ": " +
                (eOld == Old::Damaged ? "it holds a damaged save of which no copy could be kept" : "Read-only file system");
            const std::string strDamagedNotice =
                "Your saved game \"Player\" could not be read, and no copy of it could be kept: Read-only file system. "
                "It was left as it is at " +
                mount.Seen(strSave) + " and a new game was started.";
            CGame game(strSeenHome, false);
            ASSERT_TRUE(game.ReachesTheMenu());
            ASSERT_TRUE(game.Quits());
            EXPECT_EQ(game.Errors(), strNotice + "\n" + (eOld == Old::Damaged ? strDamagedNotice + "\n" : ""))
                << game.Describe();
            const std::string strLog = ::Test::ReadWholeFile(game.m_strLog);
            EXPECT_EQ(::Test::CountOf(strLog, "[Warning] " + strNotice), 1u) << strLog;
            // Each failure keeps its report line: the creation's save and
            // the quit's, but for the sound save the quit's only.
            if (eOld == Old::Damaged)
            {
                EXPECT_EQ(::Test::CountOf(strLog, "Cannot write file " + mount.Seen(strSave) +
                                                      ": it holds a damaged save of which no copy could be kept"),
                          2u)
                    << strLog;
            }
            else
            {
                EXPECT_EQ(::Test::CountOf(strLog, "Read-only file system"), eOld == Old::Sound ? 2u : 3u) << strLog;
            }
            if (eOld != Old::None)
            {
                EXPECT_EQ(::Test::ReadWholeFile(strSave), strOld);
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), eOld == Old::None ? 0 : 1);
        }
    }

    // The player's save as a restore or a removable disk may leave it: a
    // file without read permission (the game runs as an ordinary user), or
    // a link whose target is missing. Each is left as it is through a start
    // and a quit, the link itself too: the player is told once, naming the
    // file, where the link points and the system's reason, and the new game
    // of the session is not written over it. A link whose target is there
    // is followed: the quit writes the target and keeps the link.
    TEST(PlaySavesTest, ASaveThatCannotBeOpenedIsLeftAsItIsAndALinkToOneIsFollowed)
    {
        enum class Kind
        {
            NoPermission,
            MissingTarget,
            Target,
        };
        for (const Kind eKind : {Kind::NoPermission, Kind::MissingTarget, Kind::Target})
        {
            SCOPED_TRACE(eKind == Kind::NoPermission    ? "no read permission"
                         : eKind == Kind::MissingTarget ? "a link whose target is missing"
                                                        : "a link to a save");
            ::Test::CTempDir dataHome;
            const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
            const std::string strSave = strSaves + CodedName("Player") + ".kvshlmsave";
            const std::string strDisk = dataHome.GetPath() + "disk";
            const std::string strTarget = strDisk + "/Player.kvshlmsave";
            if (eKind == Kind::NoPermission)
            {
                ::Test::WriteWholeFile(strSave, SaveOf("Player"));
                fs::permissions(strSave, fs::perms::none);
            }
            else
            {
                fs::create_symlink(strTarget, strSave);
            }
            if (eKind == Kind::Target)
            {
                fs::create_directory(strDisk);
                ::Test::WriteWholeFile(strTarget, SaveOf("Player"));
            }

            CGame game(dataHome.GetPath(), false, nullptr, true);
            ASSERT_TRUE(game.ReachesTheMenu());
            ASSERT_TRUE(game.Quits());
            const std::string strNotice =
                eKind == Kind::Target
                    ? ""
                    : "Your saved game \"Player\" could not be opened: " + strSave +
                          (eKind == Kind::MissingTarget ? ", a link to " + strTarget + ": No such file or directory"
                                                        : std::string(": Permission denied")) +
                          ". It was left as it is, and this session's progress will not be written over it.\n";
            EXPECT_EQ(game.Errors(), strNotice) << game.Describe();
            EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 1);
            if (eKind == Kind::NoPermission)
            {
                EXPECT_EQ(fs::status(strSave).permissions(), fs::perms::none);
                fs::permissions(strSave, fs::perms::owner_read | fs::perms::owner_write);
                EXPECT_EQ(::Test::ReadWholeFile(strSave), SaveOf("Player"));
                continue;
            }
            ASSERT_EQ(fs::symlink_status(strSave).type(), fs::file_type::symlink);
            EXPECT_EQ(fs::read_symlink(strSave), strTarget);
            if (eKind == Kind::MissingTarget)
            {
                EXPECT_FALSE(fs::exists(strDisk));
                continue;
            }
            // The quit stored this session's play time.
            const std::string strWritten = ::Test::ReadWholeFile(strTarget);
            EXPECT_EQ(DamageOf(strWritten), "");
            EXPECT_NE(strWritten, SaveOf("Player"));
            EXPECT_EQ(std::distance(fs::directory_iterator(strDisk), fs::directory_iterator()), 1);
        }
    }

    // The user folder on a file system that fills up while the game runs:
    // the quit's save is refused, told on the terminal (the log can take no
    // more), and the old save stays byte for byte.
    TEST(PlaySavesTest, ASaveToAFullDiskIsToldOnceAndTheOldSaveStays)
    {
        ::Test::CTempDir dataHome;
        const ::Test::CMountNamespace mount({{::Test::CMountNamespace::SMount::Kind::SmallFileSystem, dataHome.GetPath(), "", 1024}});
        if (!mount.GetRefusal().empty())
            GTEST_SKIP() << "needs a small file system in a mount namespace of its own, which this machine refuses ("
                         << mount.GetRefusal() << "); the unit tests of the refused saves stand in";
        const std::string strSeenHome = mount.Seen(dataHome.GetPath());
        const std::string strSaves = ::Test::MakeSavesFolderUnder(strSeenHome);
        const std::string strSave = strSaves + CodedName("Player") + ".kvshlmsave";
        ::Test::WriteWholeFile(strSave, SaveOf("Player"));

        CGame game(strSeenHome, false);
        ASSERT_TRUE(game.ReachesTheMenu());
        ASSERT_TRUE(FillsTheDisk(strSeenHome + "fill"));
        ASSERT_TRUE(game.Quits());
        EXPECT_EQ(game.Errors(), "Your progress could not be saved: " + strSave + ": No space left on device\n")
            << game.Describe();
        EXPECT_EQ(::Test::ReadWholeFile(strSave), SaveOf("Player"));
        EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 1);
    }

    // Without data checks: the player's save cut in half, a folder where its
    // kept copy's name would go, and a second profile's save with a damaged
    // chunk. The copy takes the next number, both are told once, and the
    // second profile, written back with what could be read and its time,
    // is sound at the next start, which tells nothing.
    TEST(PlaySavesTest, DamagedSavesWithoutDataChecksAreKeptUnderAFreeNameAndToldOnce)
    {
        ::Test::CTempDir dataHome;
        const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        const std::string strPlayer = strSaves + CodedName("Player");
        const std::string strSecond = strSaves + CodedName("Second");
        const std::string strCut = SaveOf("Player").substr(0, SaveOf("Player").size() / 2);
        ::Test::WriteWholeFile(strPlayer + ".kvshlmsave", strCut);
        fs::create_directory(strPlayer + ".damaged");
        const std::string strRecord = ::Test::Chunk(77, ::Test::RecordData(100, 2, 1, 0, 1, 0, 0, 0));
        std::string strOptions = ::Test::Chunk(::Test::ChunkId("OPTN"), ::Test::OptionsData(0.5f, 0.5f, 0));
        strOptions.back() ^= 0x21;
        const std::string strDamaged = ::Test::MakeHeaderFile(
            'B', "kvs", "hlmsave", 3,
            ::Test::Chunk(::Test::ChunkId("Root"), "",
                          {::Test::Chunk(::Test::ChunkId("NAME"), std::string("Second") + '\0'),
                           ::Test::Chunk(::Test::ChunkId("LVLS"), "", {strRecord}), strOptions}));
        ::Test::WriteWholeFile(strSecond + ".kvshlmsave", strDamaged);
        // The second profile is the older: the player's stays the current.
        // Whole seconds, as file times are compared.
        const fs::file_time_type secondTime = std::chrono::floor<std::chrono::seconds>(
            fs::last_write_time(strPlayer + ".kvshlmsave") - std::chrono::hours(24));
        fs::last_write_time(strSecond + ".kvshlmsave", secondTime);

        const std::vector<std::string> notices = {KeptNotice("Player", strPlayer + "1.damaged", true),
                                                  KeptNotice("Second", strSecond + ".damaged", true)};
        {
            CGame game(dataHome.GetPath(), true);
            ASSERT_TRUE(game.ReachesTheMenu(notices));
            ASSERT_TRUE(game.Quits());
            EXPECT_EQ(game.Errors(), notices[0] + notices[1]) << game.Describe();
        }
        EXPECT_EQ(::Test::ReadWholeFile(strPlayer + "1.damaged"), strCut);
        EXPECT_TRUE(fs::is_directory(strPlayer + ".damaged"));
        EXPECT_TRUE(fs::is_empty(strPlayer + ".damaged"));
        EXPECT_EQ(::Test::ReadWholeFile(strSecond + ".damaged"), strDamaged);
        const std::string strWrittenBack = ::Test::ReadWholeFile(strSecond + ".kvshlmsave");
        EXPECT_EQ(DamageOf(strWrittenBack), "");
        EXPECT_NE(strWrittenBack.find(strRecord), std::string::npos);
        EXPECT_EQ(fs::last_write_time(strSecond + ".kvshlmsave"), secondTime);
        EXPECT_EQ(DamageOf(::Test::ReadWholeFile(strPlayer + ".kvshlmsave")), "");

        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(strSaves))
            names.insert(entry.path().filename().string());
        CGame game(dataHome.GetPath(), true);
        ASSERT_TRUE(game.ReachesTheMenu());
        ASSERT_TRUE(game.Quits());
        EXPECT_EQ(game.Errors(), "") << game.Describe();
        std::set<std::string> namesAfter;
        for (const auto& entry : fs::directory_iterator(strSaves))
            namesAfter.insert(entry.path().filename().string());
        EXPECT_EQ(namesAfter, names);
    }

    // The game's window and a box over it share their title; the box,
    // shown later, lies above (the display has no window manager).
    const char* const s_szCaption = "Hollowmere - Copyright Morvandel Studio";

    // The process of the notice box that is up over the game once standard
    // error holds exactly _strTold; 0 when it did not come.
    pid_t NoticeBoxUp(const ::Test::CVirtualDisplay& _display, CGame& _game, const std::string& _strTold)
    {
        pid_t box = 0;
        _game.m_Program.WaitFor(
            [&]() {
                const std::vector<pid_t> children = _game.m_Program.GetChildren();
                box = children.size() == 1 && _game.Errors() == _strTold &&
                              _display.FindWindows(s_szCaption, true).size() >= 2
                          ? children.front()
                          : 0;
                return box != 0;
            },
            std::chrono::seconds(120));
        return box;
    }

    // Closes the box of that process as the player does; false when its
    // process did not go, or the game ended.
    ::testing::AssertionResult ClosesTheBox(const ::Test::CVirtualDisplay& _display, CGame& _game, pid_t _box)
    {
        // The box is closed once its process is gone. The window on top may
        // still be the box going, which takes no more events: the close is
        // sent again. The windows are looked at before the process: while it
        // is still the game's child, the game has not seen it end, so the
        // next box, which the game opens only after that, is not among them.
        const bool bClosed = _game.m_Program.WaitFor(
            [&]() {
                const std::vector<std::string> windows = _display.FindWindows(s_szCaption, true);
                const std::vector<pid_t> children = _game.m_Program.GetChildren();
                if (std::find(children.begin(), children.end(), _box) == children.end())
                    return true;
                if (windows.size() >= 2)
                    _display.Close(windows.back());
                return false;
            },
            std::chrono::seconds(60));
        if (!bClosed || _game.m_Program.HasEnded())
            return ::testing::AssertionFailure() << "the box was not closed:\n" << _game.Describe();
        return ::testing::AssertionSuccess();
    }

    // Two profiles' saves cut in half, the player's the newer, in both
    // modes. A start killed while the first notice is up in its box told
    // neither (the second never came), and wrote over neither file. The
    // next start, in a window, tells both, and the player closes each box
    // in turn; the start after that tells nothing. Each copy is kept once,
    // byte for byte; a new game takes the place of the player's save, the
    // other profile's goes; without data checks both go on.
    TEST(PlaySavesTest, ADamagedSavesNoticeIsToldUntilThePlayerClosesIt)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        for (const bool bUnsafe : {false, true})
        {
            SCOPED_TRACE(bUnsafe ? "-unsafe" : "with data checks");
            ::Test::CTempDir dataHome;
            const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
            std::vector<std::string> notices;
            std::vector<std::string> cut;
            for (const char* szProfile : {"Player", "Second"})
            {
                const std::string strSave = strSaves + CodedName(szProfile);
                cut.push_back(SaveOf(szProfile).substr(0, SaveOf(szProfile).size() / 2));
                ::Test::WriteWholeFile(strSave + ".kvshlmsave", cut.back());
                notices.push_back(KeptNotice(szProfile, strSave + ".damaged", bUnsafe));
            }
            const std::string strPlayer = strSaves + CodedName("Player");
            const std::string strSecond = strSaves + CodedName("Second");
            fs::last_write_time(strSecond + ".kvshlmsave",
                                fs::last_write_time(strSecond + ".kvshlmsave") - std::chrono::hours(24));
            // The box of the notices told so far, up: its process, or none
            // when it did not come.
            const auto boxUp = [&](CGame& _game, std::size_t _uTold) {
                std::string strTold;
                for (std::size_t i = 0; i < _uTold; ++i)
                    strTold += notices[i];
                return NoticeBoxUp(display, _game, strTold);
            };

            {
                CGame killed(dataHome.GetPath(), bUnsafe, &display);
                ASSERT_TRUE(boxUp(killed, 1) != 0 && !killed.m_Program.HasEnded()) << killed.Describe();
            }
            const std::string* const apSaves[] = {&strPlayer, &strSecond};
            for (std::size_t i = 0; i < cut.size(); ++i)
            {
                EXPECT_EQ(::Test::ReadWholeFile(*apSaves[i] + ".kvshlmsave"), cut[i]);
                EXPECT_EQ(::Test::ReadWholeFile(*apSaves[i] + ".damaged"), cut[i]);
            }
            {
                CGame closed(dataHome.GetPath(), bUnsafe, &display);
                for (std::size_t uTold = 1; uTold <= notices.size(); ++uTold)
                {
                    const pid_t box = boxUp(closed, uTold);
                    ASSERT_NE(box, 0) << closed.Describe();
                    ASSERT_TRUE(ClosesTheBox(display, closed, box));
                }
                // Both files let go of before the quit: a signal that comes
                // before the game has seen the last box close counts as
                // closing it, and the notice would be told again.
                const bool bSettled = closed.m_Program.WaitFor(
                    [&]() {
                        return DamageOf(::Test::ReadWholeFile(strPlayer + ".kvshlmsave")).empty() &&
                               (bUnsafe ? DamageOf(::Test::ReadWholeFile(strSecond + ".kvshlmsave")).empty()
                                        : !fs::exists(strSecond + ".kvshlmsave"));
                    },
                    std::chrono::seconds(60));
                ASSERT_TRUE(bSettled) << closed.Describe();
                ASSERT_TRUE(closed.ReachesTheMenu());
                ASSERT_TRUE(closed.Quits());
                EXPECT_EQ(closed.Errors(), notices[0] + notices[1]) << closed.Describe();
            }
            CGame next(dataHome.GetPath(), bUnsafe);
            ASSERT_TRUE(next.ReachesTheMenu());
            ASSERT_TRUE(next.Quits());
            EXPECT_EQ(next.Errors(), "") << next.Describe();

            EXPECT_EQ(::Test::ReadWholeFile(strPlayer + ".damaged"), cut[0]);
            EXPECT_EQ(::Test::ReadWholeFile(strSecond + ".damaged"), cut[1]);
            EXPECT_EQ(DamageOf(::Test::ReadWholeFile(strPlayer + ".kvshlmsave")), "");
            EXPECT_EQ(fs::exists(strSecond + ".kvshlmsave"), bUnsafe);
            if (bUnsafe)
            {
                EXPECT_EQ(DamageOf(::Test::ReadWholeFile(strSecond + ".kvshlmsave")), "");
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), bUnsafe ? 4 : 3);
        }
    }

    // The player's save cut in half, in both modes. While its notice's box
    // is up, the player copies a backup of the save over it, then closes the
    // box. The backup is neither moved nor written over, by the closed box
    // nor by the quit, whose save fails and is told naming why; the kept
    // copy holds the cut save.
    TEST(PlaySavesTest, ABackupPutBackWhileTheNoticeIsUpIsNotWrittenOver)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        for (const bool bUnsafe : {false, true})
        {
            SCOPED_TRACE(bUnsafe ? "-unsafe" : "with data checks");
            ::Test::CTempDir dataHome;
            const std::string strPlayer = ::Test::MakeSavesFolderUnder(dataHome.GetPath()) + CodedName("Player");
            const std::string strSave = strPlayer + ".kvshlmsave";
            const std::string strBackup = SaveOf("Player");
            const std::string strCut = strBackup.substr(0, strBackup.size() / 2);
            ::Test::WriteWholeFile(strSave, strCut);
            const std::string strNotice = KeptNotice("Player", strPlayer + ".damaged", bUnsafe);

            CGame game(dataHome.GetPath(), bUnsafe, &display);
            const pid_t box = NoticeBoxUp(display, game, strNotice);
            ASSERT_NE(box, 0) << game.Describe();
            ::Test::WriteWholeFile(strSave, strBackup);
            ASSERT_TRUE(ClosesTheBox(display, game, box));
            // The game has seen the box close once it has let go of the
            // file, or has left it: a quit before then would leave it as a
            // box that was never closed does.
            const bool bSettled = game.m_Program.WaitFor(
                [&]() {
                    return ::Test::ReadWholeFile(game.m_strLog).find(strSave + " changed after it was read") !=
                               std::string::npos ||
                           ::Test::ReadWholeFile(strSave) != strBackup;
                },
                std::chrono::seconds(60));
            ASSERT_TRUE(bSettled) << game.Describe();
            ASSERT_TRUE(game.Quits());
            EXPECT_EQ(game.Errors(),
                      strNotice + "Your progress could not be saved: " + strSave + ": it changed after it was read\n")
                << game.Describe();
            EXPECT_EQ(::Test::ReadWholeFile(strSave), strBackup);
            EXPECT_EQ(::Test::ReadWholeFile(strPlayer + ".damaged"), strCut);
            EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(strSave).parent_path()), fs::directory_iterator()), 2);
        }
    }

    // Without data checks, the player's save cut in half, and its kept
    // name taken by what must not serve as its copy: a gigabyte of a sparse
    // file, compared by its size and never read, and a link to a file of
    // the very bytes outside the save folder. The copy takes the next
    // number, in the save folder, and the occupant stays as it was.
    TEST(PlaySavesTest, AKeptNameTakenByALargeFileOrALinkMovesOnAtOnce)
    {
        constexpr std::uint64_t s_uLarge = 1ull << 30;
        for (const bool bLink : {false, true})
        {
            SCOPED_TRACE(bLink ? "a link to the same bytes" : "a sparse gigabyte");
            ::Test::CTempDir dataHome;
            const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
            const std::string strPlayer = strSaves + CodedName("Player");
            const std::string strCut = SaveOf("Player").substr(0, SaveOf("Player").size() / 2);
            ::Test::WriteWholeFile(strPlayer + ".kvshlmsave", strCut);
            const std::string strOutside = dataHome.GetPath() + "outside";
            if (bLink)
            {
                ::Test::WriteWholeFile(strOutside, strCut);
                fs::create_symlink(strOutside, strPlayer + ".damaged");
            }
            else
            {
                ::Test::WriteWholeFile(strPlayer + ".damaged", "");
                fs::resize_file(strPlayer + ".damaged", s_uLarge);
            }

            const std::string strNotice = KeptNotice("Player", strPlayer + "1.damaged", true);
            const auto start = std::chrono::steady_clock::now();
            CGame game(dataHome.GetPath(), true);
            ASSERT_TRUE(game.ReachesTheMenu({strNotice}));
            const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::uint64_t uPeak = game.m_Program.GetPeakMemory();
            ASSERT_TRUE(game.Quits());
            EXPECT_EQ(game.Errors(), strNotice) << game.Describe();
            std::printf("[ figures  ] %s: the menu after %.1f s, at most %.0f MB held\n",
                        bLink ? "a link" : "a sparse gigabyte", dSeconds, static_cast<double>(uPeak) / 1e6);
            // A gigabyte read whole would take more than a gigabyte of
            // memory; the game's own start takes a small part of that.
            EXPECT_LT(uPeak, s_uLarge / 4);

            EXPECT_EQ(::Test::ReadWholeFile(strPlayer + "1.damaged"), strCut);
            EXPECT_EQ(fs::symlink_status(strPlayer + "1.damaged").type(), fs::file_type::regular);
            EXPECT_EQ(fs::symlink_status(strPlayer + ".damaged").type(),
                      bLink ? fs::file_type::symlink : fs::file_type::regular);
            if (bLink)
            {
                EXPECT_EQ(::Test::ReadWholeFile(strOutside), strCut);
            }
            else
            {
                EXPECT_EQ(fs::file_size(strPlayer + ".damaged"), s_uLarge);
            }
            EXPECT_EQ(DamageOf(::Test::ReadWholeFile(strPlayer + ".kvshlmsave")), "");
        }
    }

    // The player's save cut in half on a full disk, where no copy of it can
    // be made: it keeps its name until the player has closed its notice. A
    // start killed while the notice's box is up leaves it as it was, and,
    // space freed, the next start tells it again and keeps its copy.
    TEST(PlaySavesTest, OnAFullDiskADamagedSaveKeepsItsNameUntilItsNoticeIsClosed)
    {
        ::Test::CTempDir dataHome;
        std::string strFolder = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        strFolder.pop_back();
        const ::Test::CMountNamespace mount({{::Test::CMountNamespace::SMount::Kind::SmallFileSystem, strFolder, "", 64}});
        if (!mount.GetRefusal().empty())
            GTEST_SKIP() << "needs a small file system in a mount namespace of its own, which this machine refuses ("
                         << mount.GetRefusal() << "); the unit tests of the refused saves stand in";
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        const std::string strSeenHome = mount.Seen(dataHome.GetPath());
        const std::string strPlayer = mount.Seen(strFolder) + "/" + CodedName("Player");
        const std::string strCut = SaveOf("Player").substr(0, SaveOf("Player").size() / 2);
        ::Test::WriteWholeFile(strPlayer + ".kvshlmsave", strCut);
        ASSERT_TRUE(FillsTheDisk(mount.Seen(strFolder) + "/fill"));

        // Told before anything is kept: the name it will take.
        const std::string strNotice = "Your saved game \"Player\" could not be read. It will be kept as " + strPlayer +
                                      ".damaged once this notice is closed, and a new game was started.\n";
        const std::string strCopiedNotice = KeptNotice("Player", strPlayer + ".damaged", false);
        {
            CGame killed(strSeenHome, false, &display);
            const bool bBoxUp = killed.m_Program.WaitFor(
                [&]() {
                    return !killed.m_Program.GetChildren().empty() &&
                           display.FindWindows(s_szCaption, true).size() >= 2;
                },
                std::chrono::seconds(60));
            ASSERT_TRUE(bBoxUp && !killed.m_Program.HasEnded()) << killed.Describe();
            EXPECT_EQ(killed.Errors(), strNotice) << killed.Describe();
        }
        EXPECT_EQ(::Test::ReadWholeFile(strPlayer + ".kvshlmsave"), strCut);
        EXPECT_FALSE(fs::exists(strPlayer + ".damaged"));

        fs::remove(mount.Seen(strFolder) + "/fill");
        CGame next(strSeenHome, false);
        ASSERT_TRUE(next.ReachesTheMenu());
        ASSERT_TRUE(next.Quits());
        EXPECT_EQ(next.Errors(), strCopiedNotice) << next.Describe();
        EXPECT_EQ(::Test::ReadWholeFile(strPlayer + ".damaged"), strCut);
        EXPECT_EQ(DamageOf(::Test::ReadWholeFile(strPlayer + ".kvshlmsave")), "");
    }

    // The file's write time set to 0, as some restores and copies leave it.
    ::testing::AssertionResult WriteTimeZero(const std::string& _strPath)
    {
        const timespec aTimes[2] = {{0, 0}, {0, 0}};
        if (::utimensat(AT_FDCWD, _strPath.c_str(), aTimes, 0) != 0)
            return ::testing::AssertionFailure() << _strPath << ": " << std::strerror(errno);
        return ::testing::AssertionSuccess();
    }

    // Two sound saves whose files carry the write time 0: none is the
    // newest, and the start continues one of them (the first listed, which
    // the system's listing order picks). The quit's save goes to that one
    // and the other stays byte for byte; nothing is told.
    TEST(PlaySavesTest, SavesOfWriteTimeZeroContinueOneAndTheQuitSavesThere)
    {
        ::Test::CTempDir dataHome;
        const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        const std::vector<std::string> profiles = {"Player", "Second"};
        for (const std::string& strProfile : profiles)
        {
            const std::string strSave = strSaves + CodedName(strProfile) + ".kvshlmsave";
            ::Test::WriteWholeFile(strSave, SaveOf(strProfile));
            ASSERT_TRUE(WriteTimeZero(strSave));
        }

        CGame game(dataHome.GetPath(), false);
        ASSERT_TRUE(game.ReachesTheMenu());
        ASSERT_TRUE(game.Quits());
        EXPECT_EQ(game.Errors(), "") << game.Describe();
        std::vector<std::string> written;
        for (const std::string& strProfile : profiles)
        {
            const std::string strBytes = ::Test::ReadWholeFile(strSaves + CodedName(strProfile) + ".kvshlmsave");
            if (strBytes == SaveOf(strProfile))
                continue;
            written.push_back(strProfile);
            EXPECT_EQ(DamageOf(strBytes), "") << strProfile;
        }
        EXPECT_EQ(written.size(), 1u) << "the saves written by the quit:\n" << game.Describe();
        EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 2);
    }

    // A save folder that can be entered but not listed (mode 0333, as a
    // restore with the wrong permissions leaves it; the game runs as an
    // ordinary user): the start tells it on the terminal and in the log,
    // naming the folder and the system's reason, and the player's save in
    // it keeps its bytes through the quit.
    TEST(PlaySavesTest, ASaveFolderThatCannotBeListedIsToldAndItsSaveStays)
    {
        ::Test::CTempDir dataHome;
        const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        const std::string strSave = strSaves + CodedName("Player") + ".kvshlmsave";
        ::Test::WriteWholeFile(strSave, SaveOf("Player"));
        std::string strFolder = strSaves;
        strFolder.pop_back();
        const std::string strNotice = "Your saved games could not be listed: " + strFolder +
                                      ": Permission denied. They were left as they are, and this session's progress "
                                      "will not be written over them.";
        ASSERT_EQ(::chmod(strFolder.c_str(), 0333), 0);
        bool bReached = false;
        bool bQuit = false;
        std::string strErrors;
        std::string strDescribed;
        {
            CGame game(dataHome.GetPath(), false, nullptr, true);
            bReached = game.ReachesTheMenu({strNotice});
            bQuit = bReached && game.Quits();
            strErrors = game.Errors();
            strDescribed = game.Describe();
        }
        ::chmod(strFolder.c_str(), 0755);
        ASSERT_TRUE(bReached) << strDescribed;
        ASSERT_TRUE(bQuit) << strDescribed;
        EXPECT_EQ(strErrors, strNotice + "\n") << strDescribed;
        const std::string strLog = ::Test::ReadWholeFile(::Test::UserFolderUnder(dataHome.GetPath()) + "event.log");
        EXPECT_EQ(::Test::CountOf(strLog, "[Warning] " + strNotice), 1u) << strLog;
        EXPECT_EQ(::Test::ReadWholeFile(strSave), SaveOf("Player"));
        EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 1);
    }

    // The player's save a link to a file on a removable disk that goes away
    // while the menu is up (its folder moved away, as an unmount leaves the
    // link): the quit's save fails and is told, naming the link and where it
    // points, the link stays a link, and the file on the disk, back again,
    // is untouched. The next session saves through the link again.
    TEST(PlaySavesTest, ALinkWhoseDiskGoesAwayDuringTheSessionStaysAndTheFailedSaveIsTold)
    {
        ::Test::CTempDir dataHome;
        const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        const std::string strSave = strSaves + CodedName("Player") + ".kvshlmsave";
        const std::string strDisk = dataHome.GetPath() + "disk";
        const std::string strTarget = strDisk + "/Player.kvshlmsave";
        fs::create_directory(strDisk);
        ::Test::WriteWholeFile(strTarget, SaveOf("Player"));
        fs::create_symlink(strTarget, strSave);

        const std::string strNotice =
            "Your progress could not be saved: " + strSave + ", a link to " + strTarget + ": No such file or directory";
        {
            // The disk goes once the start has read the save: it opens and
            // closes it three times in a row, to read it whole and check it,
            // then to load it. The menu may be up before the last: the
            // opens and closes are counted (two reads' closes alone would
            // be told as one when the second comes before the first is
            // taken).
            ::Test::CFolderWatch watch(strDisk, IN_OPEN | IN_CLOSE_NOWRITE);
            ASSERT_TRUE(watch.IsWatching());
            CGame game(dataHome.GetPath(), false);
            ASSERT_TRUE(game.ReachesTheMenu());
            int iOpensAndCloses = 0;
            const auto isTheLastRead = [&](const std::string& _strName) {
                return _strName == "Player.kvshlmsave" && ++iOpensAndCloses >= 6;
            };
            ASSERT_TRUE(
                game.m_Program.WaitFor([&]() { return watch.TakeEvents(isTheLastRead); }, std::chrono::seconds(60)))
                << game.Describe();
            fs::rename(strDisk, strDisk + ".away");
            ASSERT_TRUE(game.Quits());
            EXPECT_EQ(game.Errors(), strNotice + "\n") << game.Describe();
            EXPECT_EQ(::Test::CountOf(::Test::ReadWholeFile(game.m_strLog), "[Warning] " + strNotice), 1u)
                << game.Describe();
        }
        ASSERT_EQ(fs::symlink_status(strSave).type(), fs::file_type::symlink);
        EXPECT_EQ(fs::read_symlink(strSave), strTarget);
        EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 1);
        fs::rename(strDisk + ".away", strDisk);
        EXPECT_EQ(::Test::ReadWholeFile(strTarget), SaveOf("Player"));
        EXPECT_EQ(std::distance(fs::directory_iterator(strDisk), fs::directory_iterator()), 1);

        CGame next(dataHome.GetPath(), false);
        ASSERT_TRUE(next.ReachesTheMenu());
        ASSERT_TRUE(next.Quits());
        EXPECT_EQ(next.Errors(), "") << next.Describe();
        ASSERT_EQ(fs::symlink_status(strSave).type(), fs::file_type::symlink);
        const std::string strWritten = ::Test::ReadWholeFile(strTarget);
        EXPECT_EQ(DamageOf(strWritten), "");
        EXPECT_NE(strWritten, SaveOf("Player"));
    }

    // A kill between a kept copy's link and its unlink leaves its
    // temporary file ("<name>.damaged.<process id>.<16 hex digits>.tmp")
    // beside the copy: the next start removes it, and keeps the copy and a
    // temporary file whose process still runs (here the test's own).
    TEST(PlaySavesTest, AKeptCopysTemporaryLeftByAKillGoesAtTheNextStart)
    {
        ::Test::CTempDir dataHome;
        const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
        const std::string strPlayer = strSaves + CodedName("Player");
        ::Test::WriteWholeFile(strPlayer + ".kvshlmsave", SaveOf("Player"));
        const std::string strCut = SaveOf("Player").substr(0, SaveOf("Player").size() / 2);
        ::Test::WriteWholeFile(strPlayer + ".damaged", strCut);
        const std::string strLeft = strPlayer + ".damaged." + std::to_string(::Test::GonePid()) + ".0123456789abcdef.tmp";
        fs::create_hard_link(strPlayer + ".damaged", strLeft);
        const std::string strUnderWay = strPlayer + ".damaged." + std::to_string(::getpid()) + ".fedcba9876543210.tmp";
        ::Test::WriteWholeFile(strUnderWay, strCut);

        CGame game(dataHome.GetPath(), false);
        ASSERT_TRUE(game.ReachesTheMenu());
        ASSERT_TRUE(game.Quits());
        EXPECT_EQ(game.Errors(), "") << game.Describe();
        EXPECT_FALSE(fs::exists(strLeft));
        EXPECT_EQ(::Test::ReadWholeFile(strUnderWay), strCut);
        EXPECT_EQ(::Test::ReadWholeFile(strPlayer + ".damaged"), strCut);
        EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 3);
    }
}
