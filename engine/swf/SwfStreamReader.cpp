/*
 * Reads SWF data from a base stream through a fixed window buffer, with a limit that caps how far
 * reads may go and a held byte for bit fields. Byte reads go through TakeBytes, which stops at
 * m_uLimit and refills the window from the inner reader as needed. ReadBytes pads what it could
 * not get with zeros, so reads past a tag's body yield zeros rather than the next tag's bytes.
 * ReadBits draws from m_uBitByte; SetLimit and ClearLimit drop it, so bit fields restart on a
 * byte. Multi-byte values are assembled little-endian on any host.
 */
#include "engine/swf/SwfStreamReader.h"

#include "base/Buffer.h"
#include "base/File.h"
#include "base/FileName.h"
#include "base/Stream.h"
#include "base/StreamWriter.h"
#include "engine/swf/SwfMatrix.h"
#include "engine/swf/SwfType.h"

#include <cstring>
#include <type_traits>

namespace Engine
{
    namespace Swf
    {
        CSwfStreamReader::CSwfStreamReader(Base::CStream* _pStream, const Base::CString& _strName)
            : m_Reader(_pStream), m_strName(_strName)
        {
            // A null stream counts as empty data, with the limit at 0.
            m_uDataSize = _pStream ? _pStream->GetSize() : 0;
            m_uLimit = m_uDataSize;
            // Without a given name a file stream supplies its full file name; otherwise a generic
            // label is used in messages.
            if (m_strName.IsEmpty())
            {
                if (const Base::CFile* pFile = Base::DynamicCast<Base::CFile>(_pStream))
                    m_strName = pFile->GetFileName().GetFullFileName();
            }
            if (m_strName.IsEmpty())
                m_strName = "SWF data";
        }

        CSwfStreamReader::~CSwfStreamReader() = default;

        void CSwfStreamReader::SetLimit(std::uint64_t _uLimit)
        {
            // Clamped to the data size, e.g. 5000 with 4096 bytes gives 4096; the 64-bit parameter
            // takes an unwrapped position plus length.
            m_uLimit = _uLimit < m_uDataSize ? static_cast<std::uint32_t>(_uLimit) : m_uDataSize;
            m_uBitsLeft = 0;
        }

        void CSwfStreamReader::ClearLimit()
        {
            m_uLimit = m_uDataSize;
            m_uBitsLeft = 0;
        }

        std::uint32_t CSwfStreamReader::GetRemaining() const
        {
            const std::uint32_t uPosition = GetPosition();
            // 0 at or past the limit, so a reader already past a lowered limit reads nothing
            // rather than a wrapped count.
            return uPosition < m_uLimit ? m_uLimit - uPosition : 0;
        }

        std::int32_t CSwfStreamReader::ReadSB(std::uint32_t _uCount)
        {
            std::uint32_t uValue = ReadBits(_uCount);
            // Sign extension: when the top bit of the _uCount-bit value is set, all higher bits
            // are set, e.g. 5 bits 11110 (30) become -2. Counts of 0 and 32 need none.
            if (_uCount > 0 && _uCount < 32 && (uValue & (1u << (_uCount - 1))) != 0)
                uValue |= ~0u << _uCount;
            return static_cast<std::int32_t>(uValue);
        }

        float CSwfStreamReader::ReadFixedBits(std::uint32_t _uCount)
        {
            // Signed bits as 16.16 fixed point, e.g. 0x18000 in 20 bits gives 1.5.
            return static_cast<float>(ReadSB(_uCount)) / 65536.0f;
        }

        CSwfStreamReader& CSwfStreamReader::operator>>(CSwfType& _record)
        {
            _record.Read(*this);
            return *this;
        }

        CSwfStreamReader& CSwfStreamReader::operator>>(CMatrix& _record)
        {
            _record.Read(*this);
            return *this;
        }

        bool CSwfStreamReader::FillWindow()
        {
            // Refilled up to the data size, not the limit; callers apply the limit through
            // GetRemaining.
            const std::uint32_t uInner = m_Reader.GetPosition();
            const std::uint32_t uLeft = uInner < m_uDataSize ? m_uDataSize - uInner : 0;
            const std::uint32_t uWanted = uLeft < WindowSize ? uLeft : WindowSize;
            m_uWindowIndex = 0;
            // m_uWindowFill is what the inner reader actually gave; 0 means the data is exhausted.
            m_uWindowFill = uWanted > 0 ? m_Reader.ReadBlock(m_Window, uWanted) : 0;
            return m_uWindowFill > 0;
        }

        std::uint32_t CSwfStreamReader::TakeBytes(std::uint8_t* _pDestination, std::uint32_t _uLength)
        {
            // Capped by the limit first; a null destination advances past the bytes without
            // copying.
            const std::uint32_t uAvailable = GetRemaining();
            const std::uint32_t uWanted = _uLength < uAvailable ? _uLength : uAvailable;
            std::uint32_t uDone = 0;
            while (uDone < uWanted)
            {
                // Stops early only when a refill yields nothing, so the return may be less than
                // wanted.
                if (m_uWindowIndex == m_uWindowFill && !FillWindow())
                    break;
                const std::uint32_t uInWindow = m_uWindowFill - m_uWindowIndex;
                const std::uint32_t uRun = uWanted - uDone < uInWindow ? uWanted - uDone : uInWindow;
                if (_pDestination)
                    std::memcpy(_pDestination + uDone, m_Window + m_uWindowIndex, uRun);
                m_uWindowIndex += uRun;
                uDone += uRun;
            }
            return uDone;
        }

        void CSwfStreamReader::ReadBytes(void* _pDestination, std::uint32_t _uLength)
        {
            std::uint8_t* pOut = static_cast<std::uint8_t*>(_pDestination);
            // The common case: one byte held in the window.
            if (_uLength == 1 && m_uWindowIndex < m_uWindowFill && GetPosition() < m_uLimit)
            {
                *pOut = m_Window[m_uWindowIndex++];
                return;
            }
            // Bytes withheld by the limit or the data end are zero-filled, so the caller always
            // gets _uLength defined bytes.
            const std::uint32_t uGot = TakeBytes(pOut, _uLength);
            if (uGot < _uLength)
                std::memset(pOut + uGot, 0, _uLength - uGot);
        }

        template <class T>
        CSwfStreamReader& CSwfStreamReader::ReadValue(T& _value)
        {
            // A short read leaves zeros in the last bytes, which become the high-order bytes
            // below.
            std::uint8_t bytes[sizeof(T)];
            ReadBytes(bytes, sizeof(T));
            // Little-endian in the file whatever the machine.
            std::uint64_t uBits = 0;
            // From the last byte down: bytes 0x34 0x12 give 0x1234 for a 16-bit value.
            for (std::size_t i = sizeof(T); i > 0; --i)
                uBits = (uBits << 8) | bytes[i - 1];
            // Eight-byte types take the bits whole; smaller ones pass through an unsigned type of
            // their size, so the copy takes the low bytes on any host.
            if constexpr (sizeof(T) == 8)
            {
                std::memcpy(&_value, &uBits, sizeof(T));
            }
            else
            {
                using TUnsigned = std::conditional_t<sizeof(T) == 4, std::uint32_t,
                                                     std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>;
                const TUnsigned uValue = static_cast<TUnsigned>(uBits);
                std::memcpy(&_value, &uValue, sizeof(T));
            }
            return *this;
        }

        CSwfStreamReader& CSwfStreamReader::operator>>(Base::CString& _strText)
        {
            std::uint8_t uByte = 0;
            // Reads up to a zero byte, which is consumed but not appended, or up to the limit;
            // text is appended to what _strText already holds.
            while (GetRemaining() > 0)
            {
                ReadValue(uByte);
                if (uByte == 0)
                    break;
                _strText += static_cast<char>(uByte);
            }
            return *this;
        }

        CSwfStreamReader& CSwfStreamReader::operator>>(std::int64_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::uint64_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(double& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::int32_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::uint32_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(float& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::int16_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::uint16_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(char& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::int8_t& _value) { return ReadValue(_value); }
        CSwfStreamReader& CSwfStreamReader::operator>>(std::uint8_t& _value) { return ReadValue(_value); }

        // Any non-zero byte reads as true.
        CSwfStreamReader& CSwfStreamReader::operator>>(bool& _value)
        {
            std::uint8_t uByte = 0;
            ReadValue(uByte);
            _value = uByte != 0;
            return *this;
        }

        std::uint32_t CSwfStreamReader::CopyTo(Base::IBinaryStreamWriter& _writer, std::uint32_t _uCount)
        {
            std::uint32_t uCopied = 0;
            std::uint8_t uByte = 0;
            // One byte at a time through TakeBytes, stopping at the limit or the end of the data;
            // returns how many were written.
            while (uCopied < _uCount && TakeBytes(&uByte, 1) == 1)
            {
                _writer << uByte;
                ++uCopied;
            }
            return uCopied;
        }

        std::uint32_t CSwfStreamReader::ReadBlock(void* _pDestination, std::uint32_t _uLength)
        {
            // A null destination returns 0 here, whereas TakeBytes would skip the bytes.
            if (!_pDestination)
                return 0;
            return TakeBytes(static_cast<std::uint8_t*>(_pDestination), _uLength);
        }

        std::uint32_t CSwfStreamReader::ReadBuffer(Base::CBuffer& _buffer, std::uint32_t _uCount)
        {
            const std::uint32_t uAvailable = GetRemaining();
            const std::uint32_t uCount = _uCount < uAvailable ? _uCount : uAvailable;
            if (uCount == 0)
                return 0;
            const std::uint32_t uOldSize = _buffer.GetSize();
            // Grown for the capped count, then shrunk to what was read, keeping the earlier
            // contents in front.
            _buffer.Resize(uOldSize + uCount);
            const std::uint32_t uGot = TakeBytes(_buffer.GetData() + uOldSize, uCount);
            _buffer.Resize(uOldSize + uGot);
            return uGot;
        }

        std::uint32_t CSwfStreamReader::ReadBits(std::uint32_t _uCount)
        {
            // The result is 32 bits wide, so larger counts are clamped.
            if (_uCount > 32)
                _uCount = 32;
            std::uint64_t uResult = 0;
            for (std::uint32_t uLeft = _uCount; uLeft > 0;)
            {
                if (m_uBitsLeft == 0)
                {
                    // A fresh byte comes through ReadValue, so bit reads also respect the limit
                    // and read zeros beyond it.
                    ReadValue(m_uBitByte);
                    m_uBitsLeft = 8;
                }
                // Takes as many bits of the held byte as are wanted at once.
                const std::uint32_t uTake = uLeft < m_uBitsLeft ? uLeft : m_uBitsLeft;
                const std::uint32_t uShift = m_uBitsLeft - uTake;
                // E.g. a held byte 0b10110100 with 8 bits left, taking 3: shift 5 gives 0b101, and
                // 5 bits stay held.
                const std::uint32_t uBits = (static_cast<std::uint32_t>(m_uBitByte) >> uShift) & ((1u << uTake) - 1u);
                uResult = (uResult << uTake) | uBits;
                m_uBitsLeft = static_cast<std::uint8_t>(uShift);
                uLeft -= uTake;
            }
            return static_cast<std::uint32_t>(uResult);
        }

        bool CSwfStreamReader::ResetBits()
        {
            // The next bit read starts on a new byte.
            m_uBitsLeft = 0;
            return false;
        }

        std::uint32_t CSwfStreamReader::ReadAll(Base::CBuffer& _buffer)
        {
            // Appends everything up to the limit.
            return ReadBuffer(_buffer, GetRemaining());
        }

        void CSwfStreamReader::Skip(std::uint32_t _uCount)
        {
            // Capped by the limit like reads, so a skip cannot move past the current tag's body.
            const std::uint32_t uAvailable = GetRemaining();
            std::uint32_t uCount = _uCount < uAvailable ? _uCount : uAvailable;
            const std::uint32_t uInWindow = m_uWindowFill - m_uWindowIndex;
            // Within the window a skip only advances the index.
            if (uCount <= uInWindow)
            {
                m_uWindowIndex += uCount;
                return;
            }
            // The window is used up; the rest is skipped in the data itself.
            uCount -= uInWindow;
            // Emptied so the next read refills from the inner reader's new position.
            m_uWindowIndex = m_uWindowFill = 0;
            const std::uint32_t uTarget = m_Reader.GetPosition() + uCount;
            m_Reader.Skip(uCount);
            // A reader that has not yet taken its first window does not skip;
            // the bytes are then read and dropped.
            while (m_Reader.GetPosition() < uTarget)
            {
                const std::uint32_t uLeft = uTarget - m_Reader.GetPosition();
                const std::uint32_t uRun = uLeft < WindowSize ? uLeft : WindowSize;
                if (m_Reader.ReadBlock(m_Window, uRun) == 0)
                    break;
            }
        }

        bool CSwfStreamReader::IsEndOfStream()
        {
            // True once nothing is left before the limit, which may come before the end of the
            // data.
            return GetRemaining() == 0;
        }
    }
}
