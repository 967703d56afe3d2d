#pragma once

#include "base/PosixNetworkManager.h"
#include "base/PosixSocket.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Test
{
    using CSteadyClock = std::chrono::steady_clock;

    inline long long MillisecondsSince(CSteadyClock::time_point _start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(CSteadyClock::now() - _start).count();
    }

    // An HTTP server on 127.0.0.1 that plays a script of canned replies. It
    // takes connections one after the other; on each it reads one whole
    // request (header and Content-Length body), sends the next reply in its
    // pieces (each after its delay) and then either closes the connection
    // or waits on it for the next request. Once the script is played, a
    // connection left open stays silent until the client closes it. Every
    // wait ends after 10 s, so a broken client cannot hang a test.
    class CHttpTestServer
    {
    public:
        struct CPiece
        {
            int m_iDelayMs;
            std::string m_strBytes;
        };

        struct CReply
        {
            std::vector<CPiece> m_vecPieces;
            // Close the connection after this reply.
            bool m_bClose = true;
        };

        explicit CHttpTestServer(std::vector<CReply> _vecReplies) : m_vecReplies(std::move(_vecReplies))
        {
            m_iListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in oAddress;
            std::memset(&oAddress, 0, sizeof(oAddress));
            oAddress.sin_family = AF_INET;
            oAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(m_iListener, reinterpret_cast<sockaddr*>(&oAddress), sizeof(oAddress)) != 0 ||
                ::listen(m_iListener, 4) != 0)
                ADD_FAILURE() << "cannot listen on 127.0.0.1";
            socklen_t uLength = sizeof(oAddress);
            ::getsockname(m_iListener, reinterpret_cast<sockaddr*>(&oAddress), &uLength);
            m_iPort = ntohs(oAddress.sin_port);
            m_thread = std::thread([this]() { Serve(); });
        }

        // One reply on one connection.
        explicit CHttpTestServer(std::vector<CPiece> _vecPieces, bool _bCloseAfterReply = true)
            : CHttpTestServer(std::vector<CReply>{CReply{std::move(_vecPieces), _bCloseAfterReply}})
        {
        }

        ~CHttpTestServer()
        {
            m_bStop = true;
            m_thread.join();
            ::close(m_iListener);
        }

        CHttpTestServer(const CHttpTestServer&) = delete;
        CHttpTestServer& operator=(const CHttpTestServer&) = delete;

        int GetPort() const { return m_iPort; }

        // The request of that index as received; waits (bounded) for it to
        // have come whole. Empty when it never came.
        std::string GetRequest(std::size_t _uIndex = 0)
        {
            const CSteadyClock::time_point start = CSteadyClock::now();
            for (;;)
            {
                {
                    std::lock_guard<std::mutex> oLock(m_oMutex);
                    if (_uIndex < m_vecRequests.size())
                        return m_vecRequests[_uIndex];
                }
                if (m_bDone || MillisecondsSince(start) >= kLimitMs)
                    return std::string();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }

        std::size_t GetRequestCount()
        {
            std::lock_guard<std::mutex> oLock(m_oMutex);
            return m_vecRequests.size();
        }

        int GetConnectionCount() const { return m_iConnections; }

        // A loopback port on which nobody listens (it was free a moment ago).
        static int GetClosedPort()
        {
            const int iHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in oAddress;
            std::memset(&oAddress, 0, sizeof(oAddress));
            oAddress.sin_family = AF_INET;
            oAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(iHandle, reinterpret_cast<sockaddr*>(&oAddress), sizeof(oAddress));
            socklen_t uLength = sizeof(oAddress);
            ::getsockname(iHandle, reinterpret_cast<sockaddr*>(&oAddress), &uLength);
            ::close(iHandle);
            return ntohs(oAddress.sin_port);
        }

    private:
        static constexpr int kLimitMs = 10000;

        // Waits for the descriptor to be readable until the server stops or
        // the limit passes.
        bool WaitReadable(int _iHandle, CSteadyClock::time_point _start)
        {
            while (!m_bStop && MillisecondsSince(_start) < kLimitMs)
            {
                pollfd oPoll{_iHandle, POLLIN, 0};
                if (::poll(&oPoll, 1, 10) == 1)
                    return true;
            }
            return false;
        }

        // The length of the first whole request in the bytes (header up to
        // the empty line and as many body bytes as its Content-Length gives),
        // or 0 while it is incomplete.
        static std::size_t CompleteLength(const std::string& _strBytes)
        {
            const std::size_t uHeaderEnd = _strBytes.find("\r\n\r\n");
            if (uHeaderEnd == std::string::npos)
                return 0;
            std::size_t uBodyLength = 0;
            const std::size_t uField = _strBytes.find("Content-Length: ");
            if (uField != std::string::npos && uField < uHeaderEnd)
                uBodyLength = std::strtoul(_strBytes.c_str() + uField + 16, nullptr, 10);
            const std::size_t uLength = uHeaderEnd + 4 + uBodyLength;
            return _strBytes.size() >= uLength ? uLength : 0;
        }

        // Plays the script on one connection; returns whether the connection
        // is still open (the client has not closed it).
        bool ServeConnection(int _iConnection, CSteadyClock::time_point _start)
        {
            std::string strPending;
            char buffer[4096];
            while (m_uNextReply < m_vecReplies.size())
            {
                std::size_t uLength = CompleteLength(strPending);
                while (uLength == 0)
                {
                    if (!WaitReadable(_iConnection, _start))
                        return true;
                    const ssize_t iRead = ::recv(_iConnection, buffer, sizeof(buffer), 0);
                    if (iRead <= 0)
                        return false;
                    strPending.append(buffer, static_cast<std::size_t>(iRead));
                    uLength = CompleteLength(strPending);
                }
                {
                    std::lock_guard<std::mutex> oLock(m_oMutex);
                    m_vecRequests.push_back(strPending.substr(0, uLength));
                }
                strPending.erase(0, uLength);

                const CReply& reply = m_vecReplies[m_uNextReply++];
                for (const CPiece& piece : reply.m_vecPieces)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(piece.m_iDelayMs));
                    ::send(_iConnection, piece.m_strBytes.data(), piece.m_strBytes.size(), MSG_NOSIGNAL);
                }
                if (reply.m_bClose)
                    return true;
            }
            // Silent until the client closes or the test ends.
            while (WaitReadable(_iConnection, _start))
                if (::recv(_iConnection, buffer, sizeof(buffer), 0) <= 0)
                    break;
            return false;
        }

        void Serve()
        {
            const CSteadyClock::time_point start = CSteadyClock::now();
            while (m_uNextReply < m_vecReplies.size() && WaitReadable(m_iListener, start))
            {
                const int iConnection = ::accept(m_iListener, nullptr, nullptr);
                if (iConnection < 0)
                    break;
                ++m_iConnections;
                ServeConnection(iConnection, start);
                ::close(iConnection);
            }
            m_bDone = true;
        }

        std::vector<CReply> m_vecReplies;
        std::size_t m_uNextReply = 0;
        int m_iListener = -1;
        int m_iPort = 0;
        std::thread m_thread;
        std::atomic<bool> m_bStop{false};
        std::atomic<bool> m_bDone{false};
        std::atomic<int> m_iConnections{0};
        std::mutex m_oMutex;
        std::vector<std::string> m_vecRequests;
    };

    // Hands out sockets to a loopback port whatever host and port are asked
    // for, so that no test ever reaches another machine, and records what
    // was asked and released.
    class CLoopbackNetworkManager : public Base::CPosixNetworkManager
    {
    public:
        explicit CLoopbackNetworkManager(int _iPort) : m_iPort(_iPort) {}

        Base::CSocket* CreateSocket(const Base::CString& _strHost, std::int32_t _iPort) override
        {
            m_vecHosts.push_back(_strHost);
            m_vecPorts.push_back(_iPort);
            if (m_bRefuseSockets)
                return nullptr;
            m_pLastSocket = new Base::CPosixSocket("127.0.0.1", m_iPort);
            return m_pLastSocket;
        }

        void ReleaseSocket(Base::CSocket* _pSocket) override
        {
            ++m_iReleased;
            Base::CPosixNetworkManager::ReleaseSocket(_pSocket);
        }

        int m_iPort;
        bool m_bRefuseSockets = false;
        std::vector<Base::CString> m_vecHosts;
        std::vector<std::int32_t> m_vecPorts;
        Base::CSocket* m_pLastSocket = nullptr;
        int m_iReleased = 0;
    };
}
