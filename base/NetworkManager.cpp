/*
 * Deletes a released socket unless it is null or still referenced.
 */
#include "base/NetworkManager.h"

#include "base/Socket.h"

namespace Base
{
    void CNetworkManager::ReleaseSocket(CSocket* _pSocket)
    {
        if (!_pSocket || _pSocket->IsReferenced())
            return;
        delete _pSocket;
    }
}
