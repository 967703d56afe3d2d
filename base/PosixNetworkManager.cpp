/*
 * Creates POSIX sockets on the caller's behalf. Init and Shutdown hold no state and do nothing, so
 * the destructor's call to Shutdown is harmless whether or not Init ran.
 */
#include "base/PosixNetworkManager.h"

#include "base/PosixSocket.h"

#include <new>

namespace Base
{
    CPosixNetworkManager::~CPosixNetworkManager()
    {
        Shutdown();
    }

    bool CPosixNetworkManager::Init()
    {
        return true;
    }

    void CPosixNetworkManager::Shutdown()
    {
    }

    CSocket* CPosixNetworkManager::CreateSocket(const CString& _strHost, std::int32_t _iPort)
    {
        return new (std::nothrow) CPosixSocket(_strHost, _iPort);
    }
}
