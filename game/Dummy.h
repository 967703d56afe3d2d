#pragma once

#include "base/TypeInfo.h"
#include "game/GameObject.h"

namespace Game
{
    // A named point of a world: it has a place and no size, and draws nothing.
    class CDummy : public CGameObject
    {
        BASE_DECLARE_TYPE(CDummy, CGameObject)
    public:
        explicit CDummy(const CGameObjectInstanceInfo& _info) : CGameObject(_info) {}
        ~CDummy() override = default;

        // The zero rectangle.
        Maths::CRect<float> GetLocalBounds() const override { return Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f); }
    };
}
