#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObjectData.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CAhsNode;
}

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

    // Layer and depth form one display weight: the depth takes the bits
    // below the layer, so it must stay below 1 << TypeLayer.
    namespace DisplayWeight
    {
        constexpr std::uint32_t TypeLayer = 13;
        constexpr std::uint32_t DepthLimit = 1u << TypeLayer;
    }

    // The name of the layer as files write it; a value outside the table is
    // reported ("Unkown layer type") and gives the empty text.
    Base::CString DisplayLayerToString(DisplayLayer::Type _eLayer);
    // The layer of the name (exact spelling); an unknown name is reported
    // ("<name> is an unkown layer type"; while a file is read, for its first
    // ten, see Base::VerifyEntry) and gives None.
    DisplayLayer::Type DisplayLayerFromString(const Base::CString& _strName);
    // Ground to UnderGUI, in ascending order; the same list on every call.
    const std::vector<DisplayLayer::Type>& GetDisplayLayerValues();

    // A placed instance: which data it shows, which factory makes it, where it
    // stands, how long it lives and how it is drawn. Game objects keep their
    // own copy for their whole life. Types with more settings per instance
    // derive from it and extend Load and Save.
    class CGameObjectInstanceInfo
    {
        BASE_DECLARE_ROOT_TYPE(CGameObjectInstanceInfo)
    public:
        CGameObjectInstanceInfo() = default;
        CGameObjectInstanceInfo(const CGameObjectInstanceInfo&) = default;
        CGameObjectInstanceInfo& operator=(const CGameObjectInstanceInfo&) = default;
        virtual ~CGameObjectInstanceInfo() = default;

        // Reads the keys found among the node's direct children; an absent
        // key leaves its field as it is. A depth of 8192 or more is reported
        // and kept modulo 8192; an unknown layer is reported and reads as
        // None (while a file is read, ten times each, then how many more).
        // A null node reads nothing.
        virtual void Load(const Engine::CAhsNode* _pNode);
        // Appends the seven keys as children of the node (the data and the
        // type name are the world file's to write). A null node writes
        // nothing.
        virtual void Save(Engine::CAhsNode* _pNode) const;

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
