#include "engine/animation/AnimationPlayer.h"

#include "base/Assert.h"
#include "base/Convert.h"

namespace Engine
{
    CAnimationPlayer::~CAnimationPlayer()
    {
        for (CAnimationMessageHandler* pHandler : m_vecHandlers)
            delete pHandler;
        m_vecHandlers.clear();
    }

    // Reports a null handler and registers nothing.
    void CAnimationPlayer::AddHandler(CAnimationMessageHandler* _pHandler)
    {
        if (!Base::Verify(_pHandler != nullptr, "_pHandler", "Cannot register a NULL animation message handler"))
            return;
        m_vecHandlers.push_back(_pHandler);
    }

    // Ends the program for an index past the last handler.
    CAnimationMessageHandler* CAnimationPlayer::GetHandler(std::uint32_t _index) const
    {
        Base::VerifyFatal(_index < m_vecHandlers.size(), "_index < GetHandlerCount()",
                          "Animation message handler index out of range");
        return m_vecHandlers[_index];
    }

    // Ends the program when no handler has the name.
    std::int32_t CAnimationPlayer::GetMessageTypeId(const Base::CString& _strName) const
    {
        for (const CAnimationMessageHandler* pHandler : m_vecHandlers)
            if (pHandler->GetName() == _strName)
                return pHandler->GetTypeId();
        Base::VerifyFatal(false, "0", "'" + _strName + "' is an unknown messageType");
        return -1;
    }

    // Ends the program when no handler has the id.
    const Base::CString& CAnimationPlayer::GetMessageTypeName(std::int32_t _iTypeId) const
    {
        for (const CAnimationMessageHandler* pHandler : m_vecHandlers)
            if (pHandler->GetTypeId() == _iTypeId)
                return pHandler->GetName();
        Base::VerifyFatal(false, "0", "Type " + Base::ConvertToString(_iTypeId) + " is an unknown message Type ID");
        return Base::CString::Empty();
    }
}
