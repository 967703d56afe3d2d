#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"
#include "game/WorldData.h"

#include <vector>

namespace Game
{
    // A tutorial: its script, the functions run at its start and end, the
    // world its objects live in (none for the game's own world) and its
    // scenes in playing order.
    class CTutorialData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CTutorialData, Engine::IResource)
    public:
        // One scene: the script functions run on entering, every frame and
        // on leaving (each may be empty), how it may be skipped and how long
        // it lasts (-1 for no limit).
        struct CScene
        {
            Base::CString m_strName;
            Base::CString m_strEnterFunction;
            Base::CString m_strUpdateFunction;
            Base::CString m_strExitFunction;
            std::int32_t m_iSkipType = 0;
            float m_fLength = -1.0f;
        };

        static CTutorialData* Create() { return new CTutorialData(); }
        CTutorialData() = default;
        ~CTutorialData() override = default;

        Engine::CTypedResourceHandle<Engine::CScript> m_hScript;
        Base::CString m_strInitFunction;
        Base::CString m_strReleaseFunction;
        // Not valid for "InGameWorld".
        Engine::CTypedResourceHandle<CWorldData> m_hWorld;
        std::vector<CScene> m_Scenes;
    };
}
