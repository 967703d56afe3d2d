/*
 * The sound owns the description it is given, and giving it a stream marks it streamed.
 */
#include "engine/sound/Sound.h"

#include "engine/sound/SoundDecoder.h"

namespace Engine
{
    CSound::~CSound()
    {
        delete m_pSoundInfo;
    }

    void CSound::SetStream(Base::CStream* _pStream)
    {
        m_pStream = _pStream;
        if (m_pStream)
            SetStreamed();
    }

    void CSound::SetSoundInfo(CSoundInfo* _pInfo)
    {
        // Returns early when given the same pointer, so the description is never deleted while it
        // is kept.
        if (_pInfo == m_pSoundInfo)
            return;
        delete m_pSoundInfo;
        m_pSoundInfo = _pInfo;
    }
}
