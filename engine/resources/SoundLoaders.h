#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "wav" files: a CSound whose header the shared wave
    // decoder reads. A file that is not an uncompressed wave is reported by
    // the decoder and ends the program.
    class CWaveLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CWaveLoader, CResourceLoader)
    public:
        CWaveLoader() = default;
        ~CWaveLoader() override = default;

        // Appends the _uSize bytes of the file to the sound's data and reads
        // the header from them.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CSound of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
        // A streamed sound: the header is read from the stream, which the
        // sound then keeps; its data buffer stays empty.
        void LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream) override;
    };

    // The loader of "ogg" files, the same with the shared Ogg decoder. A
    // stream vorbisfile cannot open is reported by the decoder and ends the
    // program.
    class COggLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(COggLoader, CResourceLoader)
    public:
        COggLoader() = default;
        ~COggLoader() override = default;

        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream) override;
    };
}
