#include "engine/resources/SoundLoaders.h"

#include "base/Assert.h"
#include "base/StreamReader.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/Sound.h"
#include "engine/sound/WaveDecoder.h"

namespace Engine
{
    namespace
    {
        // The sound of the handle; null, reported, for an invalid handle.
        // A resource of another class ends the program.
        CSound* SoundOf(const CResourceHandle& _handle)
        {
            const CTypedResourceHandle<CSound> hSound(_handle);
            Base::Verify(hSound.Get() != nullptr, "hSound.IsValidHandle()", "A sound was loaded through an invalid handle");
            return hSound.Get();
        }

        // The whole file into the sound's data, then its header from there.
        void LoadWholeSound(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize,
                            CSoundDecoder& _decoder)
        {
            CSound* pSound = SoundOf(_handle);
            if (!pSound)
                return;
            _reader.ReadBuffer(pSound->GetData(), _uSize);

            Base::CStreamReader headerReader(&pSound->GetData());
            CSoundInfo* pInfo = nullptr;
            _decoder.ReadHeader(headerReader, pInfo);
            pSound->SetDecoder(&_decoder);
            pSound->SetSoundInfo(pInfo);
        }

        // The header from the stream, which the sound keeps.
        void LoadStreamedSound(const CResourceHandle& _handle, Base::CStream& _stream, CSoundDecoder& _decoder)
        {
            CSound* pSound = SoundOf(_handle);
            if (!pSound)
                return;
            CSoundInfo* pInfo = nullptr;
            {
                Base::CStreamReader headerReader(&_stream);
                _decoder.ReadHeader(headerReader, pInfo);
            }
            pSound->SetStream(&_stream);
            pSound->SetDecoder(&_decoder);
            pSound->SetSoundInfo(pInfo);
        }
    }

    // Reports an invalid handle and loads nothing; a file that is not a
    // wave ends the program.
    void CWaveLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        LoadWholeSound(_handle, _reader, _uSize, CWaveDecoder::GetInstance());
    }

    void CWaveLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CSound>(_strName);
    }

    // Reports an invalid handle and loads nothing; a stream that is not a
    // wave ends the program.
    void CWaveLoader::LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream)
    {
        LoadStreamedSound(_handle, _stream, CWaveDecoder::GetInstance());
    }

    // Reports an invalid handle and loads nothing; data vorbisfile cannot
    // open ends the program.
    void COggLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        LoadWholeSound(_handle, _reader, _uSize, COggDecoder::GetInstance());
    }

    void COggLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CSound>(_strName);
    }

    // Reports an invalid handle and loads nothing; a stream vorbisfile
    // cannot open ends the program.
    void COggLoader::LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream)
    {
        LoadStreamedSound(_handle, _stream, COggDecoder::GetInstance());
    }
}
