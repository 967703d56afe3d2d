#pragma once

#include "base/StreamAttachable.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CBuffer;
    class CStream;
    class IBinaryStreamWriter;

    // Text input: characters, words and lines; carriage returns are dropped,
    // so CR LF and LF line ends read alike.
    class IAsciiStreamReader : public virtual IStreamAttachable
    {
        BASE_DECLARE_TYPE(IAsciiStreamReader, IStreamAttachable)
    public:
        // The next byte, not consumed; 0 at the end.
        virtual char Peek() = 0;
        // The next byte, consumed; 0 when none can be had.
        virtual char GetChar() = 0;
        // Up to the next line feed, which is consumed but not returned; empty
        // at the end.
        virtual CString ReadLine() = 0;
        // Up to the next blank or line feed, consumed but not returned. A
        // blank right at the start gives an empty word.
        virtual CString ReadWord() = 0;
        virtual CString ReadToEnd() = 0;
        // count bytes, fewer when the data ends first.
        virtual CString Read(std::uint32_t _uCount) = 0;
        virtual void Skip(std::uint32_t _uCount) = 0;
        virtual bool IsEndOfStream() = 0;
        // Bytes consumed since the start.
        virtual std::uint32_t GetPosition() const = 0;
        // The bytes from the next one on that are at hand without reading
        // the source again (refilled first when none are left), not
        // consumed: Skip consumes them, and the run is no longer valid after
        // any other call. Returns their count, 0 at the end. Text parsers
        // scan these runs instead of calling Peek for every byte.
        virtual std::uint32_t PeekRun(const char*& _pBytes) = 0;
    };

    // Binary input: values little-endian with fixed widths (long and
    // std::size_t are 64 bits here; the 32-bit values of the data formats are
    // read as std::int32_t and std::uint32_t), strings ending with a zero
    // byte, blocks and bits.
    class IBinaryStreamReader : public virtual IStreamAttachable
    {
        BASE_DECLARE_TYPE(IBinaryStreamReader, IStreamAttachable)
    public:
        // Appends bytes up to a zero byte (consumed, not stored) or the end.
        virtual IBinaryStreamReader& operator>>(CString& _strText) = 0;
        // Missing bytes at the end of the data read as 0.
        virtual IBinaryStreamReader& operator>>(std::int64_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::uint64_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(double& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::int32_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::uint32_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(float& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::int16_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::uint16_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(char& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::int8_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(std::uint8_t& _value) = 0;
        virtual IBinaryStreamReader& operator>>(bool& _value) = 0;
        // The following return the number of bytes actually read, at most
        // what is available.
        virtual std::uint32_t CopyTo(IBinaryStreamWriter& _writer, std::uint32_t _uCount) = 0;
        virtual std::uint32_t ReadBlock(void* _pDestination, std::uint32_t _uLength) = 0;
        // Appends; 0 and no change when nothing is available.
        virtual std::uint32_t ReadBuffer(CBuffer& _buffer, std::uint32_t _uCount) = 0;
        // _uCount bits (at most 32), the most significant bit of each byte
        // first; the first bit read is the highest of the result.
        virtual std::uint32_t ReadBits(std::uint32_t _uCount) = 0;
        // Drops the rest of the byte being read bit by bit; returns false.
        virtual bool ResetBits() = 0;
        virtual std::uint32_t ReadAll(CBuffer& _buffer) = 0;
        virtual void Skip(std::uint32_t _uCount) = 0;
        virtual bool IsEndOfStream() = 0;
        virtual std::uint32_t GetPosition() const = 0;
    };

    // Reads text and binary values from a buffer in memory, or from a stream
    // through a window of 4096 bytes that it refills. Reading past the end
    // yields 0 bytes and reports "EOS" (not fatal) for the byte asked; the
    // end tests of Peek and the text loops keep them from reporting.
    class CStreamReader : public IAsciiStreamReader, public IBinaryStreamReader
    {
        BASE_DECLARE_TYPE(CStreamReader, IAsciiStreamReader, IBinaryStreamReader)
    public:
        static constexpr std::uint32_t WindowSize = 4096;

        // At the end of the stream at once.
        CStreamReader();
        // Reads the buffer from its first byte; the buffer is not owned.
        explicit CStreamReader(CBuffer* _pBuffer);
        // Attaches to the stream. A null stream is reported (not fatal); the
        // reader is then at its end at once.
        explicit CStreamReader(CStream* _pStream);
        // Same stream and position, a window of its own with the same bytes.
        CStreamReader(const CStreamReader& _other);
        CStreamReader& operator=(const CStreamReader& _other);
        // Detaches from the stream.
        ~CStreamReader() override;

        // Moves to an absolute position: inside the current window or buffer
        // directly, elsewhere in a stream by reading a new window there; a
        // position past the end changes nothing.
        void Seek(std::uint32_t _uPosition);

        CStream* GetStream() const override { return m_pStream; }

        char Peek() override;
        char GetChar() override;
        CString ReadLine() override;
        CString ReadWord() override;
        CString ReadToEnd() override;
        CString Read(std::uint32_t _uCount) override;
        void Skip(std::uint32_t _uCount) override;
        bool IsEndOfStream() override;
        std::uint32_t GetPosition() const override { return m_uStreamPosition; }
        std::uint32_t PeekRun(const char*& _pBytes) override;

        CStreamReader& operator>>(CString& _strText) override;
        CStreamReader& operator>>(std::int64_t& _value) override;
        CStreamReader& operator>>(std::uint64_t& _value) override;
        CStreamReader& operator>>(double& _value) override;
        CStreamReader& operator>>(std::int32_t& _value) override;
        CStreamReader& operator>>(std::uint32_t& _value) override;
        CStreamReader& operator>>(float& _value) override;
        CStreamReader& operator>>(std::int16_t& _value) override;
        CStreamReader& operator>>(std::uint16_t& _value) override;
        CStreamReader& operator>>(char& _value) override;
        CStreamReader& operator>>(std::int8_t& _value) override;
        CStreamReader& operator>>(std::uint8_t& _value) override;
        CStreamReader& operator>>(bool& _value) override;
        std::uint32_t CopyTo(IBinaryStreamWriter& _writer, std::uint32_t _uCount) override;
        std::uint32_t ReadBlock(void* _pDestination, std::uint32_t _uLength) override;
        std::uint32_t ReadBuffer(CBuffer& _buffer, std::uint32_t _uCount) override;
        std::uint32_t ReadBits(std::uint32_t _uCount) override;
        bool ResetBits() override;
        std::uint32_t ReadAll(CBuffer& _buffer) override;

    private:
        CBuffer* GetCurrentBuffer() const { return m_pWindow ? m_pWindow : m_pBuffer; }
        // Takes the next byte; false (and _uByte 0, nothing consumed) when
        // none can be had.
        bool GetByte(std::uint8_t& _uByte);
        // Fills the window from the stream at the stream position; reports
        // "EOS" and returns false when there is nothing left to read.
        bool Refill();
        // Reads a window at the stream position; a source that gives nothing
        // there has ended, whatever its size said.
        void ReadWindow();
        std::uint32_t GetAvailable();
        // Consumes up to _uCount bytes window by window, handing each run of
        // bytes to _onBytes; returns the number consumed.
        template <class TOnBytes>
        std::uint32_t ReadRuns(std::uint32_t _uCount, TOnBytes _onBytes);
        template <class T>
        CStreamReader& ReadValue(T& _value);

        CBuffer* m_pWindow = nullptr;
        CBuffer* m_pBuffer = nullptr;
        std::uint32_t m_uIndex = 0;
        CStream* m_pStream = nullptr;
        std::uint32_t m_uStreamPosition = 0;
        std::uint32_t m_uWindowSize = WindowSize;
        std::uint8_t m_uBitByte = 0;
        std::uint8_t m_uBitsLeft = 0;
        // The stream's Read gave no bytes below the size it announced.
        bool m_bSourceEnded = false;
    };
}
