#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "game/GameObjectData.h"
#include "maths/Size2D.h"

namespace Game
{
    // The data of zones and triggers: the size of their rectangle ("Size").
    class CGameZoneData : public CGameObjectData
    {
        BASE_DECLARE_TYPE(CGameZoneData, CGameObjectData)
    public:
        static CGameZoneData* Create() { return new CGameZoneData(); }
        CGameZoneData() = default;
        ~CGameZoneData() override = default;

        virtual void OnDataHook() {}

        Maths::C2DSize<float> m_Size{0.0f, 0.0f};
    };

    // A named rectangle of a world, from its position to its position plus
    // the size of its data. It draws nothing.
    class CGameZone : public CGameObject
    {
        BASE_DECLARE_TYPE(CGameZone, CGameObject)
    public:
        // Takes the size of the data as it is now; data of another class than
        // CGameZoneData is reported ("Invalid handle explicit cast") and gives
        // the size (0, 0).
        explicit CGameZone(const CGameObjectInstanceInfo& _info);
        ~CGameZone() override = default;

        // (0, 0) to (width, height).
        Maths::CRect<float> GetLocalBounds() const override
        {
            return Maths::CRect<float>(0.0f, 0.0f, m_Size.width, m_Size.height);
        }
        const Maths::C2DSize<float>& GetSize() const { return m_Size; }

    private:
        Maths::C2DSize<float> m_Size{0.0f, 0.0f};
    };
}
