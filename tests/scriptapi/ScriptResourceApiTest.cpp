/*
 * Tests the script bindings for resources: materials, animations, patches, skins, the localizer
 * and cut-scenes (CRtc). Each test registers native objects as script globals through pointers or
 * handles held on the test's stack. It then runs a script with the fixture's Run and reads the
 * outcome from the native objects or from script globals through Global. Programs are discarded
 * while those natives are still in scope. One test counts the references on a material handle
 * across script copies and teardown, and a derived fixture builds a two-scene cut-scene for the
 * scene-event test.
 */
#include "scriptapi/ScriptResourceApi.h"

#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Patch.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/RtcData.h"
#include "engine/animation/Skin.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "scriptapi/EngineApiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;
    using Strings = std::vector<std::string>;

    class ScriptResourceApiTest : public ::Test::CEngineApiFixture
    {
    };

    TEST_F(ScriptResourceApiTest, TheSectionsRegisterTheirTypesFunctionsAndHandlerTypes)
    {
        // Expected number of methods registered for one script type.
        struct CTypeCase
        {
            const char* m_szType;
            int m_iMethods;
        };
        // CAnimation has no methods; scripts only pass it around, as g_walk is passed to
        // SetAnimation below.
        const CTypeCase cases[] = {{"CPatch", 4}, {"CSkin", 3},     {"CLocalizer", 4},
                                   {"CRtc", 9},   {"CMaterial", 1}, {"CAnimation", 0}};
        for (const CTypeCase& testCase : cases)
            EXPECT_EQ(MethodCount(testCase.m_szType), testCase.m_iMethods) << testCase.m_szType;
        for (const char* szFunction :
             {"CMaterial LoadMaterial(const CFileName&in)", "CAnimation LoadAnimation(const CFileName&in)"})
            EXPECT_NE(Engine()->GetGlobalFunctionByDecl(szFunction), nullptr) << szFunction;

        // The order of registration, not of value.
        EXPECT_EQ(EnumValues("Language"),
                  (Strings{"French = 0", "English = 1", "Spanish = 2", "German = 3", "Italian = 4", "Dutch = 5",
                           "Swedish = 7", "BrazilianPortuguese = 6"}));

        // A material handle counts references: the engine must copy it
        // through its operations.
        EXPECT_EQ(Engine()->GetTypeInfoByName("CMaterial")->GetFlags() & AngelScript::asOBJ_POD, 0u);

        // The scene funcdef fixes the shape of a script scene handler: it receives the cut-scene
        // and the new scene index as uint, which is the same type as the uint32 in
        // CWatcher::OnScene below.
        AngelScript::asITypeInfo* pSceneHandler = Engine()->GetTypeInfoByName("CRtcSceneEventHandler");
        ASSERT_NE(pSceneHandler, nullptr);
        EXPECT_NE(pSceneHandler->GetMethodByDecl("void SetCallback(IEventHandler@, RtcSceneEvent@)"), nullptr);
        AngelScript::asITypeInfo* pFuncdef = Engine()->GetTypeInfoByDecl("RtcSceneEvent");
        ASSERT_NE(pFuncdef, nullptr);
        EXPECT_STREQ(pFuncdef->GetFuncdefSignature()->GetDeclaration(), "void RtcSceneEvent(CRtc@, uint)");
        EXPECT_NE(Engine()
                      ->GetTypeInfoByName("CRtcEventHandler")
                      ->GetMethodByDecl("void SetCallback(IEventHandler@, RtcEvent@)"),
                  nullptr);
    }

    // The load is queued: the script gets a handle on the material before
    // the file was read, and copies and assignments between script
    // variables leave the count as they found it.
    TEST_F(ScriptResourceApiTest, LoadMaterialAnswersAtOnceAndCopiesKeepTheCountExact)
    {
        // With deferred loading, LoadMaterial queues the file instead of reading it, so the
        // content can be any text and the material is not ready afterwards.
        Manager().SetDeferredLoading(true);
        const std::string strFile = m_Dir.File("Leaf.ahsmaterial");
        ::Test::WriteWholeFile(strFile, "not read before the pump");
        // The script copies by construction, assignment, assignment of nullMaterial and
        // self-assignment (c = c), so any extra or missing reference in the handle's copy
        // operations would show in the counts below. Writing a into the registered nullMaterial
        // adds one more holder.
        const std::string strScript = "CMaterial g_material;\n"
                                      "void main() {\n"
                                      "  CFileName file; file.Set(\"" +
                                      strFile +
                                      "\");\n"
                                      "  CMaterial a = LoadMaterial(file);\n"
                                      "  CMaterial b = a;\n"
                                      "  CMaterial c;\n"
                                      "  c = b; c = a; b = nullMaterial; a = c; c = c;\n"
                                      "  g_material = a;\n"
                                      "  nullMaterial = a;\n"
                                      "}\n";
        ASSERT_TRUE(Run(strScript));
        // hKept below copies this handle so the material can still be inspected after the script's
        // global is gone.
        const MaterialHandle& hMaterial = Global<MaterialHandle>("g_material");
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_FALSE(hMaterial->IsReady());
        // The global, "nullMaterial" and the manager's queue hold it; every
        // local is gone.
        const MaterialHandle hKept = hMaterial;
        // Four holders: g_material, nullMaterial, the manager's queue and hKept.
        EXPECT_EQ(hKept->GetRefCount(), 4u);
        DiscardPrograms();
        // Discarding the programs releases g_material: 4 - 1 = 3.
        EXPECT_EQ(hKept->GetRefCount(), 3u);
        // A script that filled "nullMaterial" leaves nothing once the
        // interface goes.
        m_pCompiler->Shutdown();
        // 3 - 1 = 2, leaving the manager's queue and hKept.
        EXPECT_EQ(hKept->GetRefCount(), 2u);
    }

    TEST_F(ScriptResourceApiTest, TheLocalizerTranslatesAndAnswersAnUnknownIdentifierWithThePlaceholder)
    {
        // Only English and German texts for "Hello" exist, so the script can check a hit in each
        // language and a miss.
        Engine::CTypedResourceHandle<Engine::CLocalizedTexts> hTexts =
            Manager().GetOrCreateResource<Engine::CLocalizedTexts>("Texts");
        hTexts->AddText({Engine::Language::English, "Hello", "Hello"});
        hTexts->AddText({Engine::Language::German, "Hello", "Hallo"});
        // The script expects AreTextsAvailable to report true once these texts are marked ready.
        hTexts->SetReady();
        Engine::CLocalizer localizer;
        localizer.SetTexts(hTexts);
        Engine::CLocalizer* pLocalizer = &localizer;
        // The property is the address of the local pointer, so the script's handle reads through
        // pLocalizer, which must stay alive while the script runs.
        ASSERT_GE(Engine()->RegisterGlobalProperty("CLocalizer@ g_localizer", &pLocalizer), 0);

        ASSERT_TRUE(Run("CString g_german; CString g_english; CString g_missing; bool g_available;\n"
                        "void main() {\n"
                        "  g_available = g_localizer.AreTextsAvailable();\n"
                        "  g_localizer.SetLanguage(German);\n"
                        "  g_german = g_localizer.LocalizeText(\"Hello\");\n"
                        "  g_localizer.SetLanguage(English);\n"
                        "  g_english = g_localizer.LocalizeText(\"Hello\");\n"
                        "  g_missing = g_localizer.LocalizeText(\"X\");\n"
                        "}\n"));
        EXPECT_TRUE(Global<bool>("g_available"));
        EXPECT_EQ(Global<Base::CString>("g_german"), "Hallo");
        EXPECT_EQ(Global<Base::CString>("g_english"), "Hello");
        // An unknown identifier yields the text "Untranslated text" and a log line naming it, not
        // an empty string or a failed run.
        EXPECT_EQ(Global<Base::CString>("g_missing"), "Untranslated text");
        EXPECT_TRUE(m_Log.HasContaining("String identifier 'X' not found"));
        DiscardPrograms();
        localizer.SetTexts(Engine::CTypedResourceHandle<Engine::CLocalizedTexts>());
    }

    // Scripts change a patch's material and colour and a skin's colour and
    // animation, and read them back.
    TEST_F(ScriptResourceApiTest, ScriptsDrivePatchesAndSkins)
    {
        // Each global below is registered by the address of a local: pointers for the patch and
        // skin, and the handles themselves for the material and animation.
        MaterialHandle hLeaf = Material("leaf");
        Engine::CTypedResourceHandle<Engine::CAnimation> hWalk = Animation("walk", 1.0f);
        Engine::CPatch patch(Manager().GetOrCreateResource<Engine::CPatchData>("patch.ahspatch"));
        // Skin data with one joint named Body, marked ready before the skin is built on it.
        Engine::CTypedResourceHandle<Engine::CSkinData> hSkinData = SkinData("skin", {{"Body", 0.0f, 0.0f}});
        hSkinData->SetReady();
        Engine::CSkin skin(hSkinData);
        Engine::CPatch* pPatch = &patch;
        Engine::CSkin* pSkin = &skin;
        ASSERT_GE(Engine()->RegisterGlobalProperty("CPatch@ g_patch", &pPatch), 0);
        ASSERT_GE(Engine()->RegisterGlobalProperty("CSkin@ g_skin", &pSkin), 0);
        ASSERT_GE(Engine()->RegisterGlobalProperty("CMaterial g_leaf", &hLeaf), 0);
        ASSERT_GE(Engine()->RegisterGlobalProperty("CAnimation g_walk", &hWalk), 0);

        // Changing colour.a on a copy of colorBlue checks that a field write in script reaches
        // SetColor; natively this gives blue with alpha 0.5.
        ASSERT_TRUE(Run("CColor g_patchColor; CColor g_skinColor; CMaterial g_material;\n"
                        "void main() {\n"
                        "  g_patch.ChangeMaterial(g_leaf);\n"
                        "  g_material = g_patch.GetMaterial();\n"
                        "  CColor colour = colorBlue; colour.a = 0.5f;\n"
                        "  g_patch.SetColor(colour);\n"
                        "  g_patchColor = g_patch.GetColor();\n"
                        "  g_skin.SetColor(colorRed);\n"
                        "  g_skinColor = g_skin.GetColor();\n"
                        "  g_skin.SetAnimation(g_walk, true);\n"
                        "}\n"));
        // Each value is checked both on the native object and in the script global that read it
        // back, so both setter and getter are bound.
        EXPECT_EQ(patch.GetMaterial(), hLeaf);
        EXPECT_EQ(Global<MaterialHandle>("g_material"), hLeaf);
        EXPECT_EQ(patch.GetColor(), Base::CColor(0.0f, 0.0f, 1.0f, 0.5f));
        EXPECT_EQ(Global<Base::CColor>("g_patchColor"), patch.GetColor());
        EXPECT_EQ(skin.GetColor(), Base::CColor::Red());
        EXPECT_EQ(Global<Base::CColor>("g_skinColor"), Base::CColor::Red());
        EXPECT_EQ(skin.GetAnimation(), hWalk);
        DiscardPrograms();
    }

    // A cut-scene of two half-second scenes over a stage with one joint.
    class ScriptRtcApiTest : public ScriptResourceApiTest
    {
    protected:
        // Builds cut-scene data over a stage with one joint, Actor, and two scenes whose
        // animations each last 0.5. Both the stage and the cut-scene data are marked ready, so a
        // CRtc built from the result can change scenes at once.
        Engine::CTypedResourceHandle<Engine::CRtcData> TwoScenes()
        {
            Engine::CTypedResourceHandle<Engine::CCompositeControllerData> hStage =
                Manager().GetOrCreateResource<Engine::CCompositeControllerData>("stage");
            AddJoints(*hStage->GetSkeleton(), {{"Actor", 0.0f, 0.0f}});
            hStage->SetReady();
            Engine::CTypedResourceHandle<Engine::CRtcData> hData =
                Manager().GetOrCreateResource<Engine::CRtcData>("rtc");
            hData->SetCompositeController(hStage);
            for (const char* szScene : {"scene0", "scene1"})
            {
                Engine::CRtcScene scene;
                scene.m_hAnimation = Animation(szScene, 0.5f);
                hData->AddScene(scene);
            }
            hData->SetReady();
            return hData;
        }
    };

    // A script method subscribed to the scene event hears the cut-scene and
    // the new index; the last scene has no next one.
    TEST_F(ScriptRtcApiTest, AScriptHandlerHearsTheSceneChangeThatAScriptAsks)
    {
        // The CRtc starts on scene 0, so one NextScene moves it to 1, the last of two.
        Engine::CRtc rtc(TwoScenes());
        Engine::CRtc* pRtc = &rtc;
        ASSERT_GE(Engine()->RegisterGlobalProperty("CRtc@ g_rtc", &pRtc), 0);

        // The handler keeps g_watcher as its IEventHandler object, so OnScene runs as a method of
        // that watcher. The first NextScene moves to scene 1 and fires the event once. The second,
        // on the last scene, returns false and fires nothing, so g_calls stays 1. main
        // unsubscribes before it ends.
        ASSERT_TRUE(
            Run("CRtc@ g_sender; uint g_sceneIndex = 99; int g_calls = 0;\n"
                "bool g_next; bool g_nextOnLast; uint g_current; bool g_isLast;\n"
                "class CWatcher : IEventHandler {\n"
                "  CRtcSceneEventHandler@ m_handler;\n"
                "  void OnScene(CRtc@ _rtc, uint32 _index) { @g_sender = _rtc; g_sceneIndex = _index; ++g_calls; }\n"
                "}\n"
                "CWatcher@ g_watcher;\n"
                "void main() {\n"
                "  @g_watcher = CWatcher();\n"
                "  @g_watcher.m_handler = CRtcSceneEventHandler();\n"
                "  g_watcher.m_handler.SetCallback(g_watcher, RtcSceneEvent(g_watcher.OnScene));\n"
                "  g_rtc.RegisterToEventRtcSceneEnded(g_watcher.m_handler);\n"
                "  g_next = g_rtc.NextScene();\n"
                "  g_current = g_rtc.GetCurrentSceneIndex();\n"
                "  g_isLast = g_rtc.IsLastScene();\n"
                "  g_nextOnLast = g_rtc.NextScene();\n"
                "  g_rtc.UnregisterFromEventRtcSceneEnded(g_watcher.m_handler);\n"
                "}\n"));
        EXPECT_TRUE(Global<bool>("g_next"));
        // The sender the script received is the native CRtc itself, read back as a pointer.
        EXPECT_EQ(Global<Engine::CRtc*>("g_sender"), &rtc);
        EXPECT_EQ(Global<std::uint32_t>("g_sceneIndex"), 1u);
        EXPECT_EQ(Global<std::uint32_t>("g_current"), 1u);
        EXPECT_TRUE(Global<bool>("g_isLast"));
        EXPECT_FALSE(Global<bool>("g_nextOnLast"));
        EXPECT_EQ(Global<int>("g_calls"), 1);
        // Unsubscribed, a later change reaches no script.
        rtc.Stop();
        // Stop lets NextScene succeed again from the last scene, yet g_calls stays 1 because no
        // script handler is subscribed any more.
        EXPECT_TRUE(rtc.NextScene());
        EXPECT_EQ(Global<int>("g_calls"), 1);
        DiscardPrograms();
    }
}
