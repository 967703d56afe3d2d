#include "base/HttpRequest.h"

#include "base/HttpReply.h"
#include "base/PosixNetworkManager.h"
#include "base/PosixSocket.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using CClock = std::chrono::steady_clock;

    // Every wait of the fake server ends after this long.
    constexpr int kServerLimitMs = 10000;

    long long MillisecondsSince(CClock::time_point _start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(CClock::now() - _start).count();
    }

    // An HTTP server on 127.0.0.1 for one connection: it reads one request,
    // then sends its canned reply in the pieces given (each after its
    // delay), then either closes or stays silent until the client closes.
    class CFakeHttpServer
    {
    public:
        struct CPiece
        {
            int m_iDelayMs;
            std::string m_strBytes;
        };

        explicit CFakeHttpServer(std::vector<CPiece> _vecPieces, bool _bCloseAfterReply = true)
            : m_vecPieces(std::move(_vecPieces)), m_bCloseAfterReply(_bCloseAfterReply)
        {
            m_iListener = ::socket(AF_INET, SOCK_STREAM, 0);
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

        ~CFakeHttpServer()
        {
            m_bStop = true;
            m_thread.join();
            ::close(m_iListener);
        }

        CFakeHttpServer(const CFakeHttpServer&) = delete;
        CFakeHttpServer& operator=(const CFakeHttpServer&) = delete;

        int GetPort() const { return m_iPort; }

        // The request as received; waits (bounded) for the server to have
        // read it whole.
        std::string GetRequest()
        {
            const CClock::time_point start = CClock::now();
            while (!m_bRequestDone && MillisecondsSince(start) < kServerLimitMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard<std::mutex> oLock(m_oMutex);
            return m_strRequest;
        }

    private:
        // Waits for the descriptor to be readable until the server stops or
        // the limit passes.
        bool WaitReadable(int _iHandle, CClock::time_point _start)
        {
            while (!m_bStop && MillisecondsSince(_start) < kServerLimitMs)
            {
                pollfd oPoll{_iHandle, POLLIN, 0};
                if (::poll(&oPoll, 1, 10) == 1)
                    return true;
            }
            return false;
        }

        // The header up to the empty line and as many body bytes as its
        // Content-Length gives.
        static bool IsComplete(const std::string& _strRequest)
        {
            const std::size_t uHeaderEnd = _strRequest.find("\r\n\r\n");
            if (uHeaderEnd == std::string::npos)
                return false;
            std::size_t uBodyLength = 0;
            const std::size_t uField = _strRequest.find("Content-Length: ");
            if (uField != std::string::npos && uField < uHeaderEnd)
                uBodyLength = std::strtoul(_strRequest.c_str() + uField + 16, nullptr, 10);
            return _strRequest.size() >= uHeaderEnd + 4 + uBodyLength;
        }

        void Serve()
        {
            const CClock::time_point start = CClock::now();
            if (!WaitReadable(m_iListener, start))
                return;
            const int iConnection = ::accept(m_iListener, nullptr, nullptr);
            if (iConnection < 0)
                return;

            char buffer[4096];
            bool bComplete = false;
            while (!bComplete && WaitReadable(iConnection, start))
            {
                const ssize_t iRead = ::recv(iConnection, buffer, sizeof(buffer), 0);
                if (iRead <= 0)
                    break;
                std::lock_guard<std::mutex> oLock(m_oMutex);
                m_strRequest.append(buffer, static_cast<std::size_t>(iRead));
                bComplete = IsComplete(m_strRequest);
            }
            m_bRequestDone = true;

            for (const CPiece& piece : m_vecPieces)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(piece.m_iDelayMs));
                ::send(iConnection, piece.m_strBytes.data(), piece.m_strBytes.size(), MSG_NOSIGNAL);
            }
            if (!m_bCloseAfterReply)
            {
                // Silent until the client closes (reads 0) or the test ends.
                while (WaitReadable(iConnection, start))
                    if (::recv(iConnection, buffer, sizeof(buffer), 0) <= 0)
                        break;
            }
            ::close(iConnection);
        }

        std::vector<CPiece> m_vecPieces;
        bool m_bCloseAfterReply;
        int m_iListener = -1;
        int m_iPort = 0;
        std::thread m_thread;
        std::atomic<bool> m_bStop{false};
        std::atomic<bool> m_bRequestDone{false};
        std::mutex m_oMutex;
        std::string m_strRequest;
    };

    // Hands out sockets to the fake server whatever port is asked for, and
    // records what was asked and released.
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

    const char* const s_szPong = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPong";
}

TEST(CHttpRequestTest, PostSendsTheFormAndParsesTheReply)
{
    CFakeHttpServer server({{0, s_szPong}});
    CLoopbackNetworkManager manager(server.GetPort());
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(2000);
        request.SetUserAgent("Game", "1.0.0");
        ASSERT_TRUE(request.Connect("H"));
        ASSERT_EQ(manager.m_vecPorts.size(), 1u);
        EXPECT_EQ(manager.m_vecHosts[0], "H");
        EXPECT_EQ(manager.m_vecPorts[0], 80);

        Base::CHttpReply reply = request.Post("games/services/service.py", {"Function"}, {"Ping"});
        EXPECT_EQ(server.GetRequest(), "POST /games/services/service.py HTTP/1.1\r\nHost: H\r\n"
                                       "User-Agent: Game/1.0.0\r\nContent-Length: 13\r\n"
                                       "Content-Type:application/x-www-form-urlencoded\r\n\r\nFunction=Ping");
        EXPECT_FALSE(reply.HasTimedOut());
        EXPECT_GE(reply.GetElapsedTime(), 0);
        EXPECT_LT(reply.GetElapsedTime(), 2000);
        EXPECT_EQ(reply.GetErrorMessage(), "");
        EXPECT_EQ(reply.GetMajorVersion(), 1);
        EXPECT_EQ(reply.GetMinorVersion(), 1);
        EXPECT_EQ(reply.GetStatusCode(), 200);
        EXPECT_EQ(reply.GetStatusClass(), 2);
        EXPECT_EQ(reply.GetReasonPhrase(), "OK");
        EXPECT_EQ(reply.GetContentLength(), 4);
        EXPECT_EQ(reply.GetBodyReader().ReadWord(), "Pong");
    }
    // The request closed and released its socket.
    EXPECT_EQ(manager.m_iReleased, 1);
}

TEST(CHttpRequestTest, RequestLinesFollowTheUserAgentAndForm)
{
    struct CCase
    {
        const char* m_szName;
        const char* m_szVersion;
        std::vector<Base::CString> m_vecKeys;
        std::vector<Base::CString> m_vecValues;
        const char* m_szExpected;
    };
    const std::string strType = "Content-Type:application/x-www-form-urlencoded\r\n\r\n";
    const CCase cases[] = {
        {"", "1.0", {"Function"}, {"Ping"}, "Content-Length: 13\r\n"},
        {"Game", "", {"Function"}, {"Ping"}, "User-Agent: Game\r\nContent-Length: 13\r\n"},
        {"", "", {}, {}, "Content-Length: 0\r\n"},
        // Sent as given: no escaping; a value missing from the list is empty.
        {"", "", {"a", "b b", "c"}, {"1&2", ""}, "Content-Length: 13\r\n"},
        {"", "", {"Version", "ProductName"}, {"1.2", "Farm", "unused"}, "Content-Length: 28\r\n"},
    };
    const char* const bodies[] = {"Function=Ping", "Function=Ping", "", "a=1&2&b b=&c=", "Version=1.2&ProductName=Farm"};
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CCase& testCase = cases[i];
        SCOPED_TRACE(i);
        CFakeHttpServer server({{0, s_szPong}});
        CLoopbackNetworkManager manager(server.GetPort());
        Base::CHttpRequest request(&manager);
        request.SetTimeout(2000);
        request.SetUserAgent(testCase.m_szName, testCase.m_szVersion);
        ASSERT_TRUE(request.Connect("example.test"));
        const Base::CHttpReply reply = request.Post("p", testCase.m_vecKeys, testCase.m_vecValues);
        EXPECT_EQ(server.GetRequest(), "POST /p HTTP/1.1\r\nHost: example.test\r\n" +
                                           std::string(testCase.m_szExpected) + strType + bodies[i]);
        EXPECT_EQ(reply.GetStatusCode(), 200);
    }
}

TEST(CHttpRequestTest, GetSendsOnlyTheRequestLineAndHost)
{
    CFakeHttpServer server({{0, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n7\r\nmissing"}});
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(2000);
    request.SetUserAgent("Game", "1.0.0");
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Get("index.html");
    EXPECT_EQ(server.GetRequest(), "GET /index.html HTTP/1.1\r\nHost: H\r\n\r\n");
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_GE(reply.GetElapsedTime(), 0);
    EXPECT_EQ(reply.GetStatusClass(), 4);
    EXPECT_EQ(reply.GetContentLength(), 7);
    EXPECT_EQ(reply.GetBodyReader().ReadToEnd(), "missing");
}

TEST(CHttpRequestTest, ReplyInPiecesWithinTheTimeOut)
{
    CFakeHttpServer server({{60, "HTTP/1.1 20"}, {60, "0 OK\r\nContent-"}, {60, "Length: 5\r\n\r\nhel"}, {60, "lo"}});
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(1500);
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Post("p", {}, {});
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_GE(reply.GetElapsedTime(), 40);
    EXPECT_LT(reply.GetElapsedTime(), 1500);
    EXPECT_EQ(reply.GetErrorMessage(), "");
    EXPECT_EQ(reply.GetStatusCode(), 200);
    EXPECT_EQ(reply.GetContentLength(), 5);
    EXPECT_EQ(reply.GetBodyReader().Read(5), "hello");
}

TEST(CHttpRequestTest, SilentServerTimesOut)
{
    for (const bool bPost : {true, false})
    {
        SCOPED_TRACE(bPost ? "POST" : "GET");
        CFakeHttpServer server({}, false);
        CLoopbackNetworkManager manager(server.GetPort());
        Base::CHttpRequest request(&manager);
        ASSERT_TRUE(request.Connect("H"));
        // Set after connecting: it reaches the socket too.
        request.SetTimeout(150);
        EXPECT_EQ(request.GetTimeout(), 150);
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = bPost ? request.Post("p", {"Function"}, {"Ping"}) : request.Get("p");
        const long long iWaited = MillisecondsSince(start);
        EXPECT_GE(iWaited, 145);
        EXPECT_LT(iWaited, 2000);
        EXPECT_TRUE(reply.HasTimedOut());
        if (bPost)
        {
            EXPECT_GE(reply.GetElapsedTime(), 150);
            EXPECT_LT(reply.GetElapsedTime(), 2000);
        }
        else
            EXPECT_EQ(reply.GetElapsedTime(), -1);
        // Not parsed.
        EXPECT_EQ(reply.GetStatusCode(), 0);
        EXPECT_EQ(reply.GetContentLength(), -1);
        EXPECT_EQ(reply.GetErrorMessage(), "");
    }
}

TEST(CHttpRequestTest, BadHeaderShowsOnlyInTheErrorMessage)
{
    ::Test::CLogFile log;
    CFakeHttpServer server({{0, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\nPong"}});
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(2000);
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_EQ(reply.GetErrorMessage(), "Error: Bad HTTP Header Fields");
    EXPECT_EQ(reply.GetStatusCode(), 200);
    EXPECT_FALSE(log.Contains("Error: Bad HTTP"));
}

TEST(CHttpRequestTest, ConnectionFailures)
{
    int iClosedPort = 0;
    {
        CFakeHttpServer server({});
        iClosedPort = server.GetPort();
    }

    // No socket from the network manager.
    CLoopbackNetworkManager refusing(iClosedPort);
    refusing.m_bRefuseSockets = true;
    {
        Base::CHttpRequest request(&refusing);
        EXPECT_FALSE(request.Connect("H"));
        // Nothing to send on: the reply has timed out at once.
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
        EXPECT_LT(MillisecondsSince(start), 100);
        EXPECT_TRUE(reply.HasTimedOut());
        EXPECT_EQ(reply.GetElapsedTime(), -1);
        EXPECT_TRUE(request.Get("p").HasTimedOut());
        request.SkipResponse();
    }
    EXPECT_EQ(refusing.m_iReleased, 0);

    // Nobody listens on the port any more.
    CLoopbackNetworkManager manager(iClosedPort);
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(100);
        EXPECT_FALSE(request.Connect("H"));
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
        EXPECT_LT(MillisecondsSince(start), 2000);
        EXPECT_TRUE(reply.HasTimedOut());
    }
    EXPECT_EQ(manager.m_iReleased, 1);

    // No network manager at all.
    Base::CHttpRequest request(nullptr);
    EXPECT_FALSE(request.Connect("H"));
}

TEST(CHttpRequestTest, ConnectingAgainReleasesTheFirstSocket)
{
    CFakeHttpServer first({{0, s_szPong}});
    CLoopbackNetworkManager manager(first.GetPort());
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(2000);
        ASSERT_TRUE(request.Connect("one"));
        CFakeHttpServer second({{0, "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"}});
        manager.m_iPort = second.GetPort();
        ASSERT_TRUE(request.Connect("two"));
        EXPECT_EQ(manager.m_iReleased, 1);
        {
            const Base::CHttpReply reply = request.Post("p", {}, {});
            EXPECT_EQ(reply.GetStatusCode(), 204);
        }
        EXPECT_EQ(second.GetRequest().substr(0, 29), "POST /p HTTP/1.1\r\nHost: two\r\n");
    }
    EXPECT_EQ(manager.m_iReleased, 2);
    EXPECT_EQ(manager.m_vecHosts, (std::vector<Base::CString>{"one", "two"}));
}

TEST(CHttpRequestTest, SkipResponseDrainsTheConnection)
{
    const std::string strBody(100000, 'x');
    CFakeHttpServer server({{0, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + strBody}}, false);
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(300);
    ASSERT_TRUE(request.Connect("H"));
    {
        Base::CHttpReply reply = request.Post("p", {}, {});
        ASSERT_FALSE(reply.HasTimedOut());
        EXPECT_EQ(reply.GetContentLength(), 100000);
        EXPECT_EQ(reply.GetBodyReader().Read(3), "xxx");
    }
    const CClock::time_point start = CClock::now();
    request.SkipResponse();
    EXPECT_LT(MillisecondsSince(start), 5000);
    // Nothing is left, though the server keeps the connection open.
    ASSERT_NE(manager.m_pLastSocket, nullptr);
    EXPECT_FALSE(manager.m_pLastSocket->HasData());
}
