// Fuzz target: the resource file header, through the reporting load of a
// whole file (TryLoadResource). The input is the file; its length chooses
// the text ("ahs") or binary ("kvs") type and whether the CRCs are checked.
#include "fuzz/FuzzSupport.h"

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
    // A resource that keeps the data bytes it was given.
    class CBytes : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CBytes, Engine::IResource)
    public:
        static CBytes* Create() { return new CBytes(); }
        std::string m_strData;
    };

    class CBytesLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CBytesLoader, Engine::CResourceLoader)
    public:
        explicit CBytesLoader(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}

        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = m_pManager->GetOrCreateResource<CBytes>(_strName);
        }
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            Engine::CTypedResourceHandle<CBytes>::CastUnchecked(_handle)->m_strData = _reader.Read(_uSize);
        }

    private:
        Engine::CResourceManager* m_pManager;
    };

    // A folder of this process for the file, removed when the process ends
    // normally; HM_FUZZ_TMP may name a memory file system for it.
    const std::string& Folder()
    {
        static const std::string s_strFolder = [] {
            const char* szRoot = std::getenv("HM_FUZZ_TMP");
            std::string strPattern = std::string(szRoot && *szRoot ? szRoot : "/tmp") + "/hm-fuzz-header-XXXXXX";
            if (!::mkdtemp(strPattern.data()))
                std::abort();
            return strPattern + "/";
        }();
        static const bool s_bRemoval = [] {
            std::atexit([] {
                std::error_code error;
                std::filesystem::remove_all(Folder(), error);
            });
            return true;
        }();
        (void)s_bRemoval;
        return s_strFolder;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    const bool bBinary = (_uSize / 2) % 2 == 1;
    const std::string strPath = Folder() + (bBinary ? "file.kvsfuzz" : "file.ahsfuzz");
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile || (_uSize && std::fwrite(_pData, 1, _uSize, pFile) != _uSize) || std::fclose(pFile) != 0)
        std::abort();

    Fuzz::Run([&] {
        Fuzz::CEngine engine;
        Engine::CResourceManager& manager = engine.Manager();
        manager.SetDeferredLoading(false);
        manager.SetCheckLevel(_uSize % 2 ? Engine::ResourceCheck::DataCRC : Engine::ResourceCheck::None);
        const Base::CCRCString extension(bBinary ? "kvsfuzz" : "ahsfuzz");
        manager.GetLoaderManager()->AddLoader(
            extension, new Engine::CResourceInfo(bBinary ? 1 : 0, bBinary ? "kvs" : "ahs", "fuzz", 1, true,
                                                 new CBytesLoader(&manager), nullptr));
        // The manager only removes its own types; this one goes after the
        // handle, however the load ends.
        struct CRemoval
        {
            Engine::CResourceManager& m_Manager;
            const Base::CCRCString& m_Extension;
            ~CRemoval() { m_Manager.GetLoaderManager()->RemoveLoader(m_Extension); }
        } removal{manager, extension};
        Base::CString strError;
        Engine::CResourceHandle handle = manager.TryLoadResource(Base::CFileName(strPath), &strError);
    });
    return 0;
}
