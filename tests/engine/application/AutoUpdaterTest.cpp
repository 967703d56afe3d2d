/*
 * Tests the auto updater, a state machine that posts a GetVersionInfo request to a service,
 * downloads the file the reply names, and stores it in the working folder. Each test talks to a
 * local HTTP test server through a loopback network manager, which records the hosts and ports
 * asked for and the connections released. The updater goes from the request state (id 2) either to
 * the download state (id 3) or to the error state (id 1). Once the file is stored it ends
 * inactive, with no state. The fixture moves into a temporary folder so downloads land there.
 */
#include "engine/application/AutoUpdater.h"

#include "base/CRC32.h"
#include "base/HttpRequest.h"
#include "engine/application/Application.h"
#include "engine/application/ServiceManager.h"
#include "support/HttpTestServer.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using ::Test::CHttpTestServer;
    using ::Test::CLoopbackNetworkManager;
    using ::Test::MillisecondsSince;
    using CClock = ::Test::CSteadyClock;

    // The update file name the version reply carries, preceded by its CRC.
    const char* const s_szFileName = "Hollowmere_1_1.kvsmasterfile";

    // Builds a full HTTP/1.1 reply whose Content-Length is the body size, so a test can pick a
    // status and body without counting bytes.
    std::string Reply(const std::string& _strBody, const std::string& _strStatus = "200 OK")
    {
        return "HTTP/1.1 " + _strStatus + "\r\nContent-Length: " + std::to_string(_strBody.size()) + "\r\n\r\n" +
               _strBody;
    }

    // The CRC of the text as a decimal string, the form the version reply puts in front of the
    // file name.
    std::string Crc(const std::string& _strText)
    {
        Base::CCRC32 crc;
        crc.Compute(Base::CString(_strText));
        return std::to_string(crc.GetValue());
    }

    // The GetVersionInfo reply that names the update file, on a connection
    // that stays open for the GetFile request.
    CHttpTestServer::CReply VersionInfo()
    {
        // The CRC matches the name, which is what lets the updater go on to the download state.
        return {{{0, Reply(Crc(s_szFileName) + " " + s_szFileName)}}, false};
    }

    // Bytes of every value, line ends and zero bytes among them.
    std::string MakeBody(std::size_t _uSize)
    {
        std::string strBody(_uSize, '\0');
        for (std::size_t i = 0; i < _uSize; ++i)
            strBody[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        return strBody;
    }

    bool FileExists(const char* _szName)
    {
        struct stat oStat;
        // Only existence is asked, so any stat failure counts as no file.
        return ::stat(_szName, &oStat) == 0;
    }

    // The application whose product name and version make the user agent.
    class CProductApplication : public Engine::CApplication
    {
    public:
        // SetInstance registers this object as the application instance with the title and version
        // set here; the destructor clears it again.
        CProductApplication()
        {
            m_strTitle = "Hollowmere";
            SetVersion("1.0.0");
            SetInstance(this);
        }
        ~CProductApplication() override { SetInstance(nullptr); }
    };

    // Runs in a fresh working folder, where the download is stored, with an
    // updater and the service of "updates.example" reached on a loopback
    // port.
    class CAutoUpdaterTest : public ::testing::Test
    {
    protected:
        // Saves the current folder and moves into the temporary one, where the updater writes its
        // files; TearDown moves back.
        void SetUp() override
        {
            char buffer[4096];
            ASSERT_NE(::getcwd(buffer, sizeof(buffer)), nullptr);
            m_strPrevious = buffer;
            ASSERT_EQ(::chdir(m_TempDir.GetPath().c_str()), 0);
        }
        void TearDown() override { EXPECT_EQ(::chdir(m_strPrevious.c_str()), 0); }

        // Starts the updater with the service on the server's port.
        void Start(CHttpTestServer& _server)
        {
            // The managers are kept by the fixture so a test can read the released count after the
            // updater has stopped.
            m_pManager = std::make_unique<CLoopbackNetworkManager>(_server.GetPort());
            m_pService = std::make_unique<Engine::CServiceManager>(m_pManager.get(), "updates.example",
                                                                   "games/services/service.py");
            m_pService->SetProductInfo("Hollowmere", "1.0.0");
            m_Updater.Start(m_pService.get());
        }

        // Returns -1 when the updater holds no state, as before Start and after a finished
        // download.
        std::int32_t StateId() const
        {
            const Base::CState* pState = m_Updater.GetCurrentState();
            return pState ? pState->GetId() : -1;
        }

        // Returns 0 for any state other than the download state, including no state at all.
        std::uint32_t DownloadedSize() const
        {
            const auto* pState = Base::DynamicCast<Engine::CDownloadUpdateDetailsState>(m_Updater.GetCurrentState());
            return pState ? pState->GetDownloadBuffer().GetSize() : 0;
        }

        ::Test::CTempDir m_TempDir;
        std::string m_strPrevious;
        // Declared before the network objects, so it outlives them and the updater.
        CProductApplication m_Application;
        std::unique_ptr<CLoopbackNetworkManager> m_pManager;
        std::unique_ptr<Engine::CServiceManager> m_pService;
        // Declared last: it goes away before the service and the network
        // manager it uses.
        Engine::CAutoUpdater m_Updater;
    };
}

// Before Start the updater is inactive, with no state, service, request, error or download path;
// the download state counts as an auto updater state but not as a request state.
TEST_F(CAutoUpdaterTest, TypeIdentityAndInitialState)
{
    EXPECT_TRUE(m_Updater.IsTypeOf(Base::CActor::GetStaticType()));
    EXPECT_TRUE(m_Updater.IsTypeOf(Base::CStateMachine::GetStaticType()));
    EXPECT_FALSE(m_Updater.IsActive());
    EXPECT_EQ(m_Updater.GetCurrentState(), nullptr);
    EXPECT_EQ(m_Updater.GetServiceManager(), nullptr);
    EXPECT_EQ(m_Updater.GetHttpRequest(), nullptr);
    EXPECT_EQ(m_Updater.GetErrorCode(), 0);
    EXPECT_EQ(m_Updater.GetErrorValue(), 0);
    EXPECT_EQ(m_Updater.GetDownloadPath().GetFullFileName(), "");
    Engine::CDownloadUpdateDetailsState download;
    EXPECT_TRUE(download.IsTypeOf(Engine::CAutoUpdaterState::GetStaticType()));
    EXPECT_TRUE(download.IsTypeOf(Base::CState::GetStaticType()));
    EXPECT_FALSE(download.IsTypeOf(Engine::CRequestUpdateState::GetStaticType()));
}

// Each reply gets a fresh server, service and updater. Start alone sends the request on port 80
// with a timeout of 500 and enters state 2, and the first update reads the reply.
TEST_F(CAutoUpdaterTest, VersionInfoReplies)
{
    struct CCase
    {
        std::string m_strReply;
        std::int32_t m_iStateId;
        std::int32_t m_iErrorCode;
        std::int32_t m_iErrorValue;
    };
    // ERROR lines in either case and a non-200 status lead to state 1 with code 503; the value is
    // the number after ERROR or the HTTP status.
    const CCase cases[] = {
        {Reply("ERROR 42"), 1, 503, 42},
        {Reply("error 9\r\n"), 1, 503, 9},
        {Reply("Not here", "404 Not Found"), 1, 503, 404},
        {Reply(Crc(s_szFileName) + " " + s_szFileName), 3, 0, 0},
        // A wrong number, a name whose CRC is 0, a name the file-name rules
        // refuse: the request state keeps waiting.
        {Reply("12345 " + std::string(s_szFileName)), 2, 0, 0},
        {Reply("0 "), 2, 0, 0},
        {Reply(Crc("bad|name.txt") + " bad|name.txt"), 2, 0, 0},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_strReply);
        CHttpTestServer server({{0, testCase.m_strReply}});
        CLoopbackNetworkManager manager(server.GetPort());
        Engine::CServiceManager service(&manager, "updates.example", "games/services/service.py");
        service.SetProductInfo("Hollowmere", "1.0.0");
        Engine::CAutoUpdater updater;
        updater.Start(&service);
        EXPECT_TRUE(updater.IsActive());
        ASSERT_NE(updater.GetCurrentState(), nullptr);
        EXPECT_EQ(updater.GetCurrentState()->GetId(), 2);
        // 46 is the byte count of the form body alone.
        EXPECT_EQ(server.GetRequest(), "POST /games/services/service.py HTTP/1.1\r\nHost: updates.example\r\n"
                                       "User-Agent: Hollowmere/1.0.0\r\nContent-Length: 46\r\n"
                                       "Content-Type:application/x-www-form-urlencoded\r\n\r\n"
                                       "Function=GetVersionInfo&ProductName=Hollowmere");
        EXPECT_EQ(manager.m_vecPorts, std::vector<std::int32_t>{80});
        EXPECT_EQ(updater.GetHttpRequest()->GetTimeout(), 500);

        EXPECT_TRUE(updater.Update(0.016f));
        ASSERT_NE(updater.GetCurrentState(), nullptr);
        EXPECT_EQ(updater.GetCurrentState()->GetId(), testCase.m_iStateId);
        EXPECT_EQ(updater.GetErrorCode(), testCase.m_iErrorCode);
        EXPECT_EQ(updater.GetErrorValue(), testCase.m_iErrorValue);
        if (testCase.m_iStateId == 1)
        {
            EXPECT_NE(Base::DynamicCast<Engine::CAutoUpdaterErrorState>(updater.GetCurrentState()), nullptr);
        }
        if (testCase.m_iStateId == 3)
        {
            EXPECT_EQ(updater.GetDownloadPath().GetFullFileName(), s_szFileName);
        }

        // The state the reply left stays, and its later updates wait for
        // nothing. (The download state goes on with a request of its own.)
        if (testCase.m_iStateId == 3)
            continue;
        // Staying under 400 ms over two updates shows the state left by the reply makes no
        // blocking wait.
        const CClock::time_point start = CClock::now();
        updater.Update(0.016f);
        updater.Update(0.016f);
        EXPECT_EQ(updater.GetCurrentState()->GetId(), testCase.m_iStateId);
        EXPECT_LT(MillisecondsSince(start), 400);
    }
}

// With no reply from the server, the first update ends in the error state with the time-out code
// and no value.
TEST_F(CAutoUpdaterTest, SilentServiceEndsInTheTimeOutError)
{
    CHttpTestServer server({}, false);
    Start(server);
    ASSERT_EQ(StateId(), 2);
    m_Updater.Update(0.016f);
    EXPECT_EQ(StateId(), 1);
    EXPECT_EQ(m_Updater.GetErrorCode(), 10060);
    EXPECT_EQ(m_Updater.GetErrorValue(), 0);
}

// One connection carries both requests, and the download grows over several updates. The file is
// written only on the update after the reply ends.
TEST_F(CAutoUpdaterTest, DownloadArrivesInPiecesAndIsStoredWhenComplete)
{
    const std::string strBody = MakeBody(2500);
    CHttpTestServer server({VersionInfo(), {{{0, Reply(strBody)}}, true}});
    Start(server);
    m_Updater.Update(0.016f);
    ASSERT_EQ(StateId(), 3);
    EXPECT_EQ(server.GetRequest(1), "POST /games/services/service.py HTTP/1.1\r\nHost: updates.example\r\n"
                                    "User-Agent: Hollowmere/1.0.0\r\nContent-Length: 77\r\n"
                                    "Content-Type:application/x-www-form-urlencoded\r\n\r\n"
                                    "Function=GetFile&ProductName=Hollowmere&FileName=Hollowmere_1_1.kvsmasterfile");
    // Both requests went over the one connection.
    EXPECT_EQ(server.GetConnectionCount(), 1);

    // The first five bytes and 1024 more, then 1024 per update.
    const std::uint32_t expectedSizes[] = {1029, 2053, 2500};
    // The last step, 2053 to 2500, adds the remaining 447 bytes; no download file exists while the
    // transfer is under way.
    for (const std::uint32_t uExpected : expectedSizes)
    {
        m_Updater.Update(0.016f);
        ASSERT_EQ(StateId(), 3);
        EXPECT_EQ(DownloadedSize(), uExpected);
        EXPECT_FALSE(FileExists(Engine::CAutoUpdater::DownloadFileName));
    }

    // The end of the reply: the file is stored whole and the updater stops.
    m_Updater.Update(0.016f);
    // The body is stored byte for byte under the download name, the temporary file is gone, and
    // the connection was released to the manager once.
    EXPECT_EQ(::Test::ReadWholeFile(m_TempDir.File("downloaded.kvsmasterfile")), strBody);
    EXPECT_FALSE(FileExists(Engine::CAutoUpdater::TemporaryFileName));
    EXPECT_FALSE(m_Updater.IsActive());
    EXPECT_EQ(m_Updater.GetCurrentState(), nullptr);
    EXPECT_EQ(m_Updater.GetHttpRequest(), nullptr);
    EXPECT_EQ(m_Updater.GetErrorCode(), 0);
    EXPECT_EQ(m_pManager->m_iReleased, 1);
}

// Failed GetFile replies map like failed version replies, and silence gives the time-out code. The
// updater stays active in the error state, and no download file appears.
TEST_F(CAutoUpdaterTest, FailedDownloadsEndInTheErrorStateWithoutAFile)
{
    struct CCase
    {
        const char* m_szName;
        CHttpTestServer::CReply m_FileReply;
        std::int32_t m_iErrorCode;
        std::int32_t m_iErrorValue;
    };
    const CCase cases[] = {
        {"error number", {{{0, Reply("ERROR 7")}}, true}, 503, 7},
        {"HTTP error", {{{0, Reply("oops", "500 Internal Server Error")}}, true}, 503, 500},
        {"silence", {{}, false}, 10060, 0},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        CHttpTestServer server({VersionInfo(), testCase.m_FileReply});
        CLoopbackNetworkManager manager(server.GetPort());
        Engine::CServiceManager service(&manager, "updates.example", "games/services/service.py");
        service.SetProductInfo("Hollowmere", "1.0.0");
        Engine::CAutoUpdater updater;
        updater.Start(&service);
        updater.Update(0.016f);
        ASSERT_NE(updater.GetCurrentState(), nullptr);
        ASSERT_EQ(updater.GetCurrentState()->GetId(), 3);
        updater.Update(0.016f);
        ASSERT_NE(updater.GetCurrentState(), nullptr);
        EXPECT_EQ(updater.GetCurrentState()->GetId(), 1);
        EXPECT_EQ(updater.GetErrorCode(), testCase.m_iErrorCode);
        EXPECT_EQ(updater.GetErrorValue(), testCase.m_iErrorValue);
        EXPECT_TRUE(updater.IsActive());
        EXPECT_FALSE(FileExists(Engine::CAutoUpdater::DownloadFileName));
    }
}

// Runs the exchange at the maximum size and one byte over it. The loop stops once the updater goes
// inactive, loses its state or reaches the error state, with 20000 updates as a bound. At the cap
// the file is stored whole. One byte more ends in code 503 with value 0 and no file, and the
// stored file is unlinked before the next size.
TEST_F(CAutoUpdaterTest, DownloadIsCappedInSize)
{
    for (const std::uint32_t uSize :
         {Engine::CAutoUpdater::MaximumDownloadSize, Engine::CAutoUpdater::MaximumDownloadSize + 1})
    {
        SCOPED_TRACE(uSize);
        const bool bFits = uSize <= Engine::CAutoUpdater::MaximumDownloadSize;
        CHttpTestServer server({VersionInfo(), {{{0, Reply(MakeBody(uSize))}}, true}});
        CLoopbackNetworkManager manager(server.GetPort());
        Engine::CServiceManager service(&manager, "updates.example", "games/services/service.py");
        Engine::CAutoUpdater updater;
        updater.Start(&service);
        for (int i = 0; i < 20000 && updater.IsActive() && updater.GetCurrentState() &&
                        updater.GetCurrentState()->GetId() != 1;
             ++i)
            updater.Update(0.016f);
        EXPECT_EQ(updater.IsActive(), !bFits);
        EXPECT_EQ(FileExists(Engine::CAutoUpdater::DownloadFileName), bFits);
        EXPECT_FALSE(FileExists(Engine::CAutoUpdater::TemporaryFileName));
        if (bFits)
        {
            EXPECT_EQ(::Test::ReadWholeFile(m_TempDir.File("downloaded.kvsmasterfile")).size(), uSize);
        }
        else
        {
            EXPECT_EQ(updater.GetErrorCode(), 503);
            EXPECT_EQ(updater.GetErrorValue(), 0);
        }
        ::unlink(Engine::CAutoUpdater::DownloadFileName);
    }
}

// A refused connection leaves the updater active, with no state or request and the connection
// released. A service with an empty host makes no connection attempt at all.
TEST_F(CAutoUpdaterTest, StartWithoutAConnectionStaysActiveWithoutAState)
{
    // Refused.
    CLoopbackNetworkManager refused(CHttpTestServer::GetClosedPort());
    Engine::CServiceManager service(&refused, "updates.example", "games/services/service.py");
    m_Updater.Start(&service);
    EXPECT_TRUE(m_Updater.IsActive());
    EXPECT_EQ(m_Updater.GetCurrentState(), nullptr);
    EXPECT_EQ(m_Updater.GetHttpRequest(), nullptr);
    EXPECT_EQ(m_Updater.GetServiceManager(), &service);
    EXPECT_EQ(refused.m_iReleased, 1);
    // Already active: nothing.
    m_Updater.Start(&service);
    // The host list still holds one entry, so the second Start made no new attempt, and Update
    // still returns true.
    EXPECT_EQ(refused.m_vecHosts.size(), 1u);
    EXPECT_TRUE(m_Updater.Update(0.016f));

    // A service without a host makes no connection at all.
    CLoopbackNetworkManager unused(CHttpTestServer::GetClosedPort());
    Engine::CServiceManager noHost(&unused, "", "games/services/service.py");
    Engine::CAutoUpdater updater;
    updater.Start(&noHost);
    EXPECT_TRUE(updater.IsActive());
    EXPECT_EQ(updater.GetCurrentState(), nullptr);
    EXPECT_TRUE(unused.m_vecHosts.empty());
}

// Stopping before any update means the first reply is never read. The next Start opens a second
// connection and gets the second scripted reply, ERROR 3.
TEST_F(CAutoUpdaterTest, StopEndsTheExchangeAndStartBeginsAgain)
{
    CHttpTestServer server({{{{0, Reply("12345 x.txt")}}, true}, {{{0, Reply("ERROR 3")}}, true}});
    Start(server);
    ASSERT_EQ(StateId(), 2);
    m_Updater.Stop();
    EXPECT_FALSE(m_Updater.IsActive());
    EXPECT_EQ(m_Updater.GetCurrentState(), nullptr);
    EXPECT_EQ(m_Updater.GetHttpRequest(), nullptr);
    EXPECT_EQ(m_pManager->m_iReleased, 1);

    m_Updater.Start(m_pService.get());
    ASSERT_EQ(StateId(), 2);
    m_Updater.Update(0.016f);
    EXPECT_EQ(StateId(), 1);
    EXPECT_EQ(m_Updater.GetErrorValue(), 3);
    EXPECT_EQ(server.GetConnectionCount(), 2);
}

// Start(nullptr) still activates the updater. The child's count stays at 0, so the updater's
// Update does not pass the frame on to its children.
TEST_F(CAutoUpdaterTest, UpdateLeavesTheChildrenAlone)
{
    // A child that counts its updates.
    class CCountingActor : public Base::CActor
    {
    public:
        bool Update(float _fDt) override
        {
            ++m_iUpdates;
            return Base::CActor::Update(_fDt);
        }
        int m_iUpdates = 0;
    };
    CCountingActor child;
    child.Activate();
    m_Updater.Start(nullptr);
    m_Updater.AddChild(&child);
    EXPECT_TRUE(m_Updater.Update(0.016f));
    EXPECT_EQ(child.m_iUpdates, 0);
    m_Updater.RemoveChild(&child);
}

// Fail with a nonzero code logs nothing. With 0 it logs a failed check and an invalid-code
// message, yet still enters state 1 with code 0 and value 5.
TEST_F(CAutoUpdaterTest, FailWithoutACodeIsReported)
{
    ::Test::CLogFile log;
    m_Updater.Fail(503, 1);
    EXPECT_TRUE(log.ReadLines().empty());
    m_Updater.Fail(0, 5);
    EXPECT_TRUE(log.Contains("_errorCode failed"));
    EXPECT_TRUE(log.Contains("Invalid Error code"));
    EXPECT_EQ(StateId(), 1);
    EXPECT_EQ(m_Updater.GetErrorCode(), 0);
    EXPECT_EQ(m_Updater.GetErrorValue(), 5);
}

// Init with parameters of the plain base type ends the program. The death test runs in a child
// process, so the message is read back from the log file the child wrote, and the empty matcher
// accepts any output.
TEST_F(CAutoUpdaterTest, StateParametersOfAnotherKindEndTheProgram)
{
    ::Test::CLogFile log;
    EXPECT_DEATH(
        {
            Engine::CRequestUpdateState state;
            Base::CStateParams params;
            state.Init(&params);
        },
        "");
    EXPECT_TRUE(log.Contains("Bad cast, object type is not this one"));
}
