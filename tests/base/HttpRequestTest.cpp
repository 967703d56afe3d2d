/*
 * Runs CHttpRequest against a local test server reached through a loopback network manager that
 * records the hosts and ports asked for, the sockets released and the last socket handed out. The
 * tests send POST and GET requests, compare the exact bytes the server received, and check the
 * parsed reply, its timing and its time-out flag. Replies are scripted as pieces, each with a
 * delay value, and the server can close or keep the connection afterwards; this drives the slow,
 * partial, silent and closing peer cases. Requests are built on a manager, given a time-out,
 * connected, then used for Post or Get and optionally SkipResponse.
 */
#include "base/HttpRequest.h"

#include "base/HttpReply.h"
#include "base/Socket.h"
#include "support/HttpTestServer.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ::Test::CHttpTestServer;
    using ::Test::CLoopbackNetworkManager;
    using ::Test::MillisecondsSince;
    using CClock = ::Test::CSteadyClock;

    // A complete reply whose body "Pong" matches its 4-byte Content-Length.
    const char* const s_szPong = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nPong";
}

TEST(CHttpRequestTest, PostSendsTheFormAndParsesTheReply)
{
    // The server answers with the single piece s_szPong, given a delay value of 0.
    CHttpTestServer server({{0, s_szPong}});
    CLoopbackNetworkManager manager(server.GetPort());
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(2000);
        request.SetUserAgent("Game", "1.0.0");
        // Connect asks the manager for a socket to the host; the manager records the host, and the
        // port recorded is 80.
        ASSERT_TRUE(request.Connect("H"));
        ASSERT_EQ(manager.m_vecPorts.size(), 1u);
        EXPECT_EQ(manager.m_vecHosts[0], "H");
        EXPECT_EQ(manager.m_vecPorts[0], 80);

        Base::CHttpReply reply = request.Post("games/services/service.py", {"Function"}, {"Ping"});
        // Content-Length 13 is the length of "Function=Ping" (8 + 1 + 4); the Content-Type line
        // has no space after its colon, and headers come in the order Host, User-Agent,
        // Content-Length, Content-Type.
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
    // Each Content-Length is the size of the matching body below: "a=1%262&b%20b=&c=" is 7 + 1 + 6
    // + 1 + 2 = 17 bytes, and in the last body each of the seven encoded bytes takes three
    // characters, 2 + 8 + 21 = 31.
    const CCase cases[] = {
        {"", "1.0", {"Function"}, {"Ping"}, "Content-Length: 13\r\n"},
        {"Game", "", {"Function"}, {"Ping"}, "User-Agent: Game\r\nContent-Length: 13\r\n"},
        {"", "", {}, {}, "Content-Length: 0\r\n"},
        // Percent-encoded, so "&" and "=" cannot add or change fields; a value
        // missing from the list is empty.
        {"", "", {"a", "b b", "c"}, {"1&2", ""}, "Content-Length: 17\r\n"},
        {"", "", {"Version", "ProductName"}, {"1.2&ProductName=Other", "Farm", "unused"}, "Content-Length: 50\r\n"},
        // Unreserved characters stay as they are; every other byte, upper-case hex.
        {"", "", {"k"}, {"aZ09-._~ /%+\r\n\xE9"}, "Content-Length: 31\r\n"},
    };
    // Pairs join key and value with '=' and join each other with '&'; extra values such as
    // "unused" are dropped. An empty user-agent name leaves the header out, and an empty version
    // drops the "/version" part.
    const char* const bodies[] = {"Function=Ping", "Function=Ping", "", "a=1%262&b%20b=&c=",
                                  "Version=1.2%26ProductName%3DOther&ProductName=Farm",
                                  "k=aZ09-._~%20%2F%25%2B%0D%0A%E9"};
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const CCase& testCase = cases[i];
        SCOPED_TRACE(i);
        CHttpTestServer server({{0, s_szPong}});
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
    // An HTML reply without a Content-Length gives its length on the body's first line, here 7.
    CHttpTestServer server({{0, "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n7\r\nmissing"}});
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(2000);
    request.SetUserAgent("Game", "1.0.0");
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Get("index.html");
    // GET sends no User-Agent, length or type, even though a user agent was set.
    EXPECT_EQ(server.GetRequest(), "GET /index.html HTTP/1.1\r\nHost: H\r\n\r\n");
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_GE(reply.GetElapsedTime(), 0);
    EXPECT_EQ(reply.GetStatusClass(), 4);
    EXPECT_EQ(reply.GetContentLength(), 7);
    EXPECT_EQ(reply.GetBodyReader().ReadToEnd(), "missing");
}

TEST(CHttpRequestTest, ReplyInPiecesWithinTheTimeOut)
{
    // The reply is split mid-token into four pieces, each with a delay value of 60, so parsing
    // must span reads; the elapsed time must be at least 40 and below the 1500 time-out.
    CHttpTestServer server({{60, "HTTP/1.1 20"}, {60, "0 OK\r\nContent-"}, {60, "Length: 5\r\n\r\nhel"}, {60, "lo"}});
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
    // "hel" and "lo" arrive in separate pieces and are joined by the body reader.
    EXPECT_EQ(reply.GetBodyReader().Read(5), "hello");
}

TEST(CHttpRequestTest, SilentServerTimesOutAfterAboutTheTimeout)
{
    // A peer that accepts and never answers: the wait ends after the
    // time-out, not after one more full wait (which would make it double).
    for (const bool bPost : {true, false})
    {
        SCOPED_TRACE(bPost ? "POST" : "GET");
        // No pieces and the connection kept open: the server accepts and then stays silent.
        CHttpTestServer server({}, false);
        CLoopbackNetworkManager manager(server.GetPort());
        Base::CHttpRequest request(&manager);
        ASSERT_TRUE(request.Connect("H"));
        // Set after connecting: it reaches the socket too.
        request.SetTimeout(500);
        EXPECT_EQ(request.GetTimeout(), 500);
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = bPost ? request.Post("p", {"Function"}, {"Ping"}) : request.Get("p");
        const long long iWaited = MillisecondsSince(start);
        // The window of 500 to under 750 ms rejects both a wait that ended early and one that
        // waited the time-out twice.
        EXPECT_GE(iWaited, 500);
        EXPECT_LT(iWaited, 750);
        EXPECT_TRUE(reply.HasTimedOut());
        // Only POST records the elapsed time of a timed-out reply; GET leaves it at -1.
        if (bPost)
        {
            EXPECT_GE(reply.GetElapsedTime(), 500);
            EXPECT_LT(reply.GetElapsedTime(), 750);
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
    CHttpTestServer server({{0, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\nPong"}});
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(2000);
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_EQ(reply.GetErrorMessage(), "Error: Bad HTTP Header Fields");
    EXPECT_EQ(reply.GetStatusCode(), 200);
    // The parse error reaches the caller only through the reply, not through the log.
    EXPECT_FALSE(log.Contains("Error: Bad HTTP"));
}

TEST(CHttpRequestTest, ConnectionFailures)
{
    // A port on which no server listens, used first with a manager that refuses sockets and then
    // with one that hands out a socket that cannot connect.
    const int iClosedPort = CHttpTestServer::GetClosedPort();

    // No socket from the network manager.
    CLoopbackNetworkManager refusing(iClosedPort);
    // The manager then hands out no socket at all.
    refusing.m_bRefuseSockets = true;
    {
        Base::CHttpRequest request(&refusing);
        EXPECT_FALSE(request.Connect("H"));
        // Nothing to send on: the reply has timed out at once.
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
        // With no socket, Post returns a timed-out reply at once instead of waiting for the
        // time-out.
        EXPECT_LT(MillisecondsSince(start), 100);
        EXPECT_TRUE(reply.HasTimedOut());
        EXPECT_EQ(reply.GetElapsedTime(), -1);
        EXPECT_TRUE(request.Get("p").HasTimedOut());
        request.SkipResponse();
    }
    // No socket was handed out, so none is released.
    EXPECT_EQ(refusing.m_iReleased, 0);

    // Nobody listens on the port any more.
    CLoopbackNetworkManager manager(iClosedPort);
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(100);
        // The socket is handed out but nobody listens; Post still comes back timed out well within
        // 2000 ms.
        EXPECT_FALSE(request.Connect("H"));
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
        EXPECT_LT(MillisecondsSince(start), 2000);
        EXPECT_TRUE(reply.HasTimedOut());
    }
    // Here a socket was handed out, and destroying the request releases it.
    EXPECT_EQ(manager.m_iReleased, 1);

    // No network manager at all.
    Base::CHttpRequest request(nullptr);
    // A null manager is accepted and Connect returns false.
    EXPECT_FALSE(request.Connect("H"));
}

TEST(CHttpRequestTest, ConnectingAgainReleasesTheFirstSocket)
{
    CHttpTestServer first({{0, s_szPong}});
    CLoopbackNetworkManager manager(first.GetPort());
    {
        Base::CHttpRequest request(&manager);
        request.SetTimeout(2000);
        ASSERT_TRUE(request.Connect("one"));
        CHttpTestServer second({{0, "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"}});
        // The manager now points at the second server, so the next Connect reaches it.
        manager.m_iPort = second.GetPort();
        ASSERT_TRUE(request.Connect("two"));
        // Reconnecting gives back the socket from the first Connect.
        EXPECT_EQ(manager.m_iReleased, 1);
        {
            const Base::CHttpReply reply = request.Post("p", {}, {});
            EXPECT_EQ(reply.GetStatusCode(), 204);
        }
        // 29 characters cover "POST /p HTTP/1.1\r\n" (18) and "Host: two\r\n" (11), so the request
        // went out with the second host.
        EXPECT_EQ(second.GetRequest().substr(0, 29), "POST /p HTTP/1.1\r\nHost: two\r\n");
    }
    // The destructor releases the second socket, bringing the count to 2.
    EXPECT_EQ(manager.m_iReleased, 2);
    EXPECT_EQ(manager.m_vecHosts, (std::vector<Base::CString>{"one", "two"}));
}

TEST(CHttpRequestTest, SkipResponseDrainsTheConnection)
{
    const std::string strBody(100000, 'x');
    // The server sends 100000 body bytes and keeps the connection open, so the end of the data is
    // not marked by a close.
    CHttpTestServer server({{0, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + strBody}}, false);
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
    // SkipResponse must consume the rest of the 100000 bytes, not just the 3 the body reader took.
    request.SkipResponse();
    EXPECT_LT(MillisecondsSince(start), 5000);
    // Nothing is left, though the server keeps the connection open.
    ASSERT_NE(manager.m_pLastSocket, nullptr);
    EXPECT_FALSE(manager.m_pLastSocket->HasData());
}

TEST(CHttpRequestTest, ReplyArrivingInManySmallReadsIsParsed)
{
    const std::string strReply = "HTTP/1.1 200 OK\r\nServer: trickle\r\nContent-Length: 4\r\n\r\nPong";
    std::vector<CHttpTestServer::CPiece> vecPieces;
    // Cuts the reply into two-character pieces, each with a delay value of 1, so most tokens and
    // the blank line are split across reads.
    for (std::size_t i = 0; i < strReply.size(); i += 2)
        vecPieces.push_back({1, strReply.substr(i, 2)});
    CHttpTestServer server(vecPieces);
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(2000);
    ASSERT_TRUE(request.Connect("H"));
    Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
    EXPECT_FALSE(reply.HasTimedOut());
    EXPECT_EQ(reply.GetErrorMessage(), "");
    EXPECT_EQ(reply.GetStatusCode(), 200);
    EXPECT_EQ(reply.GetReasonPhrase(), "OK");
    EXPECT_EQ(reply.GetContentLength(), 4);
    EXPECT_EQ(reply.GetBodyReader().ReadWord(), "Pong");
}

// A peer that closes the connection ends every read at once, long before
// the time-out, whatever it had sent by then.
TEST(CHttpRequestTest, PeerThatClosesEarlyEndsEveryRead)
{
    struct CCase
    {
        const char* m_szSent;
        const char* m_szError;
        const char* m_szRest;
    };
    // Each case closes the connection after sending: a header cut inside a field name, a body
    // shorter than its declared length, and a status code cut to two digits.
    const CCase cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Len", "Error: Bad HTTP Header Fields", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", "", "short"},
        {"HTTP/1.1 20", "Error: Bad HTTP Response Header - Ill formed status code", ""},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szSent);
        // The true argument makes the server close the connection after its pieces.
        CHttpTestServer server({{0, testCase.m_szSent}}, true);
        CLoopbackNetworkManager manager(server.GetPort());
        Base::CHttpRequest request(&manager);
        request.SetTimeout(3000);
        ASSERT_TRUE(request.Connect("H"));
        const CClock::time_point start = CClock::now();
        Base::CHttpReply reply = request.Post("p", {}, {});
        EXPECT_FALSE(reply.HasTimedOut());
        EXPECT_EQ(reply.GetErrorMessage(), testCase.m_szError);
        // The copy and the original each read the same leftover body, and both then find nothing
        // after it.
        Base::CHttpReply copy(reply);
        EXPECT_EQ(reply.GetBodyReader().ReadToEnd(), testCase.m_szRest);
        EXPECT_EQ(copy.GetBodyReader().ReadLine(), testCase.m_szRest);
        EXPECT_EQ(copy.GetBodyReader().ReadLine(), "");
        EXPECT_EQ(reply.GetBodyReader().ReadWord(), "");
        request.SkipResponse();
        // All of the above, SkipResponse included, must finish within half the 3000 ms time-out.
        EXPECT_LT(MillisecondsSince(start), 1500);
    }
}

TEST(CHttpRequestTest, PeerThatClosesWithoutReplyEndsTheWait)
{
    CHttpTestServer server({}, true);
    CLoopbackNetworkManager manager(server.GetPort());
    Base::CHttpRequest request(&manager);
    request.SetTimeout(3000);
    ASSERT_TRUE(request.Connect("H"));
    const CClock::time_point start = CClock::now();
    Base::CHttpReply reply = request.Post("p", {"Function"}, {"Ping"});
    // A peer that closes without sending a byte counts as a time-out, yet the wait ends early.
    EXPECT_TRUE(reply.HasTimedOut());
    EXPECT_LT(reply.GetElapsedTime(), 1500);
    EXPECT_EQ(reply.GetStatusCode(), 0);
    request.SkipResponse();
    EXPECT_LT(MillisecondsSince(start), 1500);
}
