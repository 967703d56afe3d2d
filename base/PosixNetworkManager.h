#pragma once

#include "base/NetworkManager.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    // The network manager over POSIX sockets. POSIX needs no start-up or
    // clean-up of its own, so Init always succeeds.
    class CPosixNetworkManager : public CNetworkManager
    {
        BASE_DECLARE_TYPE(CPosixNetworkManager, CNetworkManager)
    public:
        CPosixNetworkManager() = default;
        ~CPosixNetworkManager() override;

        bool Init() override;
        void Shutdown() override;
        // A new CPosixSocket; null when it cannot be allocated.
        CSocket* CreateSocket(const CString& _strHost, std::int32_t _iPort) override;
    };
}
