#pragma once

#include "base/StreamAttachable.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CBuffer;
    class CStream;
    class IBinaryStreamReader;

    // Text output: lines end in CR LF.
    class IAsciiStreamWriter : public virtual IStreamAttachable
    {
        BASE_DECLARE_TYPE(IAsciiStreamWriter, IStreamAttachable)
    public:
        virtual void Write(char _c) = 0;
        // The text, then CR LF.
        virtual void WriteLine(const CString& _strText) = 0;
        // The text, then a blank.
        virtual void WriteWord(const CString& _strText) = 0;
        virtual void Write(const CString& _strText) = 0;
        // Line-feed bytes written so far, by text and binary writes alike.
        virtual std::uint32_t GetLineCount() const = 0;
        virtual std::uint32_t Flush() = 0;
    };

    // Binary output: values little-endian with fixed widths, strings ending
    // with a zero byte. long and std::size_t are 64 bits here and write 8
    // bytes: the 32-bit values of the data formats are written as
    // std::int32_t and std::uint32_t.
    class IBinaryStreamWriter : public virtual IStreamAttachable
    {
        BASE_DECLARE_TYPE(IBinaryStreamWriter, IStreamAttachable)
    public:
        virtual IBinaryStreamWriter& operator<<(const CString& _strText) = 0;
        // Without it a literal would convert to bool and write one byte.
        IBinaryStreamWriter& operator<<(const char* _szText) { return *this << CString(_szText); }
        virtual IBinaryStreamWriter& operator<<(std::int64_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::uint64_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(double _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::int32_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::uint32_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(float _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::int16_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::uint16_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(char _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::int8_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(std::uint8_t _value) = 0;
        virtual IBinaryStreamWriter& operator<<(bool _value) = 0;
        // Copies the reader's bytes until it reaches its end; returns true.
        virtual bool CopyFrom(IBinaryStreamReader& _reader) = 0;
        // Nothing for a null pointer; returns true.
        virtual bool WriteBlock(const void* _pData, std::uint32_t _uLength) = 0;
        virtual bool WriteBuffer(const CBuffer& _buffer) = 0;
        virtual std::uint32_t Flush() = 0;
    };

    // Writes text and binary values into a buffer in memory, or into a
    // stream through a buffer of its own that goes to the stream in blocks
    // of 4096 bytes. Pending bytes reach the stream only through Flush or the
    // destructor.
    class CStreamWriter : public IAsciiStreamWriter, public IBinaryStreamWriter
    {
        BASE_DECLARE_TYPE(CStreamWriter, IAsciiStreamWriter, IBinaryStreamWriter)
    public:
        static constexpr std::uint32_t BlockSize = 4096;

        // Writes into the buffer from its first byte: bytes it holds are
        // overwritten, bytes past its end appended. Nothing is written
        // anywhere when the buffer is null.
        explicit CStreamWriter(CBuffer* _pBuffer);
        // Attaches to the stream. A null stream is reported (not fatal); the
        // writer then gathers its bytes and drops them.
        explicit CStreamWriter(CStream* _pStream);
        // Hands the pending bytes to the stream and detaches from it.
        ~CStreamWriter() override;
        CStreamWriter(const CStreamWriter&) = delete;
        CStreamWriter& operator=(const CStreamWriter&) = delete;

        void Write(char _c) override;
        void WriteLine(const CString& _strText) override;
        void WriteWord(const CString& _strText) override;
        void Write(const CString& _strText) override;
        std::uint32_t GetLineCount() const override { return m_uLineCount; }
        // Returns 0 when nothing is pending; in buffer mode the buffer's size
        // (nothing is written); otherwise what the stream's Write returned.
        std::uint32_t Flush() override;
        CStream* GetStream() const override { return m_pStream; }

        CStreamWriter& operator<<(const CString& _strText) override;
        CStreamWriter& operator<<(const char* _szText) { return *this << CString(_szText); }
        CStreamWriter& operator<<(std::int64_t _value) override;
        CStreamWriter& operator<<(std::uint64_t _value) override;
        CStreamWriter& operator<<(double _value) override;
        CStreamWriter& operator<<(std::int32_t _value) override;
        CStreamWriter& operator<<(std::uint32_t _value) override;
        CStreamWriter& operator<<(float _value) override;
        CStreamWriter& operator<<(std::int16_t _value) override;
        CStreamWriter& operator<<(std::uint16_t _value) override;
        CStreamWriter& operator<<(char _value) override;
        CStreamWriter& operator<<(std::int8_t _value) override;
        CStreamWriter& operator<<(std::uint8_t _value) override;
        CStreamWriter& operator<<(bool _value) override;
        bool CopyFrom(IBinaryStreamReader& _reader) override;
        bool WriteBlock(const void* _pData, std::uint32_t _uLength) override;
        bool WriteBuffer(const CBuffer& _buffer) override;

    protected:
        // Called once for every run of bytes put, right after the run is in
        // the buffer and before a full block goes to the stream; derived
        // writers watch the output here.
        virtual void OnBytesWritten(const std::uint8_t* _pBytes, std::uint32_t _uLength);

    private:
        void PutByte(std::uint8_t _uByte) { PutBytes(&_uByte, 1); }
        // Copies the bytes in runs that end at the stream's block boundary,
        // one notification per run.
        void PutBytes(const void* _pData, std::uint32_t _uLength);
        template <class T>
        CStreamWriter& PutValue(T _value);
        void ReserveFor(std::uint32_t _uLength);

        CStream* m_pStream = nullptr;
        CBuffer* m_pBuffer = nullptr;
        std::uint32_t m_uIndex = 0;
        std::uint32_t m_uLineCount = 0;
        bool m_bOwnsBuffer = false;
    };
}
