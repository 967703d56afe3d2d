// The real program whose user folder lies on a disk that refuses it: the
// folder the environment names stays the user folder, and the player is
// told, rather than the game moving to another home in silence.
#include "engine/support/HollowmereProcess.h"
#include "support/MountNamespace.h"
#include "support/TempDir.h"
#include "veve/levels/SaveManager.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The home the password database gives the test's user; empty when it
    // gives none.
    std::string PasswordHome()
    {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* pResult = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pResult) != 0 || !pResult ||
            !pResult->pw_dir)
            return std::string();
        return pResult->pw_dir;
    }

    // Every path below the folder, for the failure messages; empty when
    // nothing is there.
    std::string Contents(const std::string& _strFolder)
    {
        std::string strContents;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(_strFolder, error))
            strContents += entry.path().string() + "\n";
        return strContents;
    }

    // One start on the generated data, in a mount namespace of its own in
    // which the disk is read-only and a temporary folder stands over the
    // password database's home, so that what the game writes there is seen
    // and the real one is never written.
    struct CStart
    {
        CStart(const std::string& _strPasswordHome, bool _bDataHomeOnTheDisk)
            : m_Namespace({{::Test::CMountNamespace::SMount::Kind::ReadOnly, m_Disk.GetPath(), ""},
                           {::Test::CMountNamespace::SMount::Kind::Over, _strPasswordHome, m_PasswordHome.GetPath()}}),
              m_strDataHome(_bDataHomeOnTheDisk ? m_Disk.GetPath() + "share/" : m_Disk.GetPath() + "home/.local/share/")
        {
            if (!m_Namespace.GetRefusal().empty())
                return;
            // XDG_DATA_HOME on the disk beside a usable HOME, or no
            // XDG_DATA_HOME and HOME on the disk.
            const std::vector<std::string> environment = {
                _bDataHomeOnTheDisk ? "XDG_DATA_HOME=" + m_strDataHome : "HOME=" + m_Disk.GetPath() + "home/"};
            m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
                m_Work.GetPath(), std::vector<std::string>{"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data"},
                environment, false, false, &m_Namespace);
        }

        // The folders where nothing may be written: the home, the password
        // database's, the working folder and the disk.
        std::vector<std::string> Untouched() const
        {
            return {m_pProgram->GetHome(), m_PasswordHome.GetPath(), m_Work.GetPath(), m_Disk.GetPath()};
        }
        std::string Written() const
        {
            std::string strWritten;
            for (const std::string& strFolder : Untouched())
                strWritten += Contents(strFolder);
            return strWritten;
        }

        ::Test::CTempDir m_Disk;
        ::Test::CTempDir m_PasswordHome;
        ::Test::CTempDir m_Work;
        ::Test::CMountNamespace m_Namespace;
        std::string m_strDataHome;
        std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
    };

    // The first main menu saves, and so does the quit: the first failure is
    // told, naming the save in the folder the environment named and the
    // system's reason, and nothing is written anywhere else. Both ways of
    // naming the folder start side by side.
    TEST(UserFolderTest, AUserFolderThatCannotBeMadeIsToldAndNoOtherIsWritten)
    {
        const std::string strPasswordHome = PasswordHome();
        std::error_code error;
        if (strPasswordHome.empty() || strPasswordHome.front() != '/' || !fs::is_directory(strPasswordHome, error))
            GTEST_SKIP() << "needs the password database's home (\"" << strPasswordHome
                         << "\") to be a folder, which a mount namespace covers while the game runs";

        std::vector<std::unique_ptr<CStart>> starts;
        for (const bool bDataHomeOnTheDisk : {true, false})
        {
            starts.push_back(std::make_unique<CStart>(strPasswordHome, bDataHomeOnTheDisk));
            if (!starts.back()->m_Namespace.GetRefusal().empty())
                GTEST_SKIP() << "needs a read-only mount in a mount namespace of its own, which this machine refuses ("
                             << starts.back()->m_Namespace.GetRefusal() << "); the unit tests of the folder stand in";
        }

        const std::string strSaveName =
            std::string(Orx::CSaveManager::EncodeProfileName("Player").c_str()) + ".kvshlmsave";
        for (const std::unique_ptr<CStart>& pStart : starts)
        {
            ::Test::CHollowmereProcess& program = *pStart->m_pProgram;
            SCOPED_TRACE(pStart->m_strDataHome);
            const std::string strNotice = "Your progress could not be saved: " +
                                          ::Test::UserFolderUnder(pStart->m_strDataHome) + "Saves/" + strSaveName +
                                          ": Read-only file system\n";
            // Until the menu's save is told, or something is written where
            // nothing may be.
            ASSERT_TRUE(program.WaitFor(
                [&]() {
                    return program.GetErrorOutput().find(strNotice) != std::string::npos ||
                           !pStart->Written().empty();
                },
                std::chrono::seconds(60)))
                << program.Describe();
            ASSERT_TRUE(::Test::QuitsOnTermination(program));
            EXPECT_EQ(program.GetErrorOutput(), strNotice) << program.Describe();
            EXPECT_EQ(pStart->Written(), "");
        }
    }
}
