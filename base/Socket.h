#pragma once

#include "base/Stream.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CBuffer;

    // A byte stream over one blocking TCP connection to a host and port. Used
    // as: create through the network manager, SetTimeout, Connect, Send/Write
    // and Receive/Read, Close, then release through the network manager.
    // Destroying a socket does not close it: Close is explicit.
    class CSocket : public CStream
    {
        BASE_DECLARE_TYPE(CSocket, CStream)
    public:
        // _strHost is a host name or a dotted IPv4 address.
        CSocket(const CString& _strHost, std::int32_t _iPort);
        ~CSocket() override = default;

        // Sends the whole buffer in one Send; returns the bytes sent, 0 when
        // the send failed.
        std::uint32_t Write(const CBuffer& _buffer) override;
        // Receives up to _uLength bytes into _buffer; the offset is not used,
        // a connection has no positions.
        void Read(CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) override;

        // Returns false when the host does not resolve or the connection
        // cannot be made; nothing is logged.
        virtual bool Connect() = 0;
        // Returns 0 on success, -1 when the socket was not open or closing
        // failed.
        virtual std::int32_t Close() = 0;
        // Makes _buffer hold what one receive delivered (at most _uMaximum
        // bytes) and returns its count; 0 when the peer closed the connection.
        // A receive error is reported (logged, not fatal), leaves _buffer
        // empty and returns -1.
        virtual std::int32_t Receive(CBuffer& _buffer, std::uint32_t _uMaximum) = 0;
        // One send of every byte of the buffer; returns the bytes sent, or -1
        // on error (not reported). A partial send is not repeated.
        virtual std::int32_t Send(const CBuffer& _buffer) = 0;

        // How long HasData waits for the first incoming byte, in milliseconds.
        void SetTimeout(std::int32_t _iMilliseconds) { m_iTimeout = _iMilliseconds; }

    protected:
        CString m_strHost;
        std::int32_t m_iPort;
        std::int32_t m_iTimeout = 200;
    };
}
