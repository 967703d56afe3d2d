/*
 * Writes text and fixed-width binary values either into a caller's buffer in memory or, through a
 * buffer it owns, into a stream. Every write first calls ReserveFor, which grows the buffer ahead
 * of time. It then calls PutBytes, which places the bytes at the write index m_uIndex, counts line
 * feeds and calls OnBytesWritten. In stream mode PutBytes cuts runs at the 4096-byte block
 * boundary and flushes each full block, which empties the buffer and sets the index back to 0; the
 * destructor hands over whatever is left. WriteBlock and WriteBuffer copy their input first when
 * it lies inside the target buffer.
 */
#include "base/StreamWriter.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Stream.h"
#include "base/StreamReader.h"

#include <algorithm>
#include <cstring>

namespace Base
{
    // The index starts at 0, so the buffer's existing bytes are overwritten before anything is
    // appended.
    CStreamWriter::CStreamWriter(CBuffer* _pBuffer) : m_pBuffer(_pBuffer)
    {
    }

    // Reports a null stream and goes on without one.
    CStreamWriter::CStreamWriter(CStream* _pStream)
        : m_pStream(_pStream), m_pBuffer(new CBuffer()), m_bOwnsBuffer(true)
    {
        // Attach happens only for a non-null stream; the destructor calls Detach under the same
        // test, so the two stay paired.
        if (Verify(m_pStream != nullptr, "m_pStream", "NULL stream passed to writer"))
            m_pStream->Attach();
    }

    CStreamWriter::~CStreamWriter()
    {
        // The remainder goes straight to the stream. A writer without a stream leaves its bytes in
        // the caller's buffer.
        if (m_pStream && m_pBuffer && !m_pBuffer->IsEmpty())
        {
            m_pStream->Write(*m_pBuffer);
            m_pBuffer->Clear();
        }
        // The owned buffer is deleted before the stream detaches; a caller's buffer is never
        // deleted here.
        if (m_bOwnsBuffer)
            delete m_pBuffer;
        if (m_pStream)
            m_pStream->Detach();
    }

    void CStreamWriter::Write(char _c)
    {
        PutByte(static_cast<std::uint8_t>(_c));
    }

    void CStreamWriter::WriteLine(const CString& _strText)
    {
        // One reservation covers the text and CR LF, so the buffer grows at most once for the
        // line.
        ReserveFor(_strText.GetLength() + 2);
        PutBytes(_strText.data(), _strText.GetLength());
        PutByte(13);
        PutByte(10);
    }

    void CStreamWriter::WriteWord(const CString& _strText)
    {
        ReserveFor(_strText.GetLength() + 1);
        PutBytes(_strText.data(), _strText.GetLength());
        PutByte(32);
    }

    void CStreamWriter::Write(const CString& _strText)
    {
        ReserveFor(_strText.GetLength());
        PutBytes(_strText.data(), _strText.GetLength());
    }

    std::uint32_t CStreamWriter::Flush()
    {
        if (!m_pBuffer || m_pBuffer->IsEmpty())
            return 0;
        // In buffer mode the bytes stay where they are and the index is not reset, so later writes
        // continue after them.
        if (!m_pStream)
            return m_pBuffer->GetSize();
        const std::uint32_t uWritten = m_pStream->Write(*m_pBuffer);
        m_pBuffer->Clear();
        // The next bytes go to the start of the emptied buffer, and the block boundary counts from
        // 0 again.
        m_uIndex = 0;
        return uWritten;
    }

    CStreamWriter& CStreamWriter::operator<<(const CString& _strText)
    {
        ReserveFor(_strText.GetLength() + 1);
        PutBytes(_strText.data(), _strText.GetLength());
        // The zero byte terminates the string in the binary format; an empty string writes only
        // that byte.
        PutByte(0);
        return *this;
    }

    // The bytes of the value from its lowest address on: little-endian on
    // every machine the program runs on.
    template <class T>
    CStreamWriter& CStreamWriter::PutValue(T _value)
    {
        std::uint8_t bytes[sizeof(T)];
        // The value's bytes are copied as they lie in memory. On a little-endian machine, for
        // example, a std::uint32_t 0x01020304 goes out as 04 03 02 01.
        std::memcpy(bytes, &_value, sizeof(T));
        ReserveFor(sizeof(T));
        PutBytes(bytes, sizeof(T));
        return *this;
    }

    CStreamWriter& CStreamWriter::operator<<(std::int64_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::uint64_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(double _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::int32_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::uint32_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(float _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::int16_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::uint16_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(char _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::int8_t _value) { return PutValue(_value); }
    CStreamWriter& CStreamWriter::operator<<(std::uint8_t _value) { return PutValue(_value); }
    // A bool always takes exactly one byte, 0 or 1, whatever size bool has.
    CStreamWriter& CStreamWriter::operator<<(bool _value) { return PutValue(static_cast<std::uint8_t>(_value ? 1 : 0)); }

    bool CStreamWriter::CopyFrom(IBinaryStreamReader& _reader)
    {
        // Bytes come one at a time through CopyTo into this writer, so each one passes through
        // PutBytes. The result is true even when the loop stops early.
        while (!_reader.IsEndOfStream())
        {
            // A reader that cannot deliver the byte it announced would hold
            // this loop for ever.
            if (_reader.CopyTo(*this, 1) == 0)
                break;
        }
        return true;
    }

    bool CStreamWriter::WriteBlock(const void* _pData, std::uint32_t _uLength)
    {
        if (!_pData || _uLength == 0)
            return true;
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(_pData);
        const std::uint8_t* pTarget = m_pBuffer ? m_pBuffer->GetData() : nullptr;
        // Only a block whose start lies within the buffer's current size is copied first.
        if (pTarget && pBytes >= pTarget && pBytes < pTarget + m_pBuffer->GetSize())
        {
            // Bytes of the target buffer itself move when it grows.
            const CBuffer copy(_pData, _uLength);
            return WriteBuffer(copy);
        }
        ReserveFor(_uLength);
        PutBytes(_pData, _uLength);
        return true;
    }

    bool CStreamWriter::WriteBuffer(const CBuffer& _buffer)
    {
        if (_buffer.IsEmpty())
            return true;
        if (&_buffer == m_pBuffer)
        {
            // The target buffer changes while its own bytes are put.
            const CBuffer copy(_buffer);
            return WriteBuffer(copy);
        }
        ReserveFor(_buffer.GetSize());
        PutBytes(_buffer.GetData(), _buffer.GetSize());
        return true;
    }

    void CStreamWriter::OnBytesWritten(const std::uint8_t*, std::uint32_t)
    {
    }

    void CStreamWriter::PutBytes(const void* _pData, std::uint32_t _uLength)
    {
        if (!m_pBuffer)
            return;
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(_pData);
        while (_uLength > 0)
        {
            // A stream receives exactly one block at a time.
            std::uint32_t uRun = _uLength;
            // Example: at index 4000, a 200-byte write puts 96 bytes, flushes the full block, then
            // puts the remaining 104 bytes at index 0.
            if (m_pStream && BlockSize - m_uIndex < uRun)
                uRun = BlockSize - m_uIndex;
            const std::uint32_t uSize = m_pBuffer->GetSize();
            // Bytes below the buffer's size are overwritten in place and the rest are appended.
            // With size 10, index 8 and a 5-byte run, 2 bytes are overwritten and 3 appended.
            const std::uint32_t uOverwrite = m_uIndex < uSize ? std::min(uSize - m_uIndex, uRun) : 0;
            if (uOverwrite > 0)
                std::memcpy(m_pBuffer->GetData() + m_uIndex, pBytes, uOverwrite);
            if (uRun > uOverwrite)
                m_pBuffer->Append(pBytes + uOverwrite, uRun - uOverwrite);
            // Every byte 10 in the run counts, whether the write was text or binary; each search
            // resumes just past the previous find.
            for (const void* pFeed = std::memchr(pBytes, 10, uRun); pFeed;)
            {
                ++m_uLineCount;
                const std::uint8_t* pAfter = static_cast<const std::uint8_t*>(pFeed) + 1;
                const std::size_t uLeft = static_cast<std::size_t>(pBytes + uRun - pAfter);
                pFeed = uLeft > 0 ? std::memchr(pAfter, 10, uLeft) : nullptr;
            }
            m_uIndex += uRun;
            OnBytesWritten(pBytes, uRun);
            if (m_pStream && m_uIndex >= BlockSize)
                Flush();
            pBytes += uRun;
            _uLength -= uRun;
        }
    }

    // Only avoids repeated growth; a stream-mode buffer never grows past a block.
    void CStreamWriter::ReserveFor(std::uint32_t _uLength)
    {
        if (!m_pBuffer)
            return;
        const std::uint64_t uWanted = static_cast<std::uint64_t>(m_pBuffer->GetSize()) + _uLength;
        if (uWanted <= m_pBuffer->GetCapacity() || (m_pStream && uWanted >= BlockSize))
            return;
        // Grown geometrically: reserving exactly what each write needs would
        // make a buffer written piece by piece cost the square of its size.
        const std::uint64_t uDoubled = 2 * static_cast<std::uint64_t>(m_pBuffer->GetCapacity());
        // Example: with capacity 100, size 90 and 20 bytes wanted, the wanted size is 110 and the
        // doubled capacity 200, so 200 is reserved.
        const std::uint64_t uCapacity = uWanted > uDoubled ? uWanted : uDoubled;
        // The sum and doubling are computed in 64 bits so they cannot wrap, then clamped to the
        // largest 32-bit size.
        m_pBuffer->Reserve(static_cast<std::uint32_t>(uCapacity > 0xFFFFFFFFu ? 0xFFFFFFFFu : uCapacity));
    }
}
