#include "engine/platform/PlatformTestSetup.h"

#include "engine/platform/SdlSystem.h"

#include "support/TempDir.h"

#include <cstdlib>

namespace Test
{
    namespace
    {
        Base::CString TestHomeFolder()
        {
            static CTempDir s_Home;
            return Base::CString(s_Home.GetPath());
        }

        // The environment names the real user's folder.
        Base::CString NoDataHomeForTests()
        {
            return Base::CString();
        }

        // The engine tests run the engine's start-up, which opens the
        // platform layer: never in the real user's folder.
        struct CPlatformTestSetup
        {
            CPlatformTestSetup() { InstallTestPlatform(); }
        } s_Setup;
    }

    void InstallTestPlatform()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::CSdlSystem::SetHomeFolderFunction(&TestHomeFolder);
        Engine::CSdlSystem::SetDataHomeFunction(&NoDataHomeForTests);
    }
}
