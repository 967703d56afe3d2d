#pragma once

#include "base/State.h"
#include "base/String.h"

#include <cstdint>

namespace Base
{
    // Creates and destroys the state registered under an id.
    class CStateFactory
    {
    public:
        // Factories are released through this base by the actor that owns
        // them, so the destructor must be virtual.
        virtual ~CStateFactory() = default;

        virtual CState* Create(std::int32_t _iId) = 0;
        // Deletes the state and clears the caller's pointer.
        virtual void Destroy(CState*& _pState) = 0;
    };

    // The factory of the state class T, which is constructed with its id.
    template <class T>
    class CTypedStateFactory : public CStateFactory
    {
    public:
        CState* Create(std::int32_t _iId) override { return new T(_iId); }
        void Destroy(CState*& _pState) override
        {
            delete _pState;
            _pState = nullptr;
        }
    };

    // One entry of an actor's state registry. The actor owns the factory.
    struct CStateInfo
    {
        std::int32_t m_iId = -1;
        CString m_strName;
        CStateFactory* m_pFactory = nullptr;
    };
}
