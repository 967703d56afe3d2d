#include "engine/animation/Animation.h"

#include "base/Assert.h"

namespace Engine
{
    CAnimation* CAnimation::Create()
    {
        return new CAnimation();
    }

    // Ends the program for an index past the last key.
    const CAnimationKey& CAnimation::GetKey(std::uint32_t _index) const
    {
        // The report's text is made only when it is needed: keys are read
        // for every joint of every playing figure each frame.
        if (_index >= m_vecKeys.size())
            Base::VerifyFatal(false, "_index < GetKeyCount()", "Animation key index out of range");
        return m_vecKeys[_index];
    }

    void CAnimation::ClearKeys()
    {
        m_fLength = 0.0f;
        m_vecKeys.clear();
    }

    // Ends the program for an index past the last message.
    const CAnimationMessage& CAnimation::GetMessage(std::uint32_t _index) const
    {
        if (_index >= m_vecMessages.size())
            Base::VerifyFatal(false, "_index < GetMessageCount()", "Animation message index out of range");
        return m_vecMessages[_index];
    }
}
