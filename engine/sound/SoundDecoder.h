#pragma once

#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    class CBuffer;
    class CStreamReader;
}

namespace Engine
{
    // The description of a sample stream, read from a sound file's header.
    class CSoundInfo
    {
        BASE_DECLARE_ROOT_TYPE(CSoundInfo)
    public:
        CSoundInfo() = default;
        virtual ~CSoundInfo() = default;
        CSoundInfo(const CSoundInfo&) = delete;
        CSoundInfo& operator=(const CSoundInfo&) = delete;

        // False for wave files, true for Ogg Vorbis.
        bool m_bCompressed = false;
        std::uint16_t m_uChannels = 2;
        // Samples per second per channel.
        std::uint32_t m_uSampleRate = 44100;
        std::uint32_t m_uByteRate = 176400;
        std::uint16_t m_uBitsPerSample = 16;
        // Bytes per sample frame, all channels.
        std::uint16_t m_uBlockAlign = 4;
        // Reader positions of the first sample byte and just past the last:
        // where a loop starts again and where decoding ends. A format whose
        // decoder finds its own end keeps the whole range.
        std::uint32_t m_uDataStart = 0;
        std::uint32_t m_uDataEnd = 0xFFFFFFFFu;
    };

    // Turns the bytes of one sound format into samples. Each format has one
    // shared decoder without state of its own: everything about a stream
    // lives in the reader and the description the caller passes.
    class CSoundDecoder
    {
        BASE_DECLARE_ROOT_TYPE(CSoundDecoder)
    public:
        CSoundDecoder() = default;
        CSoundDecoder(const CSoundDecoder&) = delete;
        CSoundDecoder& operator=(const CSoundDecoder&) = delete;

        // Creates a new description of the decoder's own kind into _pInfo
        // (the caller owns it), reads the stream header through the reader
        // and leaves the reader at the first byte of sample data. What a
        // header it cannot use does is the format's own (see the decoders).
        virtual bool ReadHeader(Base::CStreamReader& _reader, CSoundInfo*& _pInfo) = 0;
        // Delivers up to _uCount bytes of samples read from the reader's
        // position on; returns the number delivered, 0 at the end.
        virtual std::int32_t Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                                    CSoundInfo* _pInfo) = 0;

        virtual ~CSoundDecoder() = default;
    };
}
