#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <cstdint>

namespace Game
{
    // A change applied to a statistic: which statistic (type and subtype),
    // by how much, for how long (-1 for no limit) and how.
    class CModifierData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CModifierData, Engine::IResource)
    public:
        static CModifierData* Create() { return new CModifierData(); }
        CModifierData() = default;
        ~CModifierData() override = default;

        Base::CString m_strType;
        std::uint32_t m_uSubtype = 0;
        float m_fDuration = -1.0f;
        float m_fAmount = 0.0f;
        bool m_bPermanent = false;
        bool m_bBenefic = false;
        bool m_bAbsolute = false;
        bool m_bOnBaseStat = true;
    };
}
