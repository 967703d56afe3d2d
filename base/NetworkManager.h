#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Base
{
    class CSocket;

    // Starts and stops the network layer and makes socket objects. Created by
    // the platform layer; Init is called once at start-up.
    class CNetworkManager : public IUncopyable
    {
        BASE_DECLARE_TYPE(CNetworkManager, IUncopyable)
    public:
        CNetworkManager() = default;
        ~CNetworkManager() override = default;

        // Returns false when the network layer cannot be started.
        virtual bool Init() = 0;
        virtual void Shutdown() = 0;
        // A new, unconnected socket; null when it cannot be allocated.
        virtual CSocket* CreateSocket(const CString& _strHost, std::int32_t _iPort) = 0;
        // Deletes the socket unless something still holds a reference to it;
        // nothing for null. Does not close it.
        virtual void ReleaseSocket(CSocket* _pSocket);
    };
}
