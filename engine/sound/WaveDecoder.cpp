#include "engine/sound/WaveDecoder.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/StreamReader.h"

#include <cstring>

namespace Engine
{
    namespace
    {
        // A four-character chunk id as it stands in the file; missing bytes
        // read as 0.
        struct CChunkId
        {
            char m_szText[5] = {};

            void Read(Base::CStreamReader& _reader) { _reader.ReadBlock(m_szText, 4); }
            bool Is(const char* _szId) const { return std::memcmp(m_szText, _szId, 4) == 0; }
        };

        // Skips _uSize bytes. A size that would carry the reader's 32-bit
        // position past its largest value (and back to an earlier chunk) is
        // reported and ends the program.
        void SkipChecked(Base::CStreamReader& _reader, std::uint32_t _uSize)
        {
            const std::uint64_t uEnd = static_cast<std::uint64_t>(_reader.GetPosition()) + _uSize;
            Base::VerifyFatal(uEnd <= 0xFFFFFFFFu, "_reader.GetPosition() + size <= 0xFFFFFFFF",
                              "Wave header is ill-formed (chunk size out of range)");
            _reader.Skip(_uSize);
        }
    }

    CWaveDecoder& CWaveDecoder::GetInstance()
    {
        static CWaveDecoder s_Instance;
        return s_Instance;
    }

    // Ends the program on every header it cannot use.
    bool CWaveDecoder::ReadHeader(Base::CStreamReader& _reader, CSoundInfo*& _pInfo)
    {
        CSoundInfo* pInfo = new CSoundInfo();
        _pInfo = pInfo;

        CChunkId id;
        id.Read(_reader);
        Base::VerifyFatal(id.Is("RIFF"), "0", "Not a wave file (RIFF)");
        std::uint32_t uRiffSize = 0;
        _reader >> uRiffSize;
        id.Read(_reader);
        Base::VerifyFatal(id.Is("WAVE"), "0", "Not a wave file (WAVE)");
        id.Read(_reader);
        Base::VerifyFatal(id.Is("fmt "), "0", "Not a wave file (fmt)");

        std::uint32_t uFormatSize = 0;
        std::uint16_t uAudioFormat = 0;
        _reader >> uFormatSize >> uAudioFormat;
        Base::VerifyFatal(uAudioFormat == 1, "audioFormat == 1", "Uncompressed wave wanted");

        pInfo->m_bCompressed = false;
        _reader >> pInfo->m_uChannels >> pInfo->m_uSampleRate >> pInfo->m_uByteRate >> pInfo->m_uBlockAlign >>
            pInfo->m_uBitsPerSample;
        // The players divide by it.
        Base::VerifyFatal(pInfo->m_uBlockAlign != 0, "blockAlign != 0", "Wave header is ill-formed (block align is 0)");
        if (uFormatSize != 16)
        {
            std::uint16_t uExtraSize = 0;
            _reader >> uExtraSize;
            SkipChecked(_reader, uExtraSize);
        }

        std::uint32_t uChunkSize = 0;
        id.Read(_reader);
        _reader >> uChunkSize;
        while (!id.Is("data"))
        {
            // Chunks are skipped by their size alone: no pad byte follows
            // odd sizes here.
            SkipChecked(_reader, uChunkSize);
            id.Read(_reader);
            _reader >> uChunkSize;
            Base::VerifyFatal(id.Is("data") || !_reader.IsEndOfStream(), "!_reader.EndOfStream()",
                              "Wave header is ill-formed (no data chunk found)");
        }
        pInfo->m_uDataStart = _reader.GetPosition();
        const std::uint64_t uDataEnd = static_cast<std::uint64_t>(pInfo->m_uDataStart) + uChunkSize;
        pInfo->m_uDataEnd = uDataEnd > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(uDataEnd);
        return true;
    }

    // Returns 0 at the end of the data chunk or of the reader's data.
    std::int32_t CWaveDecoder::Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                                      CSoundInfo* _pInfo)
    {
        if (_pInfo)
        {
            // What follows the data chunk (a trailing chunk) is not sound.
            const std::uint32_t uPosition = _reader.GetPosition();
            const std::uint32_t uLeft = uPosition < _pInfo->m_uDataEnd ? _pInfo->m_uDataEnd - uPosition : 0;
            if (_uCount > uLeft)
                _uCount = uLeft;
        }
        if (_uCount == 0 || _reader.IsEndOfStream())
            return 0;
        return static_cast<std::int32_t>(_reader.ReadBuffer(_buffer, _uCount));
    }
}
