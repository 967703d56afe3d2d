#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Game
{

    // The display layers of placed objects; with the depth they order the
    // drawing of a world. 0 is what an unknown layer name reads as.
    namespace DisplayLayer
    {
        enum Type : std::int32_t
        {
            None = 0,
            Ground = 1,
            Back = 2,
            Normal = 3,
            Front = 4,
            Sky = 5,
            UnderGUI = 6
        };
    }

    // The name of the layer as files write it; empty for a value outside
    // the table.
    Base::CString DisplayLayerToString(DisplayLayer::Type _eLayer);
    // The layer of the name (exact spelling); None for an unknown name.
    DisplayLayer::Type DisplayLayerFromString(const Base::CString& _strName);

    // A placed instance: which data it shows, which factory makes it, where it
    // stands, how long it lives and how it is drawn. Game objects keep their
    // own copy for their whole life.
    class CGameObjectInstanceInfo
    {
        BASE_DECLARE_ROOT_TYPE(CGameObjectInstanceInfo)
    public:
        CGameObjectInstanceInfo() = default;
        CGameObjectInstanceInfo(const CGameObjectInstanceInfo&) = default;
        CGameObjectInstanceInfo& operator=(const CGameObjectInstanceInfo&) = default;
        virtual ~CGameObjectInstanceInfo() = default;

        Engine::CTypedResourceHandle<CGameObjectData> m_hData;
        Maths::C2DVector<float> m_vPosition{0.0f, 0.0f};
        float m_fLifeTime = -1.0f;
        Base::CString m_strName;
        Base::CString m_strTypeName;
        std::uint32_t m_Depth = 0;
        DisplayLayer::Type m_DisplayLayer = DisplayLayer::Normal;
        bool m_bVisible = true;
        bool m_bActive = true;
    };
}
