#pragma once

#include "base/Color.h"
#include "base/HierarchicalName.h"
#include "base/TypeInfo.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/resources/Resource.h"
#include "maths/Matrix.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine
{
    // One pose of one joint at one moment: its new local matrix and colour.
    class CAnimationKey
    {
    public:
        // Time -1, identity, white, no joint name.
        CAnimationKey() = default;

        float m_fTime = -1.0f;
        Maths::CMatrix m_mTransformation = Maths::CMatrix::Identity();
        Base::CColor m_Color = Base::CColor::White();
        Base::CHierarchicalName m_JointName;
    };

    // A step animation: a length in seconds, the keys that pose named joints
    // and the timed messages, each list in the order added. The player
    // expects both lists in non-decreasing time order; nothing here sorts
    // them.
    class CAnimation : public IResource
    {
        BASE_DECLARE_TYPE(CAnimation, IResource)
    public:
        // Length 0, no keys, no messages.
        CAnimation() = default;
        ~CAnimation() override = default;

        // The resource factory.
        static CAnimation* Create();

        float GetLength() const { return m_fLength; }
        void SetLength(float _fLength) { m_fLength = _fLength; }

        std::uint32_t GetKeyCount() const { return static_cast<std::uint32_t>(m_vecKeys.size()); }
        // An index not below the key count ends the program.
        const CAnimationKey& GetKey(std::uint32_t _index) const;
        void AddKey(const CAnimationKey& _key) { m_vecKeys.push_back(_key); }
        void AddKey(CAnimationKey&& _key) { m_vecKeys.push_back(std::move(_key)); }
        // Room for that many keys in all, so that a builder adding a known
        // number of keys does not regrow the list on the way.
        void ReserveKeys(std::size_t _uCount) { m_vecKeys.reserve(_uCount); }
        // Length 0 and no keys; the messages stay.
        void ClearKeys();

        std::uint32_t GetMessageCount() const { return static_cast<std::uint32_t>(m_vecMessages.size()); }
        // An index not below the message count ends the program.
        const CAnimationMessage& GetMessage(std::uint32_t _index) const;
        void AddMessage(const CAnimationMessage& _message) { m_vecMessages.push_back(_message); }

    private:
        float m_fLength = 0.0f;
        std::vector<CAnimationKey> m_vecKeys;
        std::vector<CAnimationMessage> m_vecMessages;
    };
}
