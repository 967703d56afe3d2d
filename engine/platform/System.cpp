/*
 * Holds what every platform layer shares. The system owns the console and creates it on first use.
 * It also gives a default window size, sends notices to standard error, and provides free
 * functions that reach the application's system and fall back to defaults before it exists.
 */
#include "engine/platform/System.h"

#include "engine/application/Application.h"
#include "engine/platform/SysConsole.h"

#include <cstdio>

namespace Engine
{
    CSystem::~CSystem()
    {
        // The system owns the console; deleting a null pointer does nothing.
        delete m_pConsole;
    }

    CSysConsole* CSystem::GetConsole()
    {
        // CreateConsole is expected to set m_pConsole itself. Its return value is not used here.
        if (!m_pConsole)
            CreateConsole();
        return m_pConsole;
    }

    Maths::C2DSize<std::uint32_t> CSystem::ChooseMainWindowSize(const Maths::C2DSize<std::uint32_t>& _asked,
                                                                const Maths::C2DSize<std::uint32_t>& _fallback,
                                                                bool _bFullScreen)
    {
        (void)_fallback;
        (void)_bFullScreen;
        return _asked;
    }

    void CSystem::ShowNotice(const Base::CString& _strCaption, const Base::CString& _strText)
    {
        (void)_strCaption;
        // "%s" keeps the text from being read as a format. The caption is dropped, and the flush
        // makes the notice appear even if the process ends soon after.
        std::fprintf(stderr, "%s\n", _strText.c_str());
        std::fflush(stderr);
    }

    namespace
    {
        // Null before the application and its system exist.
        CSystem* ApplicationSystem()
        {
            CApplication* pApplication = CApplication::GetInstance();
            // This is null before the application exists, or while it has no system.
            return pApplication ? pApplication->GetSystem() : nullptr;
        }
    }

    Maths::C2DSize<std::uint32_t> GetDesktopSize()
    {
        CSystem* pSystem = ApplicationSystem();
        if (!pSystem)
            return Maths::C2DSize<std::uint32_t>(0, 0);
        return Maths::C2DSize<std::uint32_t>(pSystem->GetDesktopWidth(), pSystem->GetDesktopHeight());
    }

    std::uint32_t GetSystemDoubleClickTime()
    {
        CSystem* pSystem = ApplicationSystem();
        // Before the system exists, this gives 500 ms.
        return pSystem ? pSystem->GetDoubleClickTime() : CSystem::DefaultDoubleClickTime;
    }

    std::uint32_t GetSystemDoubleClickRadius()
    {
        CSystem* pSystem = ApplicationSystem();
        // Before the system exists, this gives 32 pixels.
        return pSystem ? pSystem->GetDoubleClickRadius() : CSystem::DefaultDoubleClickRadius;
    }
}
