/*
 * Holds the host and port and maps the stream's Write and Read onto the derived socket's Send and
 * Receive.
 */
#include "base/Socket.h"

#include "base/Buffer.h"

namespace Base
{
    CSocket::CSocket(const CString& _strHost, std::int32_t _iPort) : m_strHost(_strHost), m_iPort(_iPort)
    {
    }

    std::uint32_t CSocket::Write(const CBuffer& _buffer)
    {
        const std::int32_t iSent = Send(_buffer);
        // A failed send (-1) is reported as 0 bytes written.
        return iSent < 0 ? 0u : static_cast<std::uint32_t>(iSent);
    }

    void CSocket::Read(CBuffer& _buffer, std::uint32_t /*_uOffset*/, std::uint32_t _uLength)
    {
        // The count is dropped; the buffer alone shows what came, and it is empty on error.
        Receive(_buffer, _uLength);
    }
}
