/*
 * Tests the POSIX socket against a real TCP listener on the loopback address. CListener drives the
 * peer side with raw socket calls and binds to port 0 so the system picks a free port. A test must
 * call Accept after the client's Connect before using Send or Receive on the listener side. The
 * fixture initialises a CPosixNetworkManager, which creates and releases every socket under test.
 * It can also point the logger at a temporary file so error reports can be read back. Timing
 * checks bound how long Connect, HasData and GetSize wait.
 */
#include "base/PosixSocket.h"

#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/PosixNetworkManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace
{
    using CClock = std::chrono::steady_clock;

    // The steady clock is used so that changes to the wall clock cannot skew the measured waits.
    long long MillisecondsSince(CClock::time_point _start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(CClock::now() - _start).count();
    }

    Base::CBuffer MakeBuffer(const std::string& _strText)
    {
        // CBuffer takes a 32-bit size, hence the narrowing cast; the test strings are far below
        // that limit.
        return Base::CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    std::string ToText(const Base::CBuffer& _buffer)
    {
        // The empty check avoids building a string from the data pointer of an empty buffer.
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    // A TCP listener on 127.0.0.1 at a port the system picks.
    class CListener
    {
    public:
        CListener()
        {
            m_iHandle = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in oAddress;
            std::memset(&oAddress, 0, sizeof(oAddress));
            oAddress.sin_family = AF_INET;
            oAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Port 0 lets bind choose any free port, and getsockname below reads back the one it
            // chose.
            oAddress.sin_port = 0;
            // A bind or listen failure is recorded as a test failure, but construction carries on.
            if (::bind(m_iHandle, reinterpret_cast<sockaddr*>(&oAddress), sizeof(oAddress)) != 0 ||
                ::listen(m_iHandle, 4) != 0)
                ADD_FAILURE() << "cannot listen on 127.0.0.1";
            socklen_t uLength = sizeof(oAddress);
            ::getsockname(m_iHandle, reinterpret_cast<sockaddr*>(&oAddress), &uLength);
            m_iPort = ntohs(oAddress.sin_port);
        }
        ~CListener()
        {
            // The accepted connection is closed before the listening socket.
            CloseConnection();
            // StopListening leaves the handle at -1, so the destructor does not close it a second
            // time.
            if (m_iHandle >= 0)
                ::close(m_iHandle);
        }
        CListener(const CListener&) = delete;
        CListener& operator=(const CListener&) = delete;

        int GetPort() const { return m_iPort; }

        // The connection a client made; the handshake is already complete.
        void Accept() { m_iConnection = ::accept(m_iHandle, nullptr, nullptr); }
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE. The return value is not
        // checked.
        void Send(const std::string& _strText) { ::send(m_iConnection, _strText.data(), _strText.size(), MSG_NOSIGNAL); }
        // This loops because recv may return fewer bytes than asked. It stops early at end of
        // stream or on error and trims the string to what arrived, so a short result means the
        // peer closed or failed.
        std::string Receive(std::size_t _uCount)
        {
            std::string strText(_uCount, '\0');
            std::size_t uDone = 0;
            while (uDone < _uCount)
            {
                const ssize_t iRead = ::recv(m_iConnection, &strText[uDone], _uCount - uDone, 0);
                if (iRead <= 0)
                    break;
                uDone += static_cast<std::size_t>(iRead);
            }
            strText.resize(uDone);
            return strText;
        }
        void CloseConnection()
        {
            if (m_iConnection >= 0)
                ::close(m_iConnection);
            // Resetting to -1 makes the destructor's later call harmless after an explicit close.
            m_iConnection = -1;
        }
        void StopListening()
        {
            ::close(m_iHandle);
            m_iHandle = -1;
        }

    private:
        int m_iHandle = -1;
        int m_iConnection = -1;
        int m_iPort = 0;
    };

    class CPosixSocketTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Every test needs an initialised manager, and ASSERT stops the test here if Init
            // fails.
            ASSERT_TRUE(m_manager.Init());
        }

        // The log file of this test, for checking reports.
        void LogToTempFile()
        {
            // GetInstance is called first so the logger exists before its file name is replaced.
            Base::CLogger::GetInstance();
            Base::CLogger::GetLogFileName() = Base::CFileName(m_tempDir.File("event.log").c_str());
        }
        std::string ReadLog() const { return ::Test::ReadWholeFile(m_tempDir.File("event.log")); }
        // Restores the default log file name so later tests do not log into this test's temporary
        // directory.
        void TearDown() override { Base::CLogger::GetLogFileName() = Base::CFileName(); }

        Base::CPosixNetworkManager m_manager;
        ::Test::CTempDir m_tempDir;
    };

    // Send reports a signed byte count and Write an unsigned one. Both write to the same stream,
    // so 5 + 6 bytes arrive as "hello world", and sending an empty buffer returns 0.
    TEST_F(CPosixSocketTest, ExchangesDataWithALocalListener)
    {
        CListener listener;
        Base::CSocket* pSocket = m_manager.CreateSocket("127.0.0.1", listener.GetPort());
        ASSERT_NE(pSocket, nullptr);
        ASSERT_TRUE(pSocket->Connect());
        listener.Accept();

        EXPECT_EQ(pSocket->Send(MakeBuffer("hello")), 5);
        EXPECT_EQ(pSocket->Write(MakeBuffer(" world")), 6u);
        EXPECT_EQ(listener.Receive(11), "hello world");
        EXPECT_EQ(pSocket->Send(Base::CBuffer()), 0);

        listener.Send("0123456789");
        const CClock::time_point start = CClock::now();
        // Data is already waiting, so HasData must answer well before the 200 ms time-out.
        EXPECT_TRUE(pSocket->HasData());
        EXPECT_LT(MillisecondsSince(start), 150);
        // On a connection, GetSize gives 0xFFFFFFFF when data is pending and 0 after a silent wait
        // (see the next test). It therefore acts as a readiness flag, not a length.
        EXPECT_EQ(pSocket->GetSize(), 0xFFFFFFFFu);

        // The buffer starts at 3 bytes. Receive resizes it to the 10 bytes read; 4096 is only an
        // upper bound.
        Base::CBuffer buffer(3);
        EXPECT_EQ(pSocket->Receive(buffer, 4096), 10);
        EXPECT_EQ(ToText(buffer), "0123456789");

        // Read goes through Receive; the offset means nothing on a connection.
        listener.Send("abcdef");
        ASSERT_TRUE(pSocket->HasData());
        // The count of 4 limits this read to "abcd". The next Read asks for 100 and gets only the
        // 2 bytes left.
        pSocket->Read(buffer, 123456, 4);
        EXPECT_EQ(ToText(buffer), "abcd");
        pSocket->Read(buffer, 0, 100);
        EXPECT_EQ(ToText(buffer), "ef");

        // The peer closing reads as 0 bytes, and HasData reports it at once.
        listener.CloseConnection();
        EXPECT_TRUE(pSocket->HasData());
        // A read of 0 bytes after the peer closed leaves the buffer empty.
        EXPECT_EQ(pSocket->Receive(buffer, 4096), 0);
        EXPECT_TRUE(buffer.IsEmpty());

        // The first Close returns 0. A second finds nothing open and returns -1, and HasData on
        // the closed socket answers false.
        EXPECT_EQ(pSocket->Close(), 0);
        EXPECT_EQ(pSocket->Close(), -1);
        EXPECT_FALSE(pSocket->HasData());
        m_manager.ReleaseSocket(pSocket);
    }

    // Each wait allows a little slack below its time-out and a wide margin above it, to tolerate
    // timer granularity and busy machines.
    TEST_F(CPosixSocketTest, HasDataWaitsTheTimeOutOfSilence)
    {
        CListener listener;
        Base::CSocket* pSocket = m_manager.CreateSocket("127.0.0.1", listener.GetPort());
        ASSERT_TRUE(pSocket->Connect());
        listener.Accept();

        // The default time-out is 200 ms.
        CClock::time_point start = CClock::now();
        EXPECT_FALSE(pSocket->HasData());
        long long iElapsed = MillisecondsSince(start);
        EXPECT_GE(iElapsed, 190);
        EXPECT_LT(iElapsed, 1000);

        // SetTimeout takes milliseconds. GetSize waits the same time-out as HasData and returns 0
        // when nothing arrives.
        pSocket->SetTimeout(50);
        start = CClock::now();
        EXPECT_EQ(pSocket->GetSize(), 0u);
        iElapsed = MillisecondsSince(start);
        EXPECT_GE(iElapsed, 45);
        EXPECT_LT(iElapsed, 180);

        // A time-out over a second waits the whole time too.
        pSocket->SetTimeout(1100);
        start = CClock::now();
        EXPECT_FALSE(pSocket->HasData());
        EXPECT_GE(MillisecondsSince(start), 1090);

        pSocket->Close();
        m_manager.ReleaseSocket(pSocket);
    }

    TEST_F(CPosixSocketTest, ConnectFailuresReturnFalse)
    {
        // A host that does not resolve: false without waiting for anything
        // but the lookup, which is bounded by 5 s.
        Base::CSocket* pSocket = m_manager.CreateSocket("no-such-host.invalid", 80);
        CClock::time_point start = CClock::now();
        EXPECT_FALSE(pSocket->Connect());
        EXPECT_LT(MillisecondsSince(start), 5500);
        EXPECT_FALSE(pSocket->HasData());
        // Close on a socket that never connected returns -1.
        EXPECT_EQ(pSocket->Close(), -1);
        m_manager.ReleaseSocket(pSocket);

        // A port nobody listens on any more: refused at once.
        int iPort = 0;
        {
            // The listener is destroyed at the end of this block, so its port is free and nothing
            // listens on it.
            CListener listener;
            iPort = listener.GetPort();
        }
        pSocket = m_manager.CreateSocket("127.0.0.1", iPort);
        start = CClock::now();
        EXPECT_FALSE(pSocket->Connect());
        EXPECT_LT(MillisecondsSince(start), 1000);
        EXPECT_EQ(pSocket->Close(), -1);
        m_manager.ReleaseSocket(pSocket);
    }

    TEST_F(CPosixSocketTest, ReceiveErrorIsReportedAndLeavesNoBytes)
    {
        LogToTempFile();
        // Receive is called without any Connect, so recv fails with EBADF. The buffer's old
        // contents are cleared, and the failed check and the errno value are both written to the
        // log.
        Base::CSocket* pSocket = m_manager.CreateSocket("127.0.0.1", 1);
        Base::CBuffer buffer(MakeBuffer("old"));
        EXPECT_EQ(pSocket->Receive(buffer, 4096), -1);
        EXPECT_TRUE(buffer.IsEmpty());
        const std::string strLog = ReadLog();
        EXPECT_NE(strLog.find("sizeRead != SOCKET_ERROR failed"), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("Socket Error #" + std::to_string(EBADF)), std::string::npos) << strLog;
        m_manager.ReleaseSocket(pSocket);
    }

    TEST_F(CPosixSocketTest, SendingToAClosedPeerFailsWithoutEndingTheProcess)
    {
        CListener listener;
        Base::CSocket* pSocket = m_manager.CreateSocket("127.0.0.1", listener.GetPort());
        ASSERT_TRUE(pSocket->Connect());
        listener.Accept();
        // Both the accepted connection and the listening socket are closed, so the client's later
        // sends meet a dead peer.
        listener.CloseConnection();
        listener.StopListening();

        const Base::CBuffer data(MakeBuffer(std::string(1024, 'x')));
        std::int32_t iResult = 0;
        // Early sends may still succeed into the kernel buffer, so up to 100 sends of 1 KiB are
        // tried until one reports -1. The process surviving this loop shows the broken connection
        // does not end it.
        for (int i = 0; i < 100 && iResult >= 0; ++i)
            iResult = pSocket->Send(data);
        EXPECT_EQ(iResult, -1);
        // Write reports the failure as 0 bytes rather than -1.
        EXPECT_EQ(pSocket->Write(data), 0u);
        pSocket->Close();
        m_manager.ReleaseSocket(pSocket);
    }

    // A second Connect on a socket whose peer has gone makes a fresh connection, and data then
    // goes to the newly accepted one.
    TEST_F(CPosixSocketTest, ConnectingAgainReplacesTheConnection)
    {
        CListener listener;
        Base::CSocket* pSocket = m_manager.CreateSocket("127.0.0.1", listener.GetPort());
        ASSERT_TRUE(pSocket->Connect());
        listener.Accept();
        listener.CloseConnection();
        ASSERT_TRUE(pSocket->Connect());
        listener.Accept();
        EXPECT_EQ(pSocket->Send(MakeBuffer("again")), 5);
        EXPECT_EQ(listener.Receive(5), "again");
        pSocket->Close();
        m_manager.ReleaseSocket(pSocket);
    }

    // CreateSocket to port 80 is never connected, so no server is needed. Only type identity is
    // checked: the manager and socket must each match their own type and their listed bases, and
    // the socket must not match IManaged.
    TEST(CPosixSocketTypeTest, TypeIdentity)
    {
        Base::CPosixNetworkManager manager;
        EXPECT_TRUE(manager.IsTypeOf(Base::CTypeInfo<Base::CPosixNetworkManager>::GetID()));
        EXPECT_TRUE(manager.IsTypeOf(Base::CTypeInfo<Base::CNetworkManager>::GetID()));
        EXPECT_TRUE(manager.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));

        std::unique_ptr<Base::CSocket> pSocket(manager.CreateSocket("127.0.0.1", 80));
        EXPECT_EQ(pSocket->GetType(), Base::CTypeInfo<Base::CPosixSocket>::GetID());
        EXPECT_TRUE(pSocket->IsTypeOf(Base::CTypeInfo<Base::CSocket>::GetID()));
        EXPECT_TRUE(pSocket->IsTypeOf(Base::CTypeInfo<Base::CStream>::GetID()));
        EXPECT_FALSE(pSocket->IsTypeOf(Base::CTypeInfo<Base::IManaged>::GetID()));
        EXPECT_NE(Base::DynamicCast<Base::CPosixSocket>(pSocket.get()), nullptr);
    }
}
