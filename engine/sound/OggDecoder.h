#pragma once

#include "base/TypeInfo.h"
#include "engine/sound/SoundDecoder.h"

#include <memory>

struct OggVorbis_File;

namespace Engine
{
    // The description of an Ogg Vorbis stream: the vorbisfile state of one
    // reader. Only compressed, channels and sample rate come from the file;
    // the samples it decodes to are always 16-bit, so the other fields keep
    // their defaults.
    class COggSoundInfo : public CSoundInfo
    {
        BASE_DECLARE_TYPE(COggSoundInfo, CSoundInfo)
    public:
        explicit COggSoundInfo(Base::CStreamReader* _pReader);
        // Clears the vorbisfile state.
        ~COggSoundInfo() override;

        // The reader vorbisfile reads through, not owned; null between calls.
        Base::CStreamReader* GetReader() const { return m_pReader; }
        void SetReader(Base::CStreamReader* _pReader) { m_pReader = _pReader; }

        OggVorbis_File* GetVorbisFile() const { return m_pVorbisFile.get(); }
        bool IsOpened() const { return m_bOpened; }
        void SetOpened() { m_bOpened = true; }
        // Frees what vorbisfile holds for the stream.
        void Clear();

        // Set when decoding met a link of another rate or channel count:
        // the sound ends there until the reader is moved back.
        bool IsStoppedAtFormatChange() const { return m_bStoppedAtFormatChange; }
        void SetStoppedAtFormatChange(bool _bStopped) { m_bStoppedAtFormatChange = _bStopped; }
        // Whether the change was reported already (once per stream).
        bool IsFormatChangeReported() const { return m_bFormatChangeReported; }
        void SetFormatChangeReported() { m_bFormatChangeReported = true; }

    private:
        Base::CStreamReader* m_pReader;
        std::unique_ptr<OggVorbis_File> m_pVorbisFile;
        bool m_bOpened = false;
        bool m_bStoppedAtFormatChange = false;
        bool m_bFormatChangeReported = false;
    };

    // The decoder of Ogg Vorbis files, through vorbisfile's callback
    // interface reading from the caller's reader. Delivers 16-bit signed
    // little-endian samples.
    class COggDecoder : public CSoundDecoder
    {
        BASE_DECLARE_TYPE(COggDecoder, CSoundDecoder)
    public:
        // The one shared instance.
        static COggDecoder& GetInstance();

        // Opens the stream with vorbisfile, which reads through to its end
        // once. A stream vorbisfile cannot open is reported ("cannot read
        // OGG header") and ends the program; one without a readable first
        // link gives no description and false.
        bool ReadHeader(Base::CStreamReader& _reader, CSoundInfo*& _pInfo) override;
        // Resizes the buffer to _uCount bytes and fills it from its start;
        // only the returned count is valid. A reader moved back restarts the
        // decoding there. Decoding stops early at an error of the stream
        // other than a hole. A chained stream whose later link has another
        // rate or channel count than the description ends where that link
        // starts (reported once as an error; the samples could only be
        // played at the wrong speed or layout). A description that is not
        // an Ogg one is reported and ends the program.
        std::int32_t Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                            CSoundInfo* _pInfo) override;

    private:
        COggDecoder() = default;
        ~COggDecoder() override = default;
    };
}
