#include "base/PosixSocket.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Convert.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace Base
{
    namespace
    {
        // Name lookup and connection each give up after this long, so a
        // silent name server or an unreachable host cannot hang the program.
        constexpr int kConnectLimitMs = 5000;

        using CSteadyClock = std::chrono::steady_clock;

        int RemainingMs(CSteadyClock::time_point _deadline)
        {
            const auto remaining =
                std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - CSteadyClock::now()).count();
            return remaining > 0 ? static_cast<int>(remaining) : 0;
        }

        // poll() that resumes after signals until the deadline passes.
        // Returns poll's result: 1 when the descriptor is ready, 0 on time-out,
        // -1 on error.
        int PollUntil(int _iHandle, short _iEvents, CSteadyClock::time_point _deadline)
        {
            for (;;)
            {
                pollfd oPoll;
                oPoll.fd = _iHandle;
                oPoll.events = _iEvents;
                oPoll.revents = 0;
                const int iResult = ::poll(&oPoll, 1, RemainingMs(_deadline));
                if (iResult < 0 && errno == EINTR)
                    continue;
                return iResult;
            }
        }

        // The lookup runs on a helper thread so the caller can stop waiting
        // after the limit; the thread owns a share of the state and finishes
        // on its own when the caller has given up.
        struct CLookup
        {
            std::mutex m_oMutex;
            std::condition_variable m_oDone;
            bool m_bDone = false;
            bool m_bFound = false;
            in_addr m_oAddress{};
        };

        // Returns false when the host does not resolve to an IPv4 address
        // within the limit; nothing is logged.
        bool ResolveHost(const CString& _strHost, in_addr& _oAddress)
        {
            if (::inet_pton(AF_INET, _strHost.c_str(), &_oAddress) == 1)
                return true;

            auto pLookup = std::make_shared<CLookup>();
            const std::string strHost = _strHost;
            try
            {
                std::thread([pLookup, strHost]() {
                    addrinfo oHints;
                    std::memset(&oHints, 0, sizeof(oHints));
                    oHints.ai_family = AF_INET;
                    oHints.ai_socktype = SOCK_STREAM;
                    oHints.ai_protocol = IPPROTO_TCP;
                    addrinfo* pResults = nullptr;
                    const int iError = ::getaddrinfo(strHost.c_str(), nullptr, &oHints, &pResults);
                    std::lock_guard<std::mutex> oLock(pLookup->m_oMutex);
                    if (iError == 0 && pResults && pResults->ai_addr && pResults->ai_family == AF_INET)
                    {
                        pLookup->m_oAddress = reinterpret_cast<const sockaddr_in*>(pResults->ai_addr)->sin_addr;
                        pLookup->m_bFound = true;
                    }
                    if (pResults)
                        ::freeaddrinfo(pResults);
                    pLookup->m_bDone = true;
                    pLookup->m_oDone.notify_all();
                }).detach();
            }
            catch (const std::system_error&)
            {
                return false;
            }

            std::unique_lock<std::mutex> oLock(pLookup->m_oMutex);
            if (!pLookup->m_oDone.wait_for(oLock, std::chrono::milliseconds(kConnectLimitMs),
                                           [&pLookup]() { return pLookup->m_bDone; }))
                return false;
            if (!pLookup->m_bFound)
                return false;
            _oAddress = pLookup->m_oAddress;
            return true;
        }

        // Connects the blocking socket within the limit; the socket is
        // blocking again afterwards. Returns false when the connection is
        // refused, fails or does not complete in time.
        bool ConnectWithLimit(int _iHandle, const sockaddr_in& _oAddress)
        {
            const int iFlags = ::fcntl(_iHandle, F_GETFL, 0);
            if (iFlags < 0 || ::fcntl(_iHandle, F_SETFL, iFlags | O_NONBLOCK) < 0)
                return false;

            bool bConnected = false;
            if (::connect(_iHandle, reinterpret_cast<const sockaddr*>(&_oAddress), sizeof(_oAddress)) == 0)
                bConnected = true;
            else if (errno == EINPROGRESS || errno == EINTR)
            {
                const auto deadline = CSteadyClock::now() + std::chrono::milliseconds(kConnectLimitMs);
                if (PollUntil(_iHandle, POLLOUT, deadline) == 1)
                {
                    int iError = 0;
                    socklen_t uLength = sizeof(iError);
                    bConnected = ::getsockopt(_iHandle, SOL_SOCKET, SO_ERROR, &iError, &uLength) == 0 && iError == 0;
                }
            }

            if (::fcntl(_iHandle, F_SETFL, iFlags) < 0)
                return false;
            return bConnected;
        }
    }

    CPosixSocket::CPosixSocket(const CString& _strHost, std::int32_t _iPort) : CSocket(_strHost, _iPort)
    {
        std::memset(&m_oAddress, 0, sizeof(m_oAddress));
        m_oAddress.sin_family = AF_INET;
        m_oAddress.sin_port = htons(static_cast<std::uint16_t>(_iPort));
    }

    std::uint32_t CPosixSocket::GetSize()
    {
        return HasData() ? 0xFFFFFFFFu : 0u;
    }

    // Returns false, without waiting, when the socket is not connected.
    bool CPosixSocket::HasData()
    {
        if (m_iHandle < 0)
            return false;
        const int iTimeout = m_iTimeout > 0 ? m_iTimeout : 0;
        return PollUntil(m_iHandle, POLLIN, CSteadyClock::now() + std::chrono::milliseconds(iTimeout)) == 1;
    }

    // Returns false when the host does not resolve, no socket can be made or
    // the connection fails; each step is bounded by the 5 s limit.
    bool CPosixSocket::Connect()
    {
        // A second connection replaces the first instead of leaking it.
        if (m_iHandle >= 0)
            Close();

        if (!ResolveHost(m_strHost, m_oAddress.sin_addr))
            return false;

        m_iHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_iHandle < 0)
            return false;

        if (!ConnectWithLimit(m_iHandle, m_oAddress))
        {
            ::close(m_iHandle);
            m_iHandle = -1;
            return false;
        }
        return true;
    }

    // Returns -1 when the socket is not open or closing fails.
    std::int32_t CPosixSocket::Close()
    {
        if (m_iHandle < 0)
            return -1;
        const int iResult = ::close(m_iHandle);
        m_iHandle = -1;
        return iResult == 0 ? 0 : -1;
    }

    // Reports "Socket Error #<errno>" (logged, not fatal), leaves the buffer
    // empty and returns -1 when the receive fails.
    std::int32_t CPosixSocket::Receive(CBuffer& _buffer, std::uint32_t _uMaximum)
    {
        // One receive never reports more than fits the int result.
        const std::uint32_t uMaximum = _uMaximum > static_cast<std::uint32_t>(INT32_MAX) ? INT32_MAX : _uMaximum;
        _buffer.Resize(uMaximum);
        ssize_t sizeRead;
        do
            sizeRead = ::recv(m_iHandle, uMaximum ? _buffer.GetData() : nullptr, uMaximum, 0);
        while (sizeRead < 0 && errno == EINTR);

        if (sizeRead < 0)
        {
            const int iError = errno;
            _buffer.Clear();
            Verify(false, "sizeRead != SOCKET_ERROR", "Socket Error #" + ConvertToString(static_cast<std::int32_t>(iError)));
            return -1;
        }
        _buffer.Resize(static_cast<std::uint32_t>(sizeRead));
        return static_cast<std::int32_t>(sizeRead);
    }

    // Returns -1, unreported, when the send fails. A peer that has gone away
    // gives an error here rather than a signal that ends the process.
    std::int32_t CPosixSocket::Send(const CBuffer& _buffer)
    {
        const std::uint32_t uSize = _buffer.GetSize() > static_cast<std::uint32_t>(INT32_MAX) ? INT32_MAX : _buffer.GetSize();
        ssize_t sizeSent;
        do
            sizeSent = ::send(m_iHandle, _buffer.GetData(), uSize, MSG_NOSIGNAL);
        while (sizeSent < 0 && errno == EINTR);
        return sizeSent < 0 ? -1 : static_cast<std::int32_t>(sizeSent);
    }
}
