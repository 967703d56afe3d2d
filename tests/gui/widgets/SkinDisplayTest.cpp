/*
 * Checks a skin display widget that asks for skin data by file name, builds its skin once that
 * data is ready, and passes scale, per-part materials and an animation on to the skin. The fixture
 * creates skin data and a one-second walk animation directly in the resource manager under those
 * file names. The data is marked loaded, but each test calls SetReady itself, so names can be set
 * before or after readiness. An animation player is installed for the skins' tracks. The
 * destructor clears the GUI modules, releases the handles, and then detaches and deletes the
 * player.
 */
#include "gui/ControlFixture.h"

#include "base/HierarchicalName.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/AnimationTrack.h"
#include "engine/animation/DynamicSkin.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "gui/widgets/SkinDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Skin data and animations made in memory under the file names the
    // displays ask for, ready or not as the test says; an animation player
    // for the skins' tracks.
    class SkinDisplayTest : public ::Test::CControlFixture
    {
    protected:
        SkinDisplayTest()
        {
            // The player is activated and handed to the application before any display can build a
            // skin that needs a track.
            m_pPlayer = new Engine::CAnimationPlayer();
            m_pPlayer->Activate();
            m_Application.SetAnimationPlayer(m_pPlayer);
        }
        // Teardown runs in reverse of set-up: GUI content first, then the resource handles, and
        // last the player. The player is unset from the application before it is deleted.
        ~SkinDisplayTest() override
        {
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            m_hDynamic.Release();
            m_hPlain.Release();
            m_hWalk.Release();
            m_Application.SetAnimationPlayer(nullptr);
            delete m_pPlayer;
        }

        // Skin data whose loading is left to the test: SetReady ends it.
        Engine::CTypedResourceHandle<Engine::CSkinData> Data(const std::string& _strFile, bool _bDynamic)
        {
            // The resource is keyed by the file's full name, so every call with the same file
            // refers to the same data.
            Engine::CTypedResourceHandle<Engine::CSkinData> hData =
                Manager().GetOrCreateResource<Engine::CSkinData>(Base::CFileName(_strFile).GetFullFileName());
            hData->SetFileName(Base::CFileName(_strFile));
            // The data is marked loaded here, but readiness is left to the caller's SetReady.
            hData->SetLoaded();
            hData->SetDynamic(_bDynamic);
            if (_bDynamic)
            {
                // Three parts of four corner joints each.
                Engine::CJoint* pRoot = hData->GetSkeleton()->GetRootJoint();
                // This builds 3 x 4 = 12 child joints whose names carry a part index and a corner
                // index. The material test expects these to yield 3 parts.
                for (int iPart = 0; iPart < 3; ++iPart)
                    for (int iCorner = 0; iCorner < 4; ++iCorner)
                        pRoot->CreateChild()->SetName(Base::CHierarchicalName(
                            "DUMMY_DYNAMIC_" + std::to_string(iPart) + "_" + std::to_string(iCorner)));
            }
            return hData;
        }
        Engine::CTypedResourceHandle<Engine::CAnimation> Walk()
        {
            // The handle is kept in m_hWalk so tests can compare a skin's animation to it. It is
            // released in the destructor.
            m_hWalk = Manager().GetOrCreateResource<Engine::CAnimation>(
                Base::CFileName("Data/Walk.ahsanimation").GetFullFileName());
            m_hWalk->SetFileName(Base::CFileName("Data/Walk.ahsanimation"));
            m_hWalk->SetLoaded();
            // One second long and ready at once, unlike the skin data.
            m_hWalk->SetLength(1.0f);
            m_hWalk->SetReady();
            return m_hWalk;
        }
        GUI::CSkinDisplay* NewDisplay(const char* _szName)
        {
            auto* pDisplay = new GUI::CSkinDisplay(Base::CCRCString(_szName));
            // Each display goes under the fixture's form, whose module the destructor clears.
            m_pForm->AddChildOnEnd(pDisplay);
            return pDisplay;
        }
        MaterialHandle NewMaterial(const std::string& _strName)
        {
            return Manager().GetOrCreateResource<Engine::CMaterial>(_strName);
        }

        Engine::CAnimationPlayer* m_pPlayer = nullptr;
        Engine::CTypedResourceHandle<Engine::CSkinData> m_hDynamic;
        Engine::CTypedResourceHandle<Engine::CSkinData> m_hPlain;
        Engine::CTypedResourceHandle<Engine::CAnimation> m_hWalk;
    };

    TEST_F(SkinDisplayTest, ASecondDisplayOfAReadySkinShowsItAtOnce)
    {
        m_hPlain = Data("Data/Farmer.ahsskin", false);
        GUI::CSkinDisplay* pFirst = NewDisplay("First");
        pFirst->SetSkinName(Base::CFileName("Data/Farmer.ahsskin"));
        // The data is loaded but not ready, so no skin is built yet.
        EXPECT_EQ(pFirst->GetSkin(), nullptr);
        // Making the data ready builds the waiting display's skin within this call.
        m_hPlain->SetReady();
        ASSERT_NE(pFirst->GetSkin(), nullptr);
        EXPECT_FALSE(pFirst->IsDynamic());
        EXPECT_EQ(pFirst->GetSkinName(), Base::CFileName("Data/Farmer.ahsskin"));

        GUI::CSkinDisplay* pSecond = NewDisplay("Second");
        pSecond->SetScale(2.0f);
        // The data is already ready, so this display builds its skin at once. The scale set just
        // before is applied to the new skin.
        pSecond->SetSkinName(Base::CFileName("Data/Farmer.ahsskin"));
        ASSERT_NE(pSecond->GetSkin(), nullptr);
        EXPECT_EQ(pSecond->GetSkin()->GetScale(), 2.0f);
        // A later scale waits for the next skin.
        pSecond->SetScale(3.0f);
        EXPECT_EQ(pSecond->GetSkin()->GetScale(), 2.0f);
    }

    TEST_F(SkinDisplayTest, PendingMaterialsReachTheDynamicSkinInIndexOrder)
    {
        m_hDynamic = Data("Data/Portrait.ahsskin", true);
        GUI::CSkinDisplay* pDisplay = NewDisplay("Portrait");
        pDisplay->SetSkinName(Base::CFileName("Data/Portrait.ahsskin"));
        const MaterialHandle hFace = NewMaterial("Face");
        const MaterialHandle hHat = NewMaterial("Hat");
        // Before the skin exists, materials wait in a list indexed by part. Setting index 2 first
        // grows the list to 3 entries and leaves index 1 empty.
        pDisplay->SetDynamicMaterial(hHat, 2);
        pDisplay->SetDynamicMaterial(hFace, 0);
        ASSERT_EQ(pDisplay->GetPendingMaterials().size(), 3u);
        EXPECT_FALSE(pDisplay->GetPendingMaterials()[1].IsValidHandle());

        // When the data becomes ready, each pending material reaches the part with the same index,
        // and the pending list is emptied.
        m_hDynamic->SetReady();
        auto* pSkin = Base::DynamicCast<Engine::CDynamicSkin>(pDisplay->GetSkin());
        ASSERT_NE(pSkin, nullptr);
        EXPECT_TRUE(pDisplay->IsDynamic());
        ASSERT_EQ(pSkin->GetPartCount(), 3u);
        EXPECT_EQ(pSkin->GetPartMaterial(0), hFace);
        EXPECT_FALSE(pSkin->GetPartMaterial(1).IsValidHandle());
        EXPECT_EQ(pSkin->GetPartMaterial(2), hHat);
        EXPECT_TRUE(pDisplay->GetPendingMaterials().empty());
        // Now straight to the skin.
        pDisplay->SetDynamicMaterial(hFace, 1);
        EXPECT_EQ(pSkin->GetPartMaterial(1), hFace);
    }

    TEST_F(SkinDisplayTest, AnAnimationSetBeforeTheLoadStartsWithTheSkinStoppedWhileHidden)
    {
        m_hPlain = Data("Data/Farmer.ahsskin", false);
        Walk();
        GUI::CSkinDisplay* pShown = NewDisplay("Shown");
        GUI::CSkinDisplay* pHidden = NewDisplay("Hidden");
        pHidden->Hide();
        for (GUI::CSkinDisplay* pDisplay : {pShown, pHidden})
        {
            // The empty name that follows does not replace the walk. After the load, the skin
            // plays the walk and GetAnimationName still reports it.
            pDisplay->SetAnimationName(Base::CFileName("Data/Walk.ahsanimation"));
            pDisplay->SetAnimationName(Base::CFileName());
            pDisplay->SetSkinName(Base::CFileName("Data/Farmer.ahsskin"));
        }
        m_hPlain->SetReady();
        ASSERT_NE(pShown->GetSkin(), nullptr);
        ASSERT_NE(pShown->GetSkin()->GetTrack(), nullptr);
        EXPECT_EQ(pShown->GetSkin()->GetAnimation(), m_hWalk);
        EXPECT_FALSE(pShown->GetSkin()->GetTrack()->IsStopped());
        EXPECT_TRUE(pShown->GetSkin()->GetTrack()->IsLooping());
        ASSERT_NE(pHidden->GetSkin()->GetTrack(), nullptr);
        // The hidden display gets a track too, but it stays stopped until the display is shown.
        EXPECT_TRUE(pHidden->GetSkin()->GetTrack()->IsStopped());
        EXPECT_EQ(pShown->GetAnimationName(), Base::CFileName("Data/Walk.ahsanimation"));

        pHidden->Show();
        EXPECT_FALSE(pHidden->GetSkin()->GetTrack()->IsStopped());
        pShown->Hide();
        // Hiding stops the track again, so showing and hiding switch playback both ways.
        EXPECT_TRUE(pShown->GetSkin()->GetTrack()->IsStopped());
    }

    TEST_F(SkinDisplayTest, ASecondNameDuringALoadLeavesOneSubscription)
    {
        m_hPlain = Data("Data/Farmer.ahsskin", false);
        m_hDynamic = Data("Data/Portrait.ahsskin", true);
        GUI::CSkinDisplay* pDisplay = NewDisplay("Portrait");
        pDisplay->SetSkinName(Base::CFileName("Data/Farmer.ahsskin"));
        // The second name replaces the first while the first is still loading.
        pDisplay->SetSkinName(Base::CFileName("Data/Portrait.ahsskin"));
        // The first data's readiness builds nothing.
        m_hPlain->SetReady();
        EXPECT_EQ(pDisplay->GetSkin(), nullptr);
        // Only the second data's readiness builds a skin, and it is the dynamic one.
        m_hDynamic->SetReady();
        ASSERT_NE(pDisplay->GetSkin(), nullptr);
        EXPECT_TRUE(pDisplay->IsDynamic());
    }

    TEST_F(SkinDisplayTest, TheKeywordsLoadSkinAndAnimation)
    {
        m_hPlain = Data("Data/Farmer.ahsskin", false);
        // The skin data and animation are ready before the type is placed, so the keyword values
        // build the skin during placement.
        m_hPlain->SetReady();
        Walk();
        LoadTypes("\tType TestPortrait SkinDisplay\r\n\t{\r\n\t\tWindowPosition 40 30\r\n"
                  "\t\tSkinDisplaySkinName Data/Farmer.ahsskin\r\n"
                  "\t\tSkinDisplayAnimationName Data/Walk.ahsanimation\r\n\t}\r\n");
        GUI::CSkinDisplay* pDisplay = Place<GUI::CSkinDisplay>("TestPortrait", "Portrait");
        ASSERT_NE(pDisplay, nullptr);
        ASSERT_NE(pDisplay->GetSkin(), nullptr);
        EXPECT_EQ(pDisplay->GetSkin()->GetAnimation(), m_hWalk);

        // Drawn with its origin at the window's corner, inside a transform
        // the display pushes and pops.
        Engine::CRenderTarget* pTarget = m_pTarget;
        // Matching the depth before and after Render shows that the display's push and pop
        // balance.
        const std::uint32_t uDepth = pTarget->GetTransformDepth();
        pDisplay->Render(pTarget);
        EXPECT_EQ(pTarget->GetTransformDepth(), uDepth);
    }
}
