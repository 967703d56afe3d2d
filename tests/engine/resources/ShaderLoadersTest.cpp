/*
 * Checks that each of the four shader extensions is registered with a CScriptLoader and loads,
 * byte for byte, as a script of the source or object form. It checks that shader handle types
 * differ by kind and form while pointing at the same script resource. It checks that casting a
 * source to an object handle, or streaming a shader, ends the process, and that an empty file
 * gives a script without text. Files are written into the fixture's data folder and loaded through
 * its manager.
 */
#include "engine/resources/ShaderLoaders.h"

#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptLoader.h"
#include "engine/resources/ShaderScript.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace
{
    using ShaderLoaderTest = ::Test::CDataFileFixture;

    // Both helpers test the resource's type, not the handle's, so they show which form the loader
    // actually made.
    bool IsSource(const Engine::CResourceHandle& _handle)
    {
        return _handle.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<0>>::GetID());
    }
    bool IsObject(const Engine::CResourceHandle& _handle)
    {
        return _handle.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<1>>::GetID());
    }

    TEST_F(ShaderLoaderTest, EachShaderFileBecomesAScriptOfItsFormHoldingEveryByte)
    {
        // Zero bytes and bytes above 127 are kept as they are.
        const std::string strBytes("ps_2_0\0\x01\xff\r\nmov r0, t0\n", 22);
        // Source extensions load as form 0 with a binary flag of 0; object extensions load as form
        // 1 with a flag of 1.
        struct
        {
            const char* m_szExtension;
            bool m_bSource;
            std::uint32_t m_uBinary;
        } const cases[] = {
            {"pssource", true, 0},
            {"psobject", false, 1},
            {"vssource", true, 0},
            {"vsobject", false, 1},
        };
        for (const auto& testCase : cases)
        {
            const std::string strExtension = testCase.m_szExtension;
            // Registrations are found by the CRC of the extension text.
            const Engine::CResourceInfo* pInfo =
                Manager().GetLoaderManager()->FindResourceInfo(Base::CCRCString(strExtension));
            ASSERT_NE(pInfo, nullptr) << strExtension;
            // No format, no header and version 1: the whole file is the script's data, and the
            // extension is its type name.
            EXPECT_EQ(pInfo->m_strFormat, "");
            EXPECT_EQ(pInfo->m_strTypeName, strExtension);
            EXPECT_EQ(pInfo->m_Version, 1);
            EXPECT_EQ(pInfo->m_uBinary, testCase.m_uBinary);
            EXPECT_FALSE(pInfo->m_bHasHeader);
            ASSERT_NE(pInfo->m_pLoader, nullptr);
            // Every extension is read by the script loader.
            EXPECT_TRUE(pInfo->m_pLoader->IsTypeOf(Base::CTypeInfo<Engine::CScriptLoader>::GetID()));

            const Base::CFileName file = Write("shader." + strExtension, strBytes);
            const Engine::CResourceHandle hShader = Manager().LoadResource(file);
            ASSERT_TRUE(hShader.IsValidHandle()) << strExtension;
            // Exactly one of the two forms holds for each file.
            EXPECT_EQ(IsSource(hShader), testCase.m_bSource) << strExtension;
            EXPECT_EQ(IsObject(hShader), !testCase.m_bSource) << strExtension;
            // A plain CScript handle accepts either form.
            const auto hScript = Engine::CTypedResourceHandle<Engine::CScript>(hShader);
            // All 22 bytes come back, including the zero byte and 0xff.
            EXPECT_EQ(hScript->GetText(), strBytes) << strExtension;
            EXPECT_TRUE(hScript->HasText());
            EXPECT_TRUE(hScript->IsReady());
            // Shader files set no entry point.
            EXPECT_TRUE(hScript->GetEntryPoint().empty());

            // A second request shares the resource.
            EXPECT_EQ(Manager().LoadResource(file), hShader) << strExtension;
        }
    }

    // Each kind and form of shader file has a handle type of its own; the
    // tag itself can never be made.
    using Engine::CPixelShaderObject;
    using Engine::CPixelShaderSource;
    using Engine::CShaderScript;
    using Engine::CTypedResourceHandle;
    using Engine::CVertexShaderObject;
    using Engine::CVertexShaderSource;
    // The named shader types are CShaderScript tags, one for each kind and form.
    static_assert(std::is_same_v<CPixelShaderSource, CShaderScript<0, 0>> &&
                  std::is_same_v<CVertexShaderObject, CShaderScript<1, 1>>);
    static_assert(!std::is_default_constructible_v<CShaderScript<0, 0>>);
    // Pixel and vertex handles are distinct types even for the same form.
    static_assert(!std::is_same_v<CTypedResourceHandle<CPixelShaderSource>, CTypedResourceHandle<CVertexShaderSource>>);
    // A vertex source handle holds a CTypedScript<0> and a pixel object handle holds a
    // CTypedScript<1>, so the kind is not part of the resource type.
    static_assert(std::is_same_v<CTypedResourceHandle<CVertexShaderSource>::ResourceType, Engine::CTypedScript<0>>);
    static_assert(std::is_same_v<CTypedResourceHandle<CPixelShaderObject>::ResourceType, Engine::CTypedScript<1>>);

    TEST_F(ShaderLoaderTest, AShaderHandleOfItsKindAndFormHoldsTheScriptOfThatForm)
    {
        const Engine::CResourceHandle hSource = Manager().LoadResource(Write("a.pssource", "ps_2_0"));
        const Engine::CResourceHandle hObject = Manager().LoadResource(Write("a.vsobject", std::string("\0\1", 2)));

        // An untyped handle converts implicitly, and the conversion checks only the script form.
        const CTypedResourceHandle<CPixelShaderSource> hPixelSource = hSource;
        ASSERT_NE(hPixelSource.Get(), nullptr);
        EXPECT_EQ(hPixelSource->GetText(), "ps_2_0");
        // The tag says what the file is, not the script: the same source
        // read as a vertex source is the same resource.
        const CTypedResourceHandle<CVertexShaderSource> hVertexSource = hSource;
        EXPECT_EQ(hVertexSource.Get(), hPixelSource.Get());
        const CTypedResourceHandle<CVertexShaderObject> hVertexObject = hObject;
        ASSERT_NE(hVertexObject.Get(), nullptr);
        EXPECT_EQ(hVertexObject->GetText(), std::string("\0\1", 2));

        const auto typeOf = [](const Engine::CResourceHandle& _handle) { return _handle.GetType(); };
        // The handle's reported type does carry the tag: pixel and vertex handles differ, and the
        // pixel one also differs from a plain form-0 handle on the same resource.
        EXPECT_NE(typeOf(hPixelSource), typeOf(hVertexSource));
        EXPECT_NE(typeOf(hPixelSource), typeOf(CTypedResourceHandle<Engine::CTypedScript<0>>(hSource)));
    }

    TEST_F(ShaderLoaderTest, ASourceHeldAsACompiledObjectEndsTheProgram)
    {
        ::Test::CLogFile log;
        const Engine::CResourceHandle hSource = Manager().LoadResource(Write("b.pssource", "ps_2_0"));
        // A .pssource file loads as form 0, so converting it to an object handle fails the
        // implicit cast check.
        EXPECT_DEATH(CTypedResourceHandle<CPixelShaderObject> hWrong(hSource), "");
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
    }

    TEST_F(ShaderLoaderTest, AnEmptyFileGivesAScriptWithoutText)
    {
        const Engine::CResourceHandle hShader = Manager().LoadResource(Write("empty.vssource", ""));
        const auto hScript = Engine::CTypedResourceHandle<Engine::CScript>(hShader);
        EXPECT_TRUE(hScript->GetText().empty());
        // HasText is false for zero bytes, unlike the non-empty files above.
        EXPECT_FALSE(hScript->HasText());
    }

    TEST_F(ShaderLoaderTest, StreamingAShaderEndsTheProgram)
    {
        ::Test::CLogFile log;
        const Base::CFileName file = Write("streamed.psobject", "bytes");
        // The shader loader refuses LoadStreamed, and the refusal is fatal.
        EXPECT_DEATH(Manager().LoadStreamed(file), "");
        EXPECT_TRUE(log.Contains("This type of resource does not support streaming."));
    }
}
