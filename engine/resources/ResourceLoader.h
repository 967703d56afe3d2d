#pragma once

#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/ResourceCheck.h"

#include <cstdint>

namespace Base
{
    class CBuffer;
    class CStream;
    class CStreamReader;
}

namespace Engine
{
    class CResourceFileHeader;
    class CResourceHandle;
    class CResourceInfo;

    // The base of every loader. A loader never sees a file: LoadFile opens
    // it, reads and checks its header and data, and hands the data to Load
    // through a reader over memory.
    class CResourceLoader : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceLoader)
    public:
        CResourceLoader() = default;
        ~CResourceLoader() override = default;

        // Fills the resource from _uSize bytes of data.
        virtual void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) = 0;
        // Finds or creates the resource of the loader's class under the name.
        virtual void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) = 0;
        // A resource that keeps reading the stream. Loaders that cannot
        // stream report it and end the program.
        virtual void LoadFromStream(CResourceHandle& _handle, Base::CStream& _stream);

        // Reads the file at _path and calls Load with its data. A file that
        // cannot be opened and a bad header end the program; a data version
        // other than the record's, and data whose CRC differs from the
        // header's (check level 1 and up) or from the master file's (level 2,
        // unless the master file does not list it), throw Base::CException.
        void LoadFile(const CResourceHandle& _handle, const Base::CFileName& _path, const CResourceInfo& _info,
                      ResourceCheck::Type _eCheckLevel, const Base::CCRC32& _crcFromMasterFile);
        // The same load for files that must never end the program (the
        // player's own files): a missing or unreadable file, a bad or short
        // header, a wrong version or CRC, and a Base::CException thrown by
        // Load are reported with the file's name and give false, the message
        // in _strError. So is a header that announces more data than the
        // file holds, at check level 1 and up; at level 0 Load gets the data
        // there is, with its length as the size. The resource is marked
        // loaded only once its file has passed every check.
        bool TryLoadFile(const CResourceHandle& _handle, const Base::CFileName& _path, const CResourceInfo& _info,
                         ResourceCheck::Type _eCheckLevel, const Base::CCRC32& _crcFromMasterFile,
                         Base::CString& _strError);

        // The record and header of the file being loaded; meaningful only
        // during Load (the header is null for types without one).
        const CResourceInfo* GetCurrentInfo() const { return m_pCurrentInfo; }
        const CResourceFileHeader* GetCurrentHeader() const { return m_pCurrentHeader; }

    protected:
        const CResourceInfo* m_pCurrentInfo = nullptr;
        const CResourceFileHeader* m_pCurrentHeader = nullptr;

    private:
        // Hands the data to Load with the record and header set, and puts
        // back the ones of an enclosing load afterwards.
        void LoadData(const CResourceHandle& _handle, const CResourceInfo& _info, const CResourceFileHeader* _pHeader,
                      Base::CBuffer& _data, std::uint32_t _uSize);
    };
}
