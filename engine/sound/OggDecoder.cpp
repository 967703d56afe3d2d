#include "engine/sound/OggDecoder.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Logger.h"
#include "base/StreamReader.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace Engine
{
    namespace
    {
        Base::CStreamReader* ReaderOf(void* _pDataSource)
        {
            return static_cast<COggSoundInfo*>(_pDataSource)->GetReader();
        }

        // Consumes up to _uCount bytes; returns the number consumed.
        std::uint64_t Discard(Base::CStreamReader& _reader, std::uint64_t _uCount)
        {
            std::uint8_t scratch[4096];
            std::uint64_t uDone = 0;
            while (uDone < _uCount)
            {
                const std::uint64_t uLeft = _uCount - uDone;
                const std::uint32_t uRun = uLeft < sizeof(scratch) ? static_cast<std::uint32_t>(uLeft) : sizeof(scratch);
                const std::uint32_t uRead = _reader.ReadBlock(scratch, uRun);
                if (uRead == 0)
                    break;
                uDone += uRead;
            }
            return uDone;
        }

        // Copies up to size x count bytes; 0 at the end (or without a reader).
        std::size_t ReadCallback(void* _pDestination, std::size_t _uSize, std::size_t _uCount, void* _pDataSource)
        {
            Base::CStreamReader* pReader = ReaderOf(_pDataSource);
            const std::uint64_t uWanted = static_cast<std::uint64_t>(_uSize) * _uCount;
            if (!pReader || uWanted == 0)
                return 0;
            const std::uint32_t uLength = uWanted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(uWanted);
            return pReader->ReadBlock(_pDestination, uLength);
        }

        // Moves the reader; from the end it reads and drops the rest of the
        // stream. Returns -1 for a position outside the reader's 32-bit
        // range (or without a reader), else 0.
        int SeekCallback(void* _pDataSource, ogg_int64_t _iOffset, int _iOrigin)
        {
            Base::CStreamReader* pReader = ReaderOf(_pDataSource);
            if (!pReader)
                return -1;
            ogg_int64_t iTarget = 0;
            switch (_iOrigin)
            {
            case SEEK_SET:
                iTarget = _iOffset;
                break;
            case SEEK_CUR:
                iTarget = static_cast<ogg_int64_t>(pReader->GetPosition()) + _iOffset;
                break;
            case SEEK_END:
                Discard(*pReader, 0xFFFFFFFFu);
                return 0;
            default:
                return 0;
            }
            if (iTarget < 0 || iTarget > 0xFFFFFFFFll)
                return -1;

            const std::uint32_t uTarget = static_cast<std::uint32_t>(iTarget);
            pReader->Seek(uTarget);
            // A reader cannot seek to its very end (or past it): reading
            // there leaves it at the end as well.
            if (pReader->GetPosition() < uTarget)
                Discard(*pReader, uTarget - pReader->GetPosition());
            return 0;
        }

        int CloseCallback(void* _pDataSource)
        {
            (void)_pDataSource;
            return 1;
        }

        long TellCallback(void* _pDataSource)
        {
            Base::CStreamReader* pReader = ReaderOf(_pDataSource);
            return pReader ? static_cast<long>(pReader->GetPosition()) : -1;
        }

        const ov_callbacks s_Callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};

        // Whether the link's samples fit the description the sound was
        // opened with; a link without information does not.
        bool LinkMatches(OggVorbis_File* _pVorbisFile, int _iLink, const COggSoundInfo& _info)
        {
            const vorbis_info* pLink = ov_info(_pVorbisFile, _iLink);
            return pLink && static_cast<std::uint32_t>(pLink->rate) == _info.m_uSampleRate &&
                   static_cast<std::uint32_t>(pLink->channels) == _info.m_uChannels;
        }

        void ReportFormatChange(OggVorbis_File* _pVorbisFile, int _iLink, COggSoundInfo& _info)
        {
            if (_info.IsFormatChangeReported())
                return;
            _info.SetFormatChangeReported();
            const vorbis_info* pLink = ov_info(_pVorbisFile, _iLink);
            const std::string strLink = pLink ? std::to_string(pLink->rate) + " Hz, " + std::to_string(pLink->channels) +
                                                    " channel(s)"
                                              : std::string("no readable header");
            const std::string strText = "Ogg Vorbis stream: link " + std::to_string(_iLink) + " has " + strLink +
                                        " where the sound has " + std::to_string(_info.m_uSampleRate) + " Hz, " +
                                        std::to_string(_info.m_uChannels) + " channel(s); the sound ends there";
            Base::CLogger::GetInstance().Log(Base::CString(strText), 2, 0);
            // The decoder knows no file: kept under what the program is
            // doing, as a check's report is.
            Base::KeepReport(Base::CString(), Base::CString(strText));
        }
    }

    COggSoundInfo::COggSoundInfo(Base::CStreamReader* _pReader)
        : m_pReader(_pReader), m_pVorbisFile(std::make_unique<OggVorbis_File>())
    {
        std::memset(m_pVorbisFile.get(), 0, sizeof(OggVorbis_File));
    }

    COggSoundInfo::~COggSoundInfo()
    {
        Clear();
    }

    void COggSoundInfo::Clear()
    {
        if (m_bOpened)
            ov_clear(m_pVorbisFile.get());
        m_bOpened = false;
    }

    COggDecoder& COggDecoder::GetInstance()
    {
        static COggDecoder s_Instance;
        return s_Instance;
    }

    // Ends the program when vorbisfile cannot open the stream; returns false
    // with no description when the stream has no readable first link.
    bool COggDecoder::ReadHeader(Base::CStreamReader& _reader, CSoundInfo*& _pInfo)
    {
        COggSoundInfo* pInfo = new COggSoundInfo(&_reader);
        _pInfo = pInfo;

        const int iResult = ov_open_callbacks(pInfo, pInfo->GetVorbisFile(), nullptr, 0, s_Callbacks);
        Base::VerifyFatal(iResult >= 0, "0", "cannot read OGG header");
        pInfo->SetOpened();

        // Opening a chain reads all of it and leaves the decoding in its last
        // link; the sound starts at the first.
        if (ov_streams(pInfo->GetVorbisFile()) > 1)
            ov_raw_seek(pInfo->GetVorbisFile(), 0);
        const vorbis_info* pVorbisInfo = ov_info(pInfo->GetVorbisFile(), -1);
        if (!pVorbisInfo)
        {
            delete pInfo;
            _pInfo = nullptr;
            return false;
        }
        pInfo->m_uSampleRate = static_cast<std::uint32_t>(pVorbisInfo->rate);
        pInfo->m_uChannels = static_cast<std::uint16_t>(pVorbisInfo->channels);
        pInfo->m_bCompressed = true;
        // The caller's reader may go away; every Decode names its own.
        pInfo->SetReader(nullptr);
        return true;
    }

    // Ends the program when the description is not an Ogg one.
    std::int32_t COggDecoder::Decode(Base::CBuffer& _buffer, std::uint32_t _uCount, Base::CStreamReader& _reader,
                                     CSoundInfo* _pInfo)
    {
        COggSoundInfo* pInfo = Base::DynamicCast<COggSoundInfo>(_pInfo, true);
        pInfo->SetReader(&_reader);
        _buffer.Resize(_uCount);

        OggVorbis_File* pVorbisFile = pInfo->GetVorbisFile();
        if (static_cast<ogg_int64_t>(_reader.GetPosition()) < ov_raw_tell(pVorbisFile))
        {
            ov_raw_seek(pVorbisFile, _reader.GetPosition());
            pInfo->SetStoppedAtFormatChange(false);
        }

        std::uint32_t uTotal = 0;
        char* pOut = reinterpret_cast<char*>(_buffer.GetData());
        while (uTotal < _uCount && !pInfo->IsStoppedAtFormatChange())
        {
            const std::uint32_t uLeft = _uCount - uTotal;
            const int iWanted = uLeft > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(uLeft);
            int iBitStream = 0;
            const long iRead = ov_read(pVorbisFile, pOut + uTotal, iWanted, 0, 2, 1, &iBitStream);
            // One read never spans two links, so a read of a link that does
            // not fit is dropped whole.
            if (iRead > 0 && !LinkMatches(pVorbisFile, iBitStream, *pInfo))
            {
                ReportFormatChange(pVorbisFile, iBitStream, *pInfo);
                pInfo->SetStoppedAtFormatChange(true);
            }
            else if (iRead > 0)
                uTotal += static_cast<std::uint32_t>(iRead);
            // A hole in the data is skipped; any other error would come back
            // on every call.
            else if (iRead != OV_HOLE)
                break;
        }
        pInfo->SetReader(nullptr);
        return static_cast<std::int32_t>(uTotal);
    }
}
