// Fuzz target: a player's save file, read as the save manager opens it
// (TryLoadResource), without data checks as a program started with "-unsafe"
// reads it, so that every byte reaches the loader, and through the whole-file
// check the save manager makes in every mode. A save file, however damaged,
// must never end the program: a fatal ending here is a finding. A save it
// accepts is written back out.
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/StreamWriter.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceSaverManager.h"
#include "veve/levels/SaveData.h"
#include "veve/levels/VeveInitActions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    // One folder per process, removed at its end.
    struct CInputFolder
    {
        CInputFolder()
        {
            char szTemplate[] = "/tmp/hollowmere-fuzz-save-XXXXXX";
            const char* szFolder = ::mkdtemp(szTemplate);
            if (!szFolder)
                std::abort();
            m_strFolder = szFolder;
            m_strFile = m_strFolder + "/input.kvshlmsave";
        }
        ~CInputFolder()
        {
            ::unlink(m_strFile.c_str());
            ::rmdir(m_strFolder.c_str());
        }
        std::string m_strFolder;
        std::string m_strFile;
    };

    void WriteInput(const std::string& _strPath, const std::uint8_t* _pData, std::size_t _uSize)
    {
        std::FILE* pFile = std::fopen(_strPath.c_str(), "wb");
        if (!pFile)
            std::abort();
        if (_uSize > 0 && std::fwrite(_pData, 1, _uSize, pFile) != _uSize)
            std::abort();
        std::fclose(pFile);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    static CInputFolder s_Folder;
    WriteInput(s_Folder.m_strFile, _pData, _uSize);
    Fuzz::Run([&] {
        Fuzz::CEngine engine;
        Engine::CResourceManager& manager = engine.Manager();
        Orx::AddFileTypes(manager, Orx::GetFileTypes());
        manager.SetCheckLevel(Engine::ResourceCheck::None);
        try
        {
            Orx::CKvsSaveLoader::CheckFile(Base::CBuffer(_pData, static_cast<std::uint32_t>(_uSize)));
            Engine::CTypedResourceHandle<Orx::CSaveData> hData =
                manager.TryLoadResource(Base::CFileName(s_Folder.m_strFile));
            if (hData.IsValidHandle())
            {
                const Engine::CResourceInfo* pInfo =
                    manager.GetSaverManager()->FindResourceInfo(Base::CCRCString("kvshlmsave"));
                Base::CBuffer output;
                Base::CStreamWriter writer(&output);
                pInfo->m_pSaver->Save(hData, writer);
                writer.Flush();
            }
        }
        catch (const Fuzz::CFatalEnd&)
        {
            std::fprintf(stderr, "finding: a save file ended the program\n");
            std::abort();
        }
        Orx::RemoveFileTypes(manager);
    });
    return 0;
}
