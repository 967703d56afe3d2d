#pragma once

#include "base/DirName.h"
#include "base/FileSystem.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"
#include "maths/Vector2D.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// What the tests of the farm application share: the working folder of a
// game, a sound device without output and the frame helpers.
namespace Test
{
    using Files = std::vector<std::pair<std::string, std::string>>;

    // Game scripts whose start and end each trace a line ("InitScripts",
    // "ReleaseScripts"), and that leave a reference cycle of two nodes
    // behind when asked ("LeaveACycle"); a collected node traces its end.
    inline const char* const s_szInitScripts = "void InitScripts()\n{\n  Trace(\"InitScripts\");\n}\n"
                                        "void ReleaseScripts()\n{\n  Trace(\"ReleaseScripts\");\n}\n"
                                        "class Node\n{\n  Node@ m_Next;\n  ~Node() { Trace(\"Node collected\"); }\n}\n"
                                        "void LeaveACycle()\n{\n  Node a;\n  Node b;\n  @a.m_Next = b;\n"
                                        "  @b.m_Next = a;\n}\n";

    // The working folder of a game: "Data" with a file, the game scripts of
    // the given source, the further files (names as the game writes them,
    // below "Data") and the master file that lists them all, written by the
    // engine's own saver. The process works in it while the object lives.
    class CDataFolder
    {
    public:
        explicit CDataFolder(const std::string& _strScript = s_szInitScripts, const Files& _extraFiles = {})
        {
            // An earlier test in this process may have left a folder that is gone.
            char szFolder[4096] = {};
            m_strPrevious = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            // Through the file system, which keeps the folder it moves back to.
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_Dir.GetPath())));
            EXPECT_EQ(mkdir("Data", 0755), 0);
            Files files = {{"Data\\Readme.txt", "shipped"}};
            for (const auto& file : GameScriptFiles(_strScript))
                files.push_back(file);
            WriteWholeFile("Data/Readme.txt", "shipped");
            WriteGameScripts(m_Dir.GetPath(), _strScript);
            for (const auto& [strName, strData] : _extraFiles)
            {
                std::string strPath = strName;
                std::replace(strPath.begin(), strPath.end(), '\\', '/');
                WriteWholeFile(strPath, strData);
                files.emplace_back(strName, strData);
            }

            WriteMasterFile("Data/MasterFile.kvsmasterfile", files);
        }
        ~CDataFolder()
        {
            if (!Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strPrevious + "/")))
            {
                EXPECT_EQ(chdir("/"), 0);
            }
        }
        CDataFolder(const CDataFolder&) = delete;
        CDataFolder& operator=(const CDataFolder&) = delete;

    private:
        CTempDir m_Dir;
        std::string m_strPrevious;
    };

    // The screen position of a world position, through the game camera,
    // which only moves and scales the world.
    inline Maths::C2DVector<float> ScreenOfWorld(const Game::CGame& _game, const Maths::C2DVector<float>& _vWorld)
    {
        using Vector = Maths::C2DVector<float>;
        const Vector vOrigin = _game.GetWorldPosition(Vector(0.0f, 0.0f));
        const Vector vUnit = _game.GetWorldPosition(Vector(100.0f, 100.0f)) - vOrigin;
        return Vector((_vWorld.x - vOrigin.x) * 100.0f / vUnit.x, (_vWorld.y - vOrigin.y) * 100.0f / vUnit.y);
    }

    // OpenAL's device without output, whatever the machine has, before
    // anything opens a device.
    struct CNullSoundDevice
    {
        CNullSoundDevice() { setenv("ALSOFT_DRIVERS", "null", 1); }
    };

    // The assertion reports among the lines, one after the other.
    inline std::string Reports(const CLogCapture& _log)
    {
        std::string strReports;
        for (const std::string& strLine : _log.GetLines())
        {
            if (strLine.find("failed\n") != std::string::npos)
                strReports += strLine + "\n";
        }
        return strReports;
    }

    // Ticks frames of 20 ms until the application's flow state has the id;
    // false when it does not within the frames.
    inline bool TickUntilState(Engine::CApplication& _application, CFakeClock& _clock, std::int32_t _iId,
                        int _iFrames = 200)
    {
        for (int i = 0; i < _iFrames; ++i)
        {
            if (_application.GetCurrentState() && _application.GetCurrentState()->GetId() == _iId)
                return true;
            _clock.Advance(20000);
            _application.Tick();
        }
        return _application.GetCurrentState() && _application.GetCurrentState()->GetId() == _iId;
    }

    // A story line of two levels and an endless collection of one, as
    // level-info and progression files.
    inline Files ProgressionFiles()
    {
        const auto info = [](const char* _szLevel) {
            return MakeHeaderFile('A', "ahs", "levelinfo", 2,
                                          std::string("ROOT\n{\n\tStepFileName ") + _szLevel + "\n}\n");
        };
        const auto progression = [](const std::vector<const char*>& _steps) {
            std::string strText = "ROOT\n{\n\tSteps\n\t{\n";
            for (const char* szStep : _steps)
                strText += std::string("\t\tStep ") + szStep + "\n";
            return MakeHeaderFile('A', "ahs", "progression", 1, strText + "\t}\n}\n");
        };
        return {{"Data\\One.ahslevelinfo", info("Data/One.ahslevel")},
                {"Data\\Two.ahslevelinfo", info("Data/Two.ahslevel")},
                {"Data\\Endless.ahslevelinfo", info("Data/Endless.ahslevel")},
                {"Data\\Story.ahsprogression", progression({"Data/One.ahslevelinfo", "Data/Two.ahslevelinfo"})},
                {"Data\\Endless.ahsprogression", progression({"Data/Endless.ahslevelinfo"})}};
    }
}
