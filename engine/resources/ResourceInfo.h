#pragma once

#include "base/String.h"

#include <cstdint>

namespace Engine
{
    class CResourceLoader;
    class CResourceSaver;

    // How files of one extension look on disk, and the loader or saver that
    // handles them. Owned by the registry it is registered with; it owns its
    // loader and saver.
    class CResourceInfo
    {
    public:
        CResourceInfo(std::uint32_t _uBinary, const Base::CString& _strFormat, const Base::CString& _strTypeName,
                      std::uint16_t _version, bool _bHasHeader, CResourceLoader* _pLoader, CResourceSaver* _pSaver);
        ~CResourceInfo();
        CResourceInfo(const CResourceInfo&) = delete;
        CResourceInfo& operator=(const CResourceInfo&) = delete;

        // "ahs" for the text format, "kvs" for the binary chunk format, empty
        // for foreign formats.
        Base::CString m_strFormat;
        // The type written in and expected from the resource file header.
        Base::CString m_strTypeName;
        // The data version a file's header must carry.
        std::uint16_t m_Version;
        // 1 for binary files, 0 for text.
        std::uint32_t m_uBinary;
        CResourceLoader* m_pLoader;
        CResourceSaver* m_pSaver;
        // Files of the type start with the resource file header.
        bool m_bHasHeader;
        // Loads queued with this record and not done yet: a registry that
        // replaces the record frees it only once there are none.
        std::uint32_t m_uQueuedLoads = 0;
    };
}
