#pragma once

#include "base/StreamReader.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        class CSwfType;
        class CMatrix;

        // Reads an SWF file: the little-endian values and blocks of the binary
        // reading interface, and the SWF bit fields (UB, SB, FB) over them.
        //
        // The reader never reads beyond its limit: the end of the data, or,
        // while a tag is being read, the end of that tag's body. Values asked
        // for beyond the limit read as zero bytes and zero bits without a
        // report, and the position stops at the limit, so a tag cut short or
        // a count that runs past its body cannot reach the next tag.
        class CSwfStreamReader : public Base::IBinaryStreamReader
        {
            BASE_DECLARE_TYPE(CSwfStreamReader, Base::IBinaryStreamReader)
        public:
            // Reads the stream from its start; the stream is not owned and
            // must outlive the reader. _strName names the data in reports;
            // when it is empty the name of an opened file is taken.
            explicit CSwfStreamReader(Base::CStream* _pStream, const Base::CString& _strName = Base::CString());
            ~CSwfStreamReader() override;
            CSwfStreamReader(const CSwfStreamReader&) = delete;
            CSwfStreamReader& operator=(const CSwfStreamReader&) = delete;

            // The name reports give the data.
            const Base::CString& GetName() const { return m_strName; }
            // The number of bytes the stream holds.
            std::uint32_t GetDataSize() const { return m_uDataSize; }

            // Reads stop at _uLimit (never beyond the data); the bits left of
            // the byte being read are dropped. ClearLimit moves the limit back
            // to the end of the data.
            void SetLimit(std::uint64_t _uLimit);
            void ClearLimit();
            std::uint32_t GetLimit() const { return m_uLimit; }
            // The bytes left before the limit.
            std::uint32_t GetRemaining() const;

            // An n-bit unsigned field (n from 0 to 32).
            std::uint32_t ReadUB(std::uint32_t _uCount) { return ReadBits(_uCount); }
            // An n-bit two's-complement field.
            std::int32_t ReadSB(std::uint32_t _uCount);
            // An n-bit signed 16.16 fixed-point field.
            float ReadFixedBits(std::uint32_t _uCount);
            // Drops the rest of the byte being read bit by bit.
            bool AlignBits() { return ResetBits(); }

            // Reads a record in place.
            CSwfStreamReader& operator>>(CSwfType& _record);
            CSwfStreamReader& operator>>(CMatrix& _record);

            Base::CStream* GetStream() const override { return m_Reader.GetStream(); }

            CSwfStreamReader& operator>>(Base::CString& _strText) override;
            CSwfStreamReader& operator>>(std::int64_t& _value) override;
            CSwfStreamReader& operator>>(std::uint64_t& _value) override;
            CSwfStreamReader& operator>>(double& _value) override;
            CSwfStreamReader& operator>>(std::int32_t& _value) override;
            CSwfStreamReader& operator>>(std::uint32_t& _value) override;
            CSwfStreamReader& operator>>(float& _value) override;
            CSwfStreamReader& operator>>(std::int16_t& _value) override;
            CSwfStreamReader& operator>>(std::uint16_t& _value) override;
            CSwfStreamReader& operator>>(char& _value) override;
            CSwfStreamReader& operator>>(std::int8_t& _value) override;
            CSwfStreamReader& operator>>(std::uint8_t& _value) override;
            CSwfStreamReader& operator>>(bool& _value) override;
            std::uint32_t CopyTo(Base::IBinaryStreamWriter& _writer, std::uint32_t _uCount) override;
            std::uint32_t ReadBlock(void* _pDestination, std::uint32_t _uLength) override;
            std::uint32_t ReadBuffer(Base::CBuffer& _buffer, std::uint32_t _uCount) override;
            // Most significant bit first; a new byte is taken when the held
            // one is used up (a zero byte at the limit).
            std::uint32_t ReadBits(std::uint32_t _uCount) override;
            bool ResetBits() override;
            std::uint32_t ReadAll(Base::CBuffer& _buffer) override;
            // Stops at the limit.
            void Skip(std::uint32_t _uCount) override;
            bool IsEndOfStream() override;
            std::uint32_t GetPosition() const override
            {
                return m_Reader.GetPosition() - (m_uWindowFill - m_uWindowIndex);
            }

        private:
            static constexpr std::uint32_t WindowSize = 4096;

            // Fills _uLength bytes: those before the limit from the data, the
            // rest with zeros.
            void ReadBytes(void* _pDestination, std::uint32_t _uLength);
            // Copies up to _uLength bytes before the limit; returns the count.
            std::uint32_t TakeBytes(std::uint8_t* _pDestination, std::uint32_t _uLength);
            // Reads the next bytes of the data (never past its end) into the
            // window; false when the data has ended.
            bool FillWindow();
            template <class T>
            CSwfStreamReader& ReadValue(T& _value);

            // The inner reader runs ahead of the position by the bytes of the
            // window not yet taken.
            Base::CStreamReader m_Reader;
            std::uint8_t m_Window[WindowSize];
            std::uint32_t m_uWindowFill = 0;
            std::uint32_t m_uWindowIndex = 0;
            Base::CString m_strName;
            std::uint32_t m_uDataSize = 0;
            std::uint32_t m_uLimit = 0;
            std::uint8_t m_uBitByte = 0;
            std::uint8_t m_uBitsLeft = 0;
        };
    }
}
