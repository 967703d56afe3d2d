// Fuzz target: the HTTP reply parser, header and body, over the bytes a
// peer could send. The first byte chooses how many bytes each receive
// delivers (1 to 255, or all at once for 0); the rest is what the peer sent.
#include "fuzz/FuzzSupport.h"

#include "base/HttpReply.h"
#include "base/Stream.h"
#include "base/StreamReader.h"
#include "base/TypeInfo.h"

#include <algorithm>

namespace
{
    // A connection as the socket shows it: no length, only "more may come"
    // until the peer's bytes are all received.
    class CConnection : public Base::CStream
    {
        BASE_DECLARE_TYPE(CConnection, Base::CStream)
    public:
        CConnection(const std::uint8_t* _pData, std::size_t _uSize, std::uint32_t _uPiece)
            : m_pData(_pData), m_uSize(_uSize), m_uPiece(_uPiece)
        {
        }

        std::uint32_t GetSize() override { return HasData() ? 0xFFFFFFFFu : 0u; }
        std::uint32_t Write(const Base::CBuffer& _buffer) override { return _buffer.GetSize(); }
        void Read(Base::CBuffer& _buffer, std::uint32_t, std::uint32_t _uLength) override
        {
            std::size_t uCount = std::min<std::size_t>(_uLength, m_uSize - m_uDone);
            if (m_uPiece)
                uCount = std::min<std::size_t>(uCount, m_uPiece);
            _buffer = uCount ? Base::CBuffer(m_pData + m_uDone, static_cast<std::uint32_t>(uCount)) : Base::CBuffer();
            m_uDone += uCount;
        }
        bool HasData() override { return m_uDone < m_uSize; }

    private:
        const std::uint8_t* m_pData;
        std::size_t m_uSize;
        std::size_t m_uDone = 0;
        std::uint32_t m_uPiece;
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    if (_uSize == 0)
        return 0;
    Fuzz::Run([&] {
        CConnection connection(_pData + 1, _uSize - 1, _pData[0]);
        Base::CHttpReply reply(&connection);
        reply.ReadHeader();
        Base::CStreamReader& body = reply.GetBodyReader();
        while (!body.IsEndOfStream() && !body.Read(Base::CStreamReader::WindowSize).IsEmpty())
        {
        }
    });
    return 0;
}
