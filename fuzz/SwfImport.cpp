// Fuzz target: the SWF importer over a whole file, imported as a skin and
// as an animation through the resource manager, with the program's six
// animation message handlers. The file is written to a folder of its own,
// which also takes the texture and material folders; the memory renderer
// writes no texture, so a skin import ends there, after reading, packing
// and bordering the images.
#include "fuzz/FuzzSupport.h"

#include "base/FileName.h"
#include "engine/animation/Animation.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swf/SwfImporter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    // The process's folder, removed when it ends.
    const std::string& Folder() { return Fuzz::TempFolder(); }

    Engine::CSwfSkinImporterOptions SkinOptions(const Base::CFileName& _fileName)
    {
        Engine::CSwfSkinImporterOptions options;
        options.m_FileName = _fileName;
        options.m_MaterialDir = Base::CDirName(Folder());
        options.m_MaterialExtension = Base::CExtension("ahsmaterial");
        options.m_TextureDir = Base::CDirName(Folder());
        options.m_TextureExtension = Base::CExtension("png");
        options.m_CollisionDir = Base::CDirName(Folder());
        options.m_CollisionExtension = Base::CExtension("ahs2dcollision");
        return options;
    }

    // Drops the handles of the animation's messages: one naming the
    // animation itself holds it.
    void ReleaseMessages(const Engine::CResourceHandle& _handle)
    {
        const Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation = _handle;
        if (!hAnimation.IsValidHandle())
            return;
        for (std::uint32_t i = 0; i < hAnimation->GetMessageCount(); ++i)
            const_cast<Engine::CAnimationMessage&>(hAnimation->GetMessage(i)).m_ResourceUsed.Release();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    const std::string strPath = Folder() + "fuzz.swf";
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "wb"))
    {
        if (_uSize)
            std::fwrite(_pData, 1, _uSize, pFile);
        std::fclose(pFile);
    }
    Fuzz::Run([&] {
        Fuzz::CEngine engine;
        Fuzz::SetApplicationPlayer(&Fuzz::ProgramPlayer());
        const Base::CFileName fileName(strPath);
        {
            Engine::CSwfSkinImporterOptions options = SkinOptions(fileName);
            const Engine::CResourceHandle hSkin = engine.Manager().Import(options);
        }
        Engine::CSwfAnimationImporterOptions options;
        options.m_FileName = fileName;
        options.m_AnimationExtension = Base::CExtension("swf");
        options.m_SkinExtension = Base::CExtension("swf");
        options.m_SkinOptions = SkinOptions(fileName);
        const Engine::CResourceHandle hAnimation = engine.Manager().Import(options);
        ReleaseMessages(hAnimation);
        Fuzz::SetApplicationPlayer(nullptr);
    });
    return 0;
}
