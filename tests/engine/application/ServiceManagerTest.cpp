/*
 * Drives Engine::CServiceManager against a local HTTP test server reached through a loopback
 * network manager, checking the exact form it posts and how it reads the replies. Each
 * CHttpTestServer is given replies paired with a delay in milliseconds before it answers, and
 * GetRequest returns the raw request it received. Ping returns the elapsed milliseconds for a
 * "Pong" reply and -1 otherwise. IsUpToDate answers false only for a body starting with the word
 * "false", and true on each failure tried here. The loopback manager records the ports and hosts
 * the service asks for and how many connections were released.
 */
#include "engine/application/ServiceManager.h"

#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ::Test::CHttpTestServer;
    using ::Test::CLoopbackNetworkManager;
    using ::Test::MillisecondsSince;
    using CClock = ::Test::CSteadyClock;

    const char* const s_szPath = "games/services/service.py";

    std::string Reply(const std::string& _strBody)
    {
        // Builds a minimal 200 response whose Content-Length is the body's byte count, so
        // Reply("Pong\r\n") declares 6.
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(_strBody.size()) + "\r\n\r\n" + _strBody;
    }

    // A client of the service at "services.example", reached on the test's
    // loopback server.
    struct CClient
    {
        // m_Manager is declared before m_Service, so it is built first and its address is usable
        // when the service takes it; swapping the two fields would hand the service an unbuilt
        // manager.
        explicit CClient(int _iPort) : m_Manager(_iPort), m_Service(&m_Manager, "services.example", s_szPath)
        {
            m_Service.SetTimeout(2000);
            m_Service.SetProductInfo("Hollowmere", "1.0.0");
        }

        CLoopbackNetworkManager m_Manager;
        Engine::CServiceManager m_Service;
    };
}

TEST(CServiceManagerTest, SettingsAndTypeIdentity)
{
    CLoopbackNetworkManager manager(0);
    Engine::CServiceManager service(&manager, "host", "path");
    // A fresh service starts with a 200 ms time-out and an empty product name until SetProductInfo
    // is called.
    EXPECT_EQ(service.GetTimeout(), 200);
    EXPECT_EQ(service.GetHost(), "host");
    EXPECT_EQ(service.GetPath(), "path");
    EXPECT_EQ(service.GetNetworkManager(), &manager);
    EXPECT_EQ(service.GetProductName(), "");
    service.SetProductInfo("Hollowmere", "1.0.0");
    service.SetTimeout(800);
    EXPECT_EQ(service.GetProductName(), "Hollowmere");
    EXPECT_EQ(service.GetTimeout(), 800);
    EXPECT_TRUE(service.IsTypeOf(Engine::CServiceManager::GetStaticType()));
    // The type check also accepts the type of the Base::IUncopyable base.
    EXPECT_TRUE(service.IsTypeOf(Base::IUncopyable::GetStaticType()));
}

TEST(CServiceManagerTest, PingSendsTheFormAndReturnsTheElapsedTimeForPong)
{
    // The server waits 40 ms before answering, so the elapsed time checked below must be at least
    // 30 ms, which leaves slack for timer rounding.
    CHttpTestServer server({{40, Reply("Pong\r\n")}});
    CClient client(server.GetPort());
    const std::int32_t iElapsed = client.m_Service.Ping();
    // Content-Length 13 is the byte count of "Function=Ping"; the User-Agent joins product name
    // and version with a slash, and no space follows "Content-Type:".
    EXPECT_EQ(server.GetRequest(), "POST /games/services/service.py HTTP/1.1\r\nHost: services.example\r\n"
                                   "User-Agent: Hollowmere/1.0.0\r\nContent-Length: 13\r\n"
                                   "Content-Type:application/x-www-form-urlencoded\r\n\r\nFunction=Ping");
    EXPECT_GE(iElapsed, 30);
    EXPECT_LT(iElapsed, 2000);
    // The service asks the manager for port 80, although the loopback manager reaches the server
    // on its own port.
    EXPECT_EQ(client.m_Manager.m_vecPorts, std::vector<std::int32_t>{80});
    // The connection is closed and released before the call returns.
    EXPECT_EQ(client.m_Manager.m_iReleased, 1);
}

TEST(CServiceManagerTest, PingFailsForAnyOtherReply)
{
    // Only an exact "Pong" counts, with or without a trailing CR LF: a different case, an extra
    // character, a leading space, or an empty body with or without its length all give -1.
    const std::vector<std::string> replies = {Reply("pong"), Reply("Pong!"), Reply(""), Reply(" Pong"),
                                              "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"};
    for (const std::string& strReply : replies)
    {
        SCOPED_TRACE(strReply);
        CHttpTestServer server({{0, strReply}});
        CClient client(server.GetPort());
        EXPECT_EQ(client.m_Service.Ping(), -1);
    }
}

TEST(CServiceManagerTest, PingUsesItsOwnTimeOut)
{
    // The reply comes after 400 ms: too late for 150 ms, in time for the
    // stored 2000 ms.
    for (const std::int32_t iTimeout : {150, -1})
    {
        SCOPED_TRACE(iTimeout);
        CHttpTestServer server({{400, Reply("Pong")}});
        CClient client(server.GetPort());
        const CClock::time_point start = CClock::now();
        // An argument of -1 makes Ping use the stored 2000 ms time-out, while 150 overrides it for
        // this call, which must then give up before the 400 ms reply arrives.
        const std::int32_t iElapsed = client.m_Service.Ping(iTimeout);
        if (iTimeout == 150)
        {
            EXPECT_EQ(iElapsed, -1);
            EXPECT_LT(MillisecondsSince(start), 390);
        }
        else
            EXPECT_GE(iElapsed, 390);
    }
}

TEST(CServiceManagerTest, IsUpToDateSendsTheFormAndReadsTheFirstWord)
{
    struct CCase
    {
        const char* m_szBody;
        bool m_bUpToDate;
    };
    // Only a first word of "false", in any letter case, means out of date; "falsey", "0", "no" and
    // an empty body all count as up to date.
    const CCase cases[] = {
        {"false", false}, {"FALSE\r\n", false}, {"False and more text", false}, {"true", true},
        {"0", true},      {"no", true},         {"", true},                    {"falsey", true},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szBody);
        CHttpTestServer server({{0, Reply(testCase.m_szBody)}});
        CClient client(server.GetPort());
        EXPECT_EQ(client.m_Service.IsUpToDate("1.0.0"), testCase.m_bUpToDate);
        // Content-Length 56 is 19 bytes for "Function=IsUpToDate", 14 for "&Version=1.0.0" and 23
        // for "&ProductName=Hollowmere".
        EXPECT_EQ(server.GetRequest(), "POST /games/services/service.py HTTP/1.1\r\nHost: services.example\r\n"
                                       "User-Agent: Hollowmere/1.0.0\r\nContent-Length: 56\r\n"
                                       "Content-Type:application/x-www-form-urlencoded\r\n\r\n"
                                       "Function=IsUpToDate&Version=1.0.0&ProductName=Hollowmere");
    }
}

TEST(CServiceManagerTest, AVersionHoldingSeparatorsStaysOneField)
{
    CHttpTestServer server({{0, Reply("false")}});
    CClient client(server.GetPort());
    EXPECT_FALSE(client.m_Service.IsUpToDate("1.0&ProductName=Other"));
    const std::string strRequest = server.GetRequest();
    // The body starts 4 bytes past the blank line. The '&' and '=' inside the version are sent as
    // %26 and %3D, so the server sees one Version field and the real product name.
    EXPECT_EQ(strRequest.substr(strRequest.find("\r\n\r\n") + 4),
              "Function=IsUpToDate&Version=1.0%26ProductName%3DOther&ProductName=Hollowmere");
}

TEST(CServiceManagerTest, SilentServiceMeansUpToDateAndNoPong)
{
    for (const bool bPing : {true, false})
    {
        SCOPED_TRACE(bPing ? "Ping" : "IsUpToDate");
        // With no reply queued, the server never answers, so both calls run until the 150 ms
        // time-out: Ping gives -1 and IsUpToDate falls back to true.
        CHttpTestServer server({}, false);
        CClient client(server.GetPort());
        client.m_Service.SetTimeout(150);
        const CClock::time_point start = CClock::now();
        if (bPing)
            EXPECT_EQ(client.m_Service.Ping(), -1);
        else
            EXPECT_TRUE(client.m_Service.IsUpToDate("1.0.0"));
        EXPECT_GE(MillisecondsSince(start), 140);
        EXPECT_LT(MillisecondsSince(start), 2000);
    }
}

// A refused connection and a service without a host both give the failure
// values at once, without waiting for the time-out.
TEST(CServiceManagerTest, UnreachableServiceFailsAtOnce)
{
    // Nothing listens on this port, so the connection fails before any time-out; the 3000 ms
    // time-outs make any wait show against the 1000 ms bound.
    CLoopbackNetworkManager refused(CHttpTestServer::GetClosedPort());
    Engine::CServiceManager service(&refused, "services.example", s_szPath);
    service.SetTimeout(3000);
    CLoopbackNetworkManager unused(CHttpTestServer::GetClosedPort());
    Engine::CServiceManager noHost(&unused, "", s_szPath);
    noHost.SetTimeout(3000);

    const CClock::time_point start = CClock::now();
    EXPECT_EQ(service.Ping(), -1);
    EXPECT_EQ(service.Ping(5000), -1);
    EXPECT_TRUE(service.IsUpToDate("1.0.0"));
    EXPECT_EQ(noHost.Ping(), -1);
    EXPECT_TRUE(noHost.IsUpToDate("1.0.0"));
    EXPECT_LT(MillisecondsSince(start), 1000);

    // One host entry for each call made on the refused service: two pings and one up-to-date
    // check.
    EXPECT_EQ(refused.m_vecHosts.size(), 3u);
    // Without a host no socket is even made.
    EXPECT_TRUE(unused.m_vecHosts.empty());
}
