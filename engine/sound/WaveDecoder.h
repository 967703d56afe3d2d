#pragma once

#include "base/TypeInfo.h"
#include "engine/sound/SoundDecoder.h"

namespace Engine
{
    // The decoder of uncompressed PCM wave files: the samples are the file's
    // bytes as stored.
    class CWaveDecoder : public CSoundDecoder
    {
        BASE_DECLARE_TYPE(CWaveDecoder, CSoundDecoder)
    public:
        // The one shared instance.
        static CWaveDecoder& GetInstance();

        // Reads "RIFF", "WAVE", the "fmt " chunk (which must come first) and
        // skips the chunks before "data". A header that is not a wave file,
        // a compressed wave, a block align of 0, a chunk that reaches past
        // the reader's 32-bit positions and a file without a "data" chunk
        // are reported and end the program. Returns true otherwise, with the
        // data chunk's start and end in the description.
        bool ReadHeader(Base::CStreamReader& _reader, CSoundInfo*& _pInfo) override;
        // Appends up to _uCount bytes from the reader to the buffer, never
        // past the end of the description's data chunk (without a
        // description, up to the end of the reader). 0 at the end.
        std::int32_t Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                            CSoundInfo* _pInfo) override;

    private:
        CWaveDecoder() = default;
        ~CWaveDecoder() override = default;
    };
}
