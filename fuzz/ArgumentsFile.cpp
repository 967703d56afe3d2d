// Fuzz target: the "arguments" file of the working directory, read with the
// command line at the game's start (the game's options after the engine's).
// The input is the file; an odd length adds a word on the command line, so
// that the file's text joins it after a blank.
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "engine/application/ToolsReport.h"
#include "engine/resources/ResourceManager.h"
#include "game/Game.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    // The game between its creation and its start: a resource manager for
    // "-datadir", nothing else made yet.
    class CStartingGame : public Game::CGame
    {
    public:
        explicit CStartingGame(Engine::CResourceManager* _pManager)
        {
            SetInstance(this);
            m_pResourceManager = _pManager;
        }
        ~CStartingGame() override
        {
            // The start's Stop would delete them.
            delete m_pToolsReport;
            m_pToolsReport = nullptr;
            m_pResourceManager = nullptr;
            SetInstance(nullptr);
        }
    };

    // The file is read from the working directory; libFuzzer's own paths are
    // relative to the one it started in, so the change lasts one input.
    class CWorkingDirectory
    {
    public:
        explicit CWorkingDirectory(const std::string& _strFolder)
        {
            char szPath[PATH_MAX];
            if (!::getcwd(szPath, sizeof(szPath)) || ::chdir(_strFolder.c_str()) != 0)
            {
                std::perror("working directory");
                std::abort();
            }
            m_strPrevious = szPath;
        }
        ~CWorkingDirectory()
        {
            if (::chdir(m_strPrevious.c_str()) != 0)
                std::abort();
        }
        CWorkingDirectory(const CWorkingDirectory&) = delete;
        CWorkingDirectory& operator=(const CWorkingDirectory&) = delete;

    private:
        std::string m_strPrevious;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::WriteWholeFile(Fuzz::TempFolder() + "arguments", _pData, _uSize);
    const CWorkingDirectory workingDirectory(Fuzz::TempFolder());
    Fuzz::Run([&] {
        Engine::CResourceManager manager;
        CStartingGame game(&manager);
        const char* szCommandLine = _uSize % 2 ? "-windowed" : "";
        Base::CBuffer commandLine = Fuzz::BufferOf(reinterpret_cast<const std::uint8_t*>(szCommandLine),
                                                   std::char_traits<char>::length(szCommandLine));
        game.ParseCommandLine(commandLine);
    });
    return 0;
}
