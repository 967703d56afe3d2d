/*
 * Tests reading and writing materials in the .ahsmaterial text. Diffuse names a texture, UV holds
 * four numbers for the minimum and maximum corners, and Flags joins flag names with '|'. Keys are
 * found at any depth under ROOT, and Flags is saved only when nonzero. A missing or short key is
 * logged with the resource's name, its fields keep their zero defaults and the material still
 * becomes ready. The fixture writes placeholder texture files and loads each text under a data
 * file name.
 */
#include "engine/render/Material.h"

#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Engine;
    using Vector = Maths::C2DVector<float>;

    class AhsMaterial : public ::Test::CEngineDataFixture
    {
    protected:
        // A texture file; the "bmp" loader only reads its bytes.
        std::string Texture(const std::string& _strName)
        {
            WriteRaw(_strName, "pixels");
            return NameOf(_strName);
        }

        CTypedResourceHandle<CMaterial> Load(const std::string& _strText)
        {
            // Every Load uses the same file name, so each test loads at most one material this
            // way.
            return CTypedResourceHandle<CMaterial>(LoadData("m.ahsmaterial", "material", _strText));
        }
    };

    struct CUVCase
    {
        const char* m_szUV;
        Vector m_vMin;
        Vector m_vMax;
    };

    TEST_F(AhsMaterial, UVPiecesBecomeTheTwoCornersAndFurtherPiecesAreIgnored)
    {
        const std::string strTexture = Texture("t.bmp");
        // Numbers beyond the fourth are dropped, and values below 0 or above 1 are kept as given.
        const CUVCase cases[] = {
            {"0 0 0.5 0.25", Vector(0.0f, 0.0f), Vector(0.5f, 0.25f)},
            {"0 0 1 1 7", Vector(0.0f, 0.0f), Vector(1.0f, 1.0f)},
            {"0.125 0.5 -1 2", Vector(0.125f, 0.5f), Vector(-1.0f, 2.0f)},
        };
        // Each case loads its own file name, so each is a new load rather than the earlier case's
        // resource.
        int iCase = 0;
        for (const CUVCase& testCase : cases)
        {
            const CTypedResourceHandle<CMaterial> hMaterial = CTypedResourceHandle<CMaterial>(
                LoadData("uv" + std::to_string(iCase++) + ".ahsmaterial", "material",
                         "ROOT\r\n{\r\n\tDiffuse " + strTexture + "\r\n\tUV " + testCase.m_szUV + "\r\n}\r\n"));
            ASSERT_TRUE(hMaterial.IsValidHandle());
            EXPECT_EQ(hMaterial->GetUVMin(), testCase.m_vMin) << testCase.m_szUV;
            EXPECT_EQ(hMaterial->GetUVMax(), testCase.m_vMax) << testCase.m_szUV;
        }
    }

    TEST_F(AhsMaterial, TextureFlagsAndKeysNestedDeeperAreRead)
    {
        const std::string strTexture = Texture("t.bmp");
        // UV and Diffuse lie inside Group, one level below the root's other keys.
        const CTypedResourceHandle<CMaterial> hMaterial =
            Load("ROOT\r\n{\r\n\tGroup\r\n\t{\r\n\t\tUV 0 0 1 1\r\n"
                 "\t\tDiffuse " +
                 strTexture + "\r\n\t}\r\n\tFlags NoFilter|Additive\r\n}\r\n");
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_TRUE(hMaterial->IsReady());
        EXPECT_EQ(hMaterial->GetUVMax(), Vector(1.0f, 1.0f));
        // NoFilter|Additive is 3: Additive is 1 and NoFilter 2, as the save test below shows.
        EXPECT_EQ(hMaterial->GetFlags(), 3u);
        ASSERT_TRUE(hMaterial->GetTexture().IsValidHandle());
        EXPECT_EQ(hMaterial->GetTexture()->GetName(), strTexture);
    }

    TEST_F(AhsMaterial, FlagsAreWrittenOnlyWhenSet)
    {
        const std::string strTexture = Texture("t.bmp");
        const CTypedResourceHandle<CMaterial> hMaterial =
            Load("ROOT\r\n{\r\n\tDiffuse " + strTexture + "\r\n\tUV 0 0 0.5 0.25\r\n}\r\n");
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_EQ(hMaterial->GetFlags(), 0u);
        // With flags 0 the saved text has no Flags line, and UV is written in its shortest number
        // form.
        EXPECT_EQ(SavedText(hMaterial, "ahsmaterial"),
                  "ROOT \r\n{\r\n\tDiffuse " + strTexture + "\r\n\tUV 0 0 0.5 0.25\r\n}\r\n");

        hMaterial->SetFlags(1);
        EXPECT_NE(SavedText(hMaterial, "ahsmaterial").find("\tFlags Additive\r\n"), std::string::npos);
        hMaterial->SetFlags(3);
        // Flag names are written lowest bit first, Additive then NoFilter, and Flags is the last
        // key.
        EXPECT_NE(SavedText(hMaterial, "ahsmaterial").find("\tFlags Additive|NoFilter\r\n}"), std::string::npos);
    }

    TEST_F(AhsMaterial, LoadSaveLoadIsStable)
    {
        const std::string strTexture = Texture("t.bmp");
        const CTypedResourceHandle<CMaterial> hFirst =
            Load("ROOT\r\n{\r\n\tUV 0.1 0.2 0.3 0.4\r\n\tFlags Additive\r\n\tDiffuse " + strTexture + "\r\n}\r\n");
        const CTypedResourceHandle<CMaterial> hSecond =
            CTypedResourceHandle<CMaterial>(SaveAndReload(hFirst, "b.ahsmaterial"));
        ASSERT_TRUE(hSecond.IsValidHandle());
        // The reload is a separate object, yet the same texture name gives the same texture
        // handle.
        EXPECT_NE(hSecond.Get(), hFirst.Get());
        EXPECT_EQ(hSecond->GetUVMin(), hFirst->GetUVMin());
        EXPECT_EQ(hSecond->GetUVMax(), hFirst->GetUVMax());
        EXPECT_EQ(hSecond->GetFlags(), 1u);
        EXPECT_EQ(hSecond->GetTexture(), hFirst->GetTexture());
        // Both saves give the same text, so a second round trip changes nothing.
        EXPECT_EQ(SavedText(hSecond, "ahsmaterial"), SavedText(hFirst, "ahsmaterial"));
    }

    TEST_F(AhsMaterial, AMaterialWithoutTextureIsSavedWithAnEmptyDiffuseAndLoadsBack)
    {
        // Made in code with no texture, so its save has an empty Diffuse.
        const CTypedResourceHandle<CMaterial> hMaterial = Manager().GetOrCreateResource<CMaterial>("made");
        hMaterial->SetUVMax(Vector(1.0f, 1.0f));
        const CTypedResourceHandle<CMaterial> hCopy =
            CTypedResourceHandle<CMaterial>(SaveAndReload(hMaterial, "c.ahsmaterial"));
        ASSERT_TRUE(hCopy.IsValidHandle());
        // An empty Diffuse still loads as ready, just without a texture.
        EXPECT_TRUE(hCopy->IsReady());
        EXPECT_FALSE(hCopy->GetTexture().IsValidHandle());
        EXPECT_EQ(hCopy->GetUVMax(), Vector(1.0f, 1.0f));
    }

    // Each file lacks or spoils one key: the error names the file and the
    // key, the key's fields keep their defaults and the rest is read.
    TEST_F(AhsMaterial, AMissingOrShortRequiredKeyIsLoggedAndKeepsTheDefaults)
    {
        const std::string strTexture = Texture("t.bmp");
        struct
        {
            const char* m_szFile;
            std::string m_strText;
            const char* m_szError;
            bool m_bTexture;
        } const cases[] = {
            {"nouv.ahsmaterial", "ROOT\r\n{\r\n\tDiffuse " + strTexture + "\r\n\tFlags NoFilter\r\n}\r\n",
             ": required key 'UV' is missing", true},
            {"shortuv.ahsmaterial",
             "ROOT\r\n{\r\n\tDiffuse " + strTexture + "\r\n\tUV 0.5\r\n\tFlags NoFilter\r\n}\r\n",
             ": value of 'UV' is not four numbers: '0.5'", true},
            {"nodiffuse.ahsmaterial", "ROOT\r\n{\r\n\tUV\r\n\tFlags NoFilter\r\n}\r\n",
             ": required key 'Diffuse' is missing", false},
        };
        for (const auto& testCase : cases)
        {
            ::Test::CLogFile log;
            const CTypedResourceHandle<CMaterial> hMaterial =
                CTypedResourceHandle<CMaterial>(LoadData(testCase.m_szFile, "material", testCase.m_strText));
            ASSERT_TRUE(hMaterial.IsValidHandle());
            EXPECT_TRUE(log.Contains("[Resources][Error] " + NameOf(testCase.m_szFile) + testCase.m_szError))
                << testCase.m_szFile;
            // Even the "0.5" case leaves both corners at zero rather than taking its one number;
            // in the last case UV is present but has no value.
            EXPECT_EQ(hMaterial->GetUVMin(), Vector(0.0f, 0.0f)) << testCase.m_szFile;
            EXPECT_EQ(hMaterial->GetUVMax(), Vector(0.0f, 0.0f)) << testCase.m_szFile;
            EXPECT_EQ(hMaterial->GetTexture().IsValidHandle(), testCase.m_bTexture) << testCase.m_szFile;
            // "Flags NoFilter" is read in every case, so each gives 2.
            EXPECT_EQ(hMaterial->GetFlags(), 2u) << testCase.m_szFile;
            // The logged error does not keep the material from becoming ready.
            EXPECT_TRUE(hMaterial->IsReady()) << testCase.m_szFile;
        }
    }
}
