#pragma once

#include "base/Socket.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <netinet/in.h>

#include <cstdint>

namespace Base
{
    // The socket over POSIX TCP/IPv4. Name lookup and connection are each
    // bounded by a limit of their own (5 s), independent of the time-out that
    // HasData waits for incoming data.
    class CPosixSocket : public CSocket
    {
        BASE_DECLARE_TYPE(CPosixSocket, CSocket)
    public:
        // Not connected yet: the address is filled by Connect.
        CPosixSocket(const CString& _strHost, std::int32_t _iPort);
        ~CPosixSocket() override = default;

        // All bits set when HasData is true, else 0.
        std::uint32_t GetSize() override;
        // Waits at most the time-out for incoming data (or the peer closing);
        // false at once when the socket is not connected.
        bool HasData() override;
        bool Connect() override;
        std::int32_t Close() override;
        std::int32_t Receive(CBuffer& _buffer, std::uint32_t _uMaximum) override;
        std::int32_t Send(const CBuffer& _buffer) override;

    private:
        sockaddr_in m_oAddress;
        int m_iHandle = -1;
    };
}
