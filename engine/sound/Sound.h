#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

namespace Base
{
    class CStream;
}

namespace Engine
{
    class CSoundDecoder;
    class CSoundInfo;

    // The resource of a sound file: either the whole file's encoded bytes
    // in memory, or the open stream of a streamed sound, with the shared
    // decoder of its format and the description its header gave.
    class CSound : public IResource
    {
        BASE_DECLARE_TYPE(CSound, IResource)
    public:
        // The resource factory: an empty sound that is not streamed.
        static CSound* Create() { return new CSound(); }

        CSound() = default;
        // Deletes the description; the stream is not the sound's to close.
        ~CSound() override;

        // The stream of a streamed sound, not owned; a stream marks the
        // sound streamed.
        void SetStream(Base::CStream* _pStream);
        Base::CStream* GetStream() const { return m_pStream; }

        // The file's bytes of a sound held in memory.
        Base::CBuffer& GetData() { return m_Data; }
        const Base::CBuffer& GetData() const { return m_Data; }
        void SetData(const Base::CBuffer& _data) { m_Data = _data; }

        // Takes the description and deletes the one it replaces.
        void SetSoundInfo(CSoundInfo* _pInfo);
        CSoundInfo* GetSoundInfo() const { return m_pSoundInfo; }

        void SetDecoder(CSoundDecoder* _pDecoder) { m_pDecoder = _pDecoder; }
        CSoundDecoder* GetDecoder() const { return m_pDecoder; }

    private:
        CSoundInfo* m_pSoundInfo = nullptr;
        Base::CStream* m_pStream = nullptr;
        Base::CBuffer m_Data;
        CSoundDecoder* m_pDecoder = nullptr;
    };
}
