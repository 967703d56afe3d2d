/*
 * Checks the image loaders the resource manager registers. Each of the bmp, dds, jpg, png and tga
 * extensions must map to its own CTextureLoader subclass, and none expects a file header. Loading
 * a bmp, dds, jpg or tga file through the manager must yield a texture that is marked loaded but
 * is never created or filled. Both tests use the CLoaderFixture's manager and its temporary files.
 */
#include "engine/resources/ImageLoaders.h"

#include "engine/render/Texture.h"
#include "engine/resources/LoaderTestSupport.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using Engine::CMemoryTexture;
    using Engine::CTypedResourceHandle;
    using CImageLoadersFixture = ::Test::CLoaderFixture;

    TEST_F(CImageLoadersFixture, TheEngineRegistersAnImageLoaderPerExtension)
    {
        struct CCase
        {
            const char* m_szExtension;
            Base::CTypeID m_LoaderType;
        };
        // The loader type is compared by exact type ID, so a subclass of another registered loader
        // would fail this check even though the IsTypeOf check below would still pass.
        const CCase cases[] = {
            {"bmp", Base::CTypeInfo<Engine::CBmpLoader>::GetID()}, {"dds", Base::CTypeInfo<Engine::CDdsLoader>::GetID()},
            {"jpg", Base::CTypeInfo<Engine::CJpgLoader>::GetID()}, {"png", Base::CTypeInfo<Engine::CPngLoader>::GetID()},
            {"tga", Base::CTypeInfo<Engine::CTgaLoader>::GetID()},
        };
        for (const CCase& test : cases)
        {
            const Engine::CResourceInfo* pInfo =
                Manager().GetLoaderManager()->FindResourceInfo(Base::CCRCString(test.m_szExtension));
            ASSERT_TRUE(pInfo && pInfo->m_pLoader) << test.m_szExtension;
            EXPECT_EQ(pInfo->m_pLoader->GetType(), test.m_LoaderType) << test.m_szExtension;
            EXPECT_TRUE(pInfo->m_pLoader->IsTypeOf(Base::CTypeInfo<Engine::CTextureLoader>::GetID()));
            // None of the image extensions expects an engine header in front of its bytes.
            EXPECT_FALSE(pInfo->m_bHasHeader);
        }
    }

    // Only PNG files are decoded; the others are read and leave their
    // texture empty.
    TEST_F(CImageLoadersFixture, OtherImageFilesLeaveTheirTextureEmpty)
    {
        for (const char* szName : {"a.bmp", "a.dds", "a.jpg", "a.tga"})
        {
            // The 100 bytes of 'i' are valid in none of the four formats. Since these loaders do
            // not decode, the content never matters.
            const Base::CFileName file = Write(szName, std::string(100, 'i'));
            CTypedResourceHandle<CMemoryTexture> hTexture = Manager().LoadResource(file);
            ASSERT_TRUE(hTexture.IsValidHandle()) << szName;
            EXPECT_TRUE(hTexture->IsLoaded()) << szName;
            EXPECT_FALSE(hTexture->IsCreated()) << szName;
            EXPECT_EQ(hTexture->GetFillCount(), 0u) << szName;
            // The texture takes the file's full name as its resource name.
            EXPECT_EQ(hTexture->GetName(), file.GetFullFileName()) << szName;
        }
    }
}
