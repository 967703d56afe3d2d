/*
 * Reads either from a caller's buffer or from a stream through an owned window buffer, which
 * GetCurrentBuffer prefers when there is one. m_uIndex is the offset in that current buffer and
 * m_uStreamPosition the absolute count consumed; GetByte and ReadRuns advance both by the same
 * count, so the window starts at their difference, which Seek relies on. Both call Refill when the
 * window is used up, which reads the next window at the stream position through ReadWindow. The
 * bit reader keeps its partly read byte in m_uBitByte and m_uBitsLeft and takes whole bytes
 * through GetByte.
 */
#include "base/StreamReader.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Stream.h"
#include "base/StreamWriter.h"

#include <cstring>

namespace Base
{
    CStreamReader::CStreamReader() = default;

    CStreamReader::CStreamReader(CBuffer* _pBuffer) : m_pBuffer(_pBuffer)
    {
    }

    // Reports a null stream; the reader then has nothing to read.
    CStreamReader::CStreamReader(CStream* _pStream) : m_pStream(_pStream)
    {
        // Without a stream no window is made, so GetCurrentBuffer stays null and every read finds
        // nothing.
        if (!Verify(m_pStream != nullptr, "m_pStream", "NULL Stream passed"))
            return;
        m_pWindow = new CBuffer();
        m_pStream->Attach();
    }

    // The copy reads its own copy of the window but shares the caller's buffer, which neither
    // owns; the extra Attach is matched by the destructor's Detach.
    CStreamReader::CStreamReader(const CStreamReader& _other)
        : IStreamAttachable(_other), IAsciiStreamReader(_other), IBinaryStreamReader(_other),
          m_pWindow(_other.m_pWindow ? new CBuffer(*_other.m_pWindow) : nullptr), m_pBuffer(_other.m_pBuffer),
          m_uIndex(_other.m_uIndex), m_pStream(_other.m_pStream), m_uStreamPosition(_other.m_uStreamPosition),
          m_uWindowSize(_other.m_uWindowSize), m_uBitByte(_other.m_uBitByte), m_uBitsLeft(_other.m_uBitsLeft),
          m_bSourceEnded(_other.m_bSourceEnded)
    {
        if (m_pStream)
            m_pStream->Attach();
    }

    CStreamReader& CStreamReader::operator=(const CStreamReader& _other)
    {
        if (this == &_other)
            return *this;
        // The window is copied and the new stream attached before anything is released: a throwing
        // copy leaves this reader unchanged, and assigning from a reader on the same stream never
        // lets its references drop to zero in between.
        CBuffer* pWindow = _other.m_pWindow ? new CBuffer(*_other.m_pWindow) : nullptr;
        if (_other.m_pStream)
            _other.m_pStream->Attach();
        if (m_pStream)
            m_pStream->Detach();
        delete m_pWindow;
        m_pWindow = pWindow;
        m_pBuffer = _other.m_pBuffer;
        m_uIndex = _other.m_uIndex;
        m_pStream = _other.m_pStream;
        m_uStreamPosition = _other.m_uStreamPosition;
        m_uWindowSize = _other.m_uWindowSize;
        m_uBitByte = _other.m_uBitByte;
        m_uBitsLeft = _other.m_uBitsLeft;
        m_bSourceEnded = _other.m_bSourceEnded;
        return *this;
    }

    CStreamReader::~CStreamReader()
    {
        delete m_pWindow;
        if (m_pStream)
            m_pStream->Detach();
    }

    void CStreamReader::Seek(std::uint32_t _uPosition)
    {
        const CBuffer* pCurrent = GetCurrentBuffer();
        if (!pCurrent)
            return;
        // For example, at position 5000 with index 904 the window starts at 4096, and seeking 4200
        // gives offset 104, inside a 4096-byte window. A position before the window start, say
        // 100, wraps to a huge offset and fails the test.
        const std::uint32_t uWindowStart = m_uStreamPosition - m_uIndex;
        const std::uint32_t uOffset = _uPosition - uWindowStart;
        if (uOffset < pCurrent->GetSize())
        {
            m_uIndex = uOffset;
            m_uStreamPosition = _uPosition;
            return;
        }
        // Only a stream reader moves outside its window; a buffer reader, or a position at or past
        // the stream size, leaves everything as it was.
        if (m_pStream && m_pWindow && _uPosition < m_pStream->GetSize())
        {
            m_uIndex = 0;
            m_pWindow->Clear();
            m_uStreamPosition = _uPosition;
            ReadWindow();
        }
    }

    void CStreamReader::ReadWindow()
    {
        // An empty result marks the source ended, so IsEndOfStream and Refill stop trusting a size
        // that still claims more bytes.
        m_pStream->Read(*m_pWindow, m_uStreamPosition, m_uWindowSize);
        m_uIndex = 0;
        m_bSourceEnded = m_pWindow->IsEmpty();
    }

    // Reports "EOS" (not fatal) and returns false when the stream has no
    // more to give; returns false without a report when a stream that
    // announced more bytes gave none.
    bool CStreamReader::Refill()
    {
        // A buffer reader has no stream, so running off its buffer always takes the reporting
        // path.
        if (m_pStream && m_pWindow && !m_bSourceEnded && m_uStreamPosition < m_pStream->GetSize())
        {
            ReadWindow();
            return !m_bSourceEnded;
        }
        Verify(false, "0", "EOS");
        return false;
    }

    bool CStreamReader::GetByte(std::uint8_t& _uByte)
    {
        // Zeroed first so a failed read hands back 0, which GetChar and ReadBits pass on.
        _uByte = 0;
        const CBuffer* pCurrent = GetCurrentBuffer();
        if (!pCurrent || m_uIndex >= pCurrent->GetSize())
        {
            if (!Refill())
                return false;
            pCurrent = GetCurrentBuffer();
        }
        _uByte = (*pCurrent)[m_uIndex];
        ++m_uIndex;
        ++m_uStreamPosition;
        return true;
    }

    bool CStreamReader::IsEndOfStream()
    {
        const CBuffer* pCurrent = GetCurrentBuffer();
        if (!pCurrent)
            return true;
        if (m_uIndex < pCurrent->GetSize())
            return false;
        // The window is used up but the stream still announces bytes past the position, so the
        // next read refills rather than ends.
        if (m_pStream && !m_bSourceEnded && m_uStreamPosition < m_pStream->GetSize())
            return false;
        return true;
    }

    std::uint32_t CStreamReader::GetAvailable()
    {
        const CBuffer* pCurrent = GetCurrentBuffer();
        if (!pCurrent)
            return 0;
        const std::uint32_t uLeftInBuffer = m_uIndex < pCurrent->GetSize() ? pCurrent->GetSize() - m_uIndex : 0;
        if (m_pStream && !m_bSourceEnded)
        {
            // A socket reports the bytes still waiting on the line, which can
            // be fewer than those already in the window.
            const std::uint32_t uSize = m_pStream->GetSize();
            const std::uint32_t uLeftInStream = uSize > m_uStreamPosition ? uSize - m_uStreamPosition : 0;
            // The larger, not the sum: for a file the stream's remainder already counts the
            // window's bytes. For example, size 10000 at position 5000 with 3192 bytes left in the
            // window gives 5000.
            return uLeftInStream > uLeftInBuffer ? uLeftInStream : uLeftInBuffer;
        }
        return uLeftInBuffer;
    }

    template <class TOnBytes>
    std::uint32_t CStreamReader::ReadRuns(std::uint32_t _uCount, TOnBytes _onBytes)
    {
        std::uint32_t uDone = 0;
        // The end test comes first, so a normal end stops the loop without Refill reporting EOS.
        while (uDone < _uCount && !IsEndOfStream())
        {
            const CBuffer* pCurrent = GetCurrentBuffer();
            if (m_uIndex >= pCurrent->GetSize())
            {
                if (!Refill())
                    break;
                pCurrent = GetCurrentBuffer();
            }
            const std::uint32_t uLeft = pCurrent->GetSize() - m_uIndex;
            // Each run is the smaller of what is still wanted and what the window holds: 5000
            // wanted with 3192 left gives 3192, then 1808 from the next window.
            const std::uint32_t uRun = _uCount - uDone < uLeft ? _uCount - uDone : uLeft;
            // The pointer is into the window, which the next refill replaces, so _onBytes must
            // copy the bytes out at once.
            _onBytes(pCurrent->GetData() + m_uIndex, uRun);
            m_uIndex += uRun;
            m_uStreamPosition += uRun;
            uDone += uRun;
        }
        return uDone;
    }

    char CStreamReader::Peek()
    {
        const char* pBytes = nullptr;
        return PeekRun(pBytes) > 0 ? *pBytes : 0;
    }

    // Like Peek, reports nothing at the end.
    std::uint32_t CStreamReader::PeekRun(const char*& _pBytes)
    {
        _pBytes = nullptr;
        if (IsEndOfStream())
            return 0;
        const CBuffer* pCurrent = GetCurrentBuffer();
        if (m_uIndex >= pCurrent->GetSize())
        {
            if (!Refill())
                return 0;
            pCurrent = GetCurrentBuffer();
        }
        _pBytes = reinterpret_cast<const char*>(pCurrent->GetData()) + m_uIndex;
        return pCurrent->GetSize() - m_uIndex;
    }

    char CStreamReader::GetChar()
    {
        std::uint8_t uByte = 0;
        // No end test here, so at the end Refill reports EOS and the char is 0.
        GetByte(uByte);
        return static_cast<char>(uByte);
    }

    CString CStreamReader::ReadLine()
    {
        CString strLine;
        std::uint8_t uByte = 0;
        // 10 is the line feed that ends the line and 13 the carriage return that is dropped; the
        // end test comes first so the last line ends without an EOS report.
        while (!IsEndOfStream() && GetByte(uByte) && uByte != 10)
            if (uByte != 13)
                strLine += static_cast<char>(uByte);
        return strLine;
    }

    CString CStreamReader::ReadWord()
    {
        CString strWord;
        std::uint8_t uByte = 0;
        // 32 is the blank; as in ReadLine, 13 is dropped and the end test avoids a report.
        while (!IsEndOfStream() && GetByte(uByte) && uByte != 32 && uByte != 10)
            if (uByte != 13)
                strWord += static_cast<char>(uByte);
        return strWord;
    }

    CString CStreamReader::ReadToEnd()
    {
        CString strText;
        // The largest count stands for everything; the loop stops at the end of the data.
        ReadRuns(0xFFFFFFFFu, [&strText](const std::uint8_t* _pBytes, std::uint32_t _uLength)
                 { strText.append(reinterpret_cast<const char*>(_pBytes), _uLength); });
        return strText;
    }

    CString CStreamReader::Read(std::uint32_t _uCount)
    {
        CString strText;
        ReadRuns(_uCount, [&strText](const std::uint8_t* _pBytes, std::uint32_t _uLength)
                 { strText.append(reinterpret_cast<const char*>(_pBytes), _uLength); });
        return strText;
    }

    void CStreamReader::Skip(std::uint32_t _uCount)
    {
        CBuffer* pCurrent = GetCurrentBuffer();
        // An empty or missing current buffer makes Skip do nothing, not even move the position.
        if (!pCurrent || pCurrent->IsEmpty())
            return;
        m_uStreamPosition += _uCount;
        // Summed in 64 bits so a large count cannot wrap the index back inside the window.
        const std::uint64_t uIndex = static_cast<std::uint64_t>(m_uIndex) + _uCount;
        if (uIndex < pCurrent->GetSize())
        {
            m_uIndex = static_cast<std::uint32_t>(uIndex);
            return;
        }
        if (!m_pStream)
        {
            m_uIndex = pCurrent->GetSize();
            return;
        }
        // An index past the window marks it used up; a new window is read at the new position when
        // the stream still has bytes there.
        m_uIndex = uIndex > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(uIndex);
        if (m_pWindow && !m_bSourceEnded && m_uStreamPosition < m_pStream->GetSize())
            ReadWindow();
    }

    CStreamReader& CStreamReader::operator>>(CString& _strText)
    {
        std::uint8_t uByte = 0;
        // The end test first keeps a string cut off by the end of the data from reporting EOS.
        while (!IsEndOfStream() && GetByte(uByte) && uByte != 0)
            _strText += static_cast<char>(uByte);
        return *this;
    }

    // The bytes in stream order from the value's lowest address on.
    template <class T>
    CStreamReader& CStreamReader::ReadValue(T& _value)
    {
        // Zeroed so bytes missing at the end stay 0; the loop stops at the first failed byte, so
        // the end is reported once per value.
        std::uint8_t bytes[sizeof(T)] = {};
        for (std::uint8_t& uByte : bytes)
            if (!GetByte(uByte))
                break;
        std::memcpy(&_value, bytes, sizeof(T));
        return *this;
    }

    CStreamReader& CStreamReader::operator>>(std::int64_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::uint64_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(double& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::int32_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::uint32_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(float& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::int16_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::uint16_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(char& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::int8_t& _value) { return ReadValue(_value); }
    CStreamReader& CStreamReader::operator>>(std::uint8_t& _value) { return ReadValue(_value); }

    CStreamReader& CStreamReader::operator>>(bool& _value)
    {
        // Any byte but 0 is true; copying it into a bool as it is would not be.
        std::uint8_t uByte = 0;
        ReadValue(uByte);
        _value = uByte != 0;
        return *this;
    }

    std::uint32_t CStreamReader::CopyTo(IBinaryStreamWriter& _writer, std::uint32_t _uCount)
    {
        // Byte by byte: the writer may be filling the very buffer being read.
        const std::uint32_t uAvailable = GetAvailable();
        // Asking 100 bytes with 40 available copies at most 40.
        const std::uint32_t uCount = _uCount < uAvailable ? _uCount : uAvailable;
        std::uint32_t uCopied = 0;
        std::uint8_t uByte = 0;
        while (uCopied < uCount && !IsEndOfStream() && GetByte(uByte))
        {
            _writer << uByte;
            ++uCopied;
        }
        return uCopied;
    }

    std::uint32_t CStreamReader::ReadBlock(void* _pDestination, std::uint32_t _uLength)
    {
        // A null destination consumes nothing.
        if (!_pDestination)
            return 0;
        const std::uint32_t uAvailable = GetAvailable();
        std::uint8_t* pOut = static_cast<std::uint8_t*>(_pDestination);
        return ReadRuns(_uLength < uAvailable ? _uLength : uAvailable,
                        [&pOut](const std::uint8_t* _pBytes, std::uint32_t _uRun)
                        {
                            // Advancing pOut lays successive runs end to end in the destination.
                            std::memcpy(pOut, _pBytes, _uRun);
                            pOut += _uRun;
                        });
    }

    std::uint32_t CStreamReader::ReadBuffer(CBuffer& _buffer, std::uint32_t _uCount)
    {
        const std::uint32_t uAvailable = GetAvailable();
        return ReadRuns(_uCount < uAvailable ? _uCount : uAvailable,
                        [&_buffer](const std::uint8_t* _pBytes, std::uint32_t _uLength)
                        { _buffer.Append(_pBytes, _uLength); });
    }

    std::uint32_t CStreamReader::ReadAll(CBuffer& _buffer)
    {
        // Reads as many bytes as GetAvailable reports at this moment.
        return ReadBuffer(_buffer, GetAvailable());
    }

    // More than 32 bits cannot be returned; the count is held to 32.
    std::uint32_t CStreamReader::ReadBits(std::uint32_t _uCount)
    {
        if (_uCount > 32)
            _uCount = 32;
        std::uint32_t uResult = 0;
        // Each bit is placed downward from bit 31 and the result shifted into the low bits. For
        // example, 3 bits from a fresh byte 10100000 binary place 1, 0, 1 at bits 31, 30, 29
        // (0xA0000000), which shifted right by 29 gives 5.
        for (std::uint32_t i = 0; i < _uCount; ++i)
        {
            if (m_uBitsLeft == 0)
            {
                // At the end GetByte reports EOS and gives 0, so the missing bits read as 0.
                GetByte(m_uBitByte);
                m_uBitsLeft = 8;
            }
            --m_uBitsLeft;
            const std::uint32_t uBit = (m_uBitByte >> m_uBitsLeft) & 1u;
            uResult |= uBit << (31 - i);
        }
        // A shift by 32 is undefined for a 32-bit value, so counts of 0 (result 0) and 32 return
        // the value as built.
        if (_uCount == 0 || _uCount == 32)
            return uResult;
        return uResult >> (32 - _uCount);
    }

    bool CStreamReader::ResetBits()
    {
        // The next ReadBits then starts on a fresh byte from the current position.
        m_uBitsLeft = 0;
        return false;
    }
}
