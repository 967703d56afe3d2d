/*
 * Tests CNetworkManager's socket release and the stream operations CSocket builds on Send and
 * Receive, using a socket stub and a manager whose platform calls do nothing. The stub increments
 * a caller's counter from its destructor, so deletion shows without touching the freed object. Its
 * Send and Receive return values the test sets, and Receive records the maximum it was given.
 */
#include "base/NetworkManager.h"

#include "base/Buffer.h"
#include "base/Socket.h"

#include <gtest/gtest.h>

namespace
{
    // A socket that only counts its destruction.
    class CCountingSocket : public Base::CSocket
    {
    public:
        explicit CCountingSocket(int& _iDestroyed) : Base::CSocket("127.0.0.1", 80), m_iDestroyed(_iDestroyed) {}
        ~CCountingSocket() override { ++m_iDestroyed; }

        std::uint32_t GetSize() override { return 0; }
        bool HasData() override { return false; }
        bool Connect() override { return false; }
        std::int32_t Close() override { return 0; }
        std::int32_t Receive(Base::CBuffer& _buffer, std::uint32_t _uMaximum) override
        {
            // Recorded so the test can see which maximum Read passed on.
            m_uLastMaximum = _uMaximum;
            _buffer.Clear();
            return m_iReceiveResult;
        }
        std::int32_t Send(const Base::CBuffer&) override { return m_iSendResult; }

        int& m_iDestroyed;
        std::uint32_t m_uLastMaximum = 0;
        std::int32_t m_iReceiveResult = 0;
        std::int32_t m_iSendResult = 0;
    };

    class CFakeNetworkManager : public Base::CNetworkManager
    {
    public:
        bool Init() override { return true; }
        void Shutdown() override {}
        Base::CSocket* CreateSocket(const Base::CString&, std::int32_t) override { return nullptr; }
    };

    TEST(CNetworkManagerTest, ReleaseDeletesOnlyUnreferencedSockets)
    {
        CFakeNetworkManager manager;
        // A null socket is accepted with no effect.
        manager.ReleaseSocket(nullptr);

        int iDestroyed = 0;
        CCountingSocket* pSocket = new CCountingSocket(iDestroyed);
        pSocket->AddRef();
        // A referenced socket is left alive; once its count is back to zero the same call deletes
        // it, which the counter shows.
        manager.ReleaseSocket(pSocket);
        EXPECT_EQ(iDestroyed, 0);
        pSocket->ReleaseRef();
        manager.ReleaseSocket(pSocket);
        EXPECT_EQ(iDestroyed, 1);
    }

    TEST(CNetworkManagerTest, StreamOperationsGoThroughSendAndReceive)
    {
        int iDestroyed = 0;
        CCountingSocket socket(iDestroyed);
        // A non-negative send result comes back from Write as the written count.
        socket.m_iSendResult = 7;
        EXPECT_EQ(socket.Write(Base::CBuffer(7)), 7u);
        // A failed send writes nothing; it is not a count of 4294967295.
        socket.m_iSendResult = -1;
        EXPECT_EQ(socket.Write(Base::CBuffer(7)), 0u);

        Base::CBuffer buffer;
        // Of Read's last two arguments only the third reaches Receive as its maximum; 99 does not.
        socket.Read(buffer, 99, 12);
        EXPECT_EQ(socket.m_uLastMaximum, 12u);
    }
}
