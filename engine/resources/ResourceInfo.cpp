/*
 * Builds one file type's record from its layout settings and the loader and saver it is given, and
 * frees that loader and saver when the record is destroyed.
 */
#include "engine/resources/ResourceInfo.h"

#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    CResourceInfo::CResourceInfo(std::uint32_t _uBinary, const Base::CString& _strFormat,
                                 const Base::CString& _strTypeName, std::uint16_t _version, bool _bHasHeader,
                                 CResourceLoader* _pLoader, CResourceSaver* _pSaver)
        : m_strFormat(_strFormat), m_strTypeName(_strTypeName), m_Version(_version), m_uBinary(_uBinary),
          m_pLoader(_pLoader), m_pSaver(_pSaver), m_bHasHeader(_bHasHeader)
    {
    }

    CResourceInfo::~CResourceInfo()
    {
        // The record owns both, so the same loader or saver must never be given to two records:
        // each would delete it.
        delete m_pLoader;
        m_pLoader = nullptr;
        delete m_pSaver;
        m_pSaver = nullptr;
    }
}
