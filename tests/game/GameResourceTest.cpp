/*
 * Checks a game object that shows an engine resource named by game resource data, and the text
 * loader and saver of that data. GameResourceTest activates a new world and readies a shared
 * "puff" composite controller with one "Smoke" joint, which every effect data made by VfxData
 * uses. Place builds each object: it constructs one, calls Init with the same info and hands it to
 * the world. Frame updates the world before stepping the fixture, and the effect tests rely on
 * that order when they count frames. AhsGameResourceLoaderTest loads data from text under a file
 * name and saves it with one saver, checking localization, refused file names and missing
 * resources.
 */
#include "game/GameResource.h"

#include "base/Exception.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/SkinFixture.h"
#include "game/GameDataFixture.h"
#include "game/GameResourceData.h"
#include "game/GameVfx.h"
#include "game/World.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
    using ResourceDataHandle = Engine::CTypedResourceHandle<Game::CGameResourceData>;

    // An effect object that counts the updates it gives its effect and its
    // own deletion.
    class CCountingVfx : public Game::CGameVfx
    {
    public:
        explicit CCountingVfx(const Game::CGameObjectInstanceInfo& _info) : Game::CGameVfx(_info) {}
        // The count is shared by every instance and nothing resets it between tests. The
        // end-of-effect test sets it to zero before placing its object, so a value of one there
        // means that object was destroyed.
        ~CCountingVfx() override { ++s_iDeleted; }
        // Counts calls to UpdateObject. The life-time test compares it with the number of frames
        // to find the frame in which the effect got no update.
        int m_iEffectUpdates = 0;
        static inline int s_iDeleted = 0;

    protected:
        void UpdateObject(float _fDt) override
        {
            // Counted before forwarding, and the base call still runs, so the effect keeps
            // advancing as in a plain effect object.
            ++m_iEffectUpdates;
            Game::CGameVfx::UpdateObject(_fDt);
        }
    };

    // The recording back-end, animation player and effect manager, with an
    // active world the objects are placed in.
    class GameResourceTest : public ::Test::CSkinFixture
    {
    protected:
        // The world is activated at once, so objects placed by any test take part in its updates
        // and rendering. The puff controller is marked ready here, before any effect data refers
        // to it.
        GameResourceTest() : m_pWorld(new Game::CWorld("World"))
        {
            m_pWorld->Activate();
            m_hPuff = Manager().GetOrCreateResource<Engine::CCompositeControllerData>("puff");
            AddJoints(*m_hPuff->GetSkeleton(), {{"Smoke", 0.0f, 0.0f}});
            m_hPuff->SetReady();
        }
        ~GameResourceTest() override
        {
            // The world, and every object it owns, is deleted before the controller handle is
            // released.
            delete m_pWorld;
            m_hPuff.Release();
        }

        // Ready resource data showing the engine data.
        ResourceDataHandle ResourceData(const std::string& _strName, const Engine::CResourceHandle& _hResource)
        {
            // The data is returned without SetReady, so each test readies it itself. The skin test
            // relies on that to look at the object while its data is still pending.
            const ResourceDataHandle hData(Manager().GetOrCreateResource<Game::CGameResourceData>(_strName));
            hData->m_hResource = _hResource;
            return hData;
        }

        // Each call makes effect data on the shared puff controller, with an animation of the
        // given length named after the effect, launched automatically and marked ready. The length
        // decides when the effect ends: 1.0 s ends after at least two frames of 0.5 s, and 10.0 s
        // outlasts a 2 s object.
        Engine::CTypedResourceHandle<Engine::CVfxData> VfxData(const std::string& _strName, float _fLength)
        {
            Engine::CTypedResourceHandle<Engine::CVfxData> hData = Manager().GetOrCreateResource<Engine::CVfxData>(_strName);
            hData->SetCompositeController(m_hPuff);
            hData->SetAnimation(Animation(_strName + ".anim", _fLength));
            hData->SetAutoLaunch(true);
            hData->SetReady();
            return hData;
        }

        static Game::CGameObjectInstanceInfo Info(const Engine::CResourceHandle& _hData, const char* _szType,
                                                  float _fLifeTime = -1.0f)
        {
            // The object's name is set to its type name. Tests that need a finite life pass one,
            // as the life-time test passes 2.0.
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = _szType;
            info.m_strName = _szType;
            info.m_fLifeTime = _fLifeTime;
            return info;
        }

        // Made and placed in the world, which owns it.
        template <class T>
        T* Place(const Game::CGameObjectInstanceInfo& _info)
        {
            T* pObject = new T(_info);
            pObject->Init(_info);
            // The object is handed over with no parent. Tests keep the raw pointer only to inspect
            // the object and never delete it.
            m_pWorld->AddObject(nullptr, pObject);
            return pObject;
        }

        bool InWorld(const Game::CGameObject* _pObject) const
        {
            // The display list is used rather than the object count, so this tells whether the
            // object is still drawn. An ended effect leaves the list before the world deletes the
            // object.
            const std::vector<Game::CGameObject*>& list = m_pWorld->GetDisplayList();
            return std::find(list.begin(), list.end(), _pObject) != list.end();
        }

        // One frame: the world, then the animation player and the effects.
        void Frame(float _fDt)
        {
            // Because the world updates first, an effect that ends during the step is only seen by
            // the world on its next update. This is why the end-of-effect test needs one more
            // world update before the deletion shows.
            m_pWorld->Update(_fDt);
            Step(_fDt);
        }

        Game::CWorld* m_pWorld;
        Engine::CTypedResourceHandle<Engine::CCompositeControllerData> m_hPuff;
    };

    TEST_F(GameResourceTest, ASkinObjectShowsItsSkinAtItsPlaceOnceItsDataIsReady)
    {
        Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = SkinData("Hero", {{"Body", 0.0f, 0.0f}});
        // Three vertices on one joint form a triangle spanning 0 to 8 in x and 0 to 6 in y, so the
        // skin's bounds have a positive right edge.
        hSkin->SetVertices({Vertex(*hSkin, 0.0f, 0.0f, 0xFFFFFFFFu, "Body"), Vertex(*hSkin, 8.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                            Vertex(*hSkin, 0.0f, 6.0f, 0xFFFFFFFFu, "Body")},
                           true, false, false);
        hSkin->SetIndices({0, 1, 2});
        hSkin->SetReady();
        const ResourceDataHandle hData = ResourceData("HeroObject", hSkin);
        Game::CGameObjectInstanceInfo info = Info(hData, "Skin");
        info.m_vPosition = Maths::C2DVector<float>(100.0f, 50.0f);
        auto* pObject = Place<Game::CGameResource<Engine::CSkin>>(info);
        Engine::CRenderTarget* pTarget = m_pTarget;

        // Before the data is ready the object has no skin: its bounds are all zero and rendering
        // records no draw.
        const Maths::CRect<float> empty = pObject->GetLocalBounds();
        EXPECT_EQ(empty.left, 0.0f);
        EXPECT_EQ(empty.top, 0.0f);
        EXPECT_EQ(empty.right, 0.0f);
        EXPECT_EQ(empty.bottom, 0.0f);
        m_pWorld->Render(pTarget);
        EXPECT_TRUE(Draw().empty());
        EXPECT_EQ(pObject->GetSkin(), nullptr);

        // Readying the data alone creates the skin, with no frame or world update in between.
        hData->SetReady();
        ASSERT_NE(pObject->GetSkin(), nullptr);
        const Maths::CRect<float> bounds = pObject->GetLocalBounds();
        const Maths::CRect<float> skinBounds = pObject->GetSkin()->GetBounds();
        EXPECT_EQ(bounds.left, skinBounds.left);
        EXPECT_EQ(bounds.top, skinBounds.top);
        EXPECT_EQ(bounds.right, skinBounds.right);
        EXPECT_EQ(bounds.bottom, skinBounds.bottom);
        EXPECT_GT(bounds.right, 0.0f);
        m_pWorld->Render(pTarget);
        const std::vector<::Test::CRecordedDraw> draws = Draw();
        ASSERT_EQ(draws.size(), 1u);
        // Only the translation is checked: the object was placed at (100, 50), and the single draw
        // carries those values in its matrix.
        EXPECT_FLOAT_EQ(draws[0].m_mMatrix.m12, 100.0f) << "drawn in the object's translation";
        EXPECT_FLOAT_EQ(draws[0].m_mMatrix.m13, 50.0f);
    }

    TEST_F(GameResourceTest, DataOfAnotherClassGivesNoEngineObject)
    {
        ::Test::CLogFile log;
        // A skin object whose resource is patch data.
        const Engine::CTypedResourceHandle<Engine::CPatchData> hPatch =
            Manager().GetOrCreateResource<Engine::CPatchData>("Data/Board.ahspatch");
        hPatch->SetReady();
        const ResourceDataHandle hData = ResourceData("Board.ahsgameresource", hPatch);
        hData->SetReady();
        // Patch data under a skin object gives no skin and empty bounds. Two reports follow: the
        // failed implicit handle cast and a message naming the resource data file.
        auto* pSkin = Place<Game::CGameResource<Engine::CSkin>>(Info(hData, "Skin"));
        EXPECT_EQ(pSkin->GetSkin(), nullptr);
        EXPECT_EQ(pSkin->GetLocalBounds().right, 0.0f);
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
        EXPECT_TRUE(log.Contains("Board.ahsgameresource: 'Resource' names a file of another class"));

        // A patch object over data that is not resource data; one without a
        // resource.
        const Engine::CTypedResourceHandle<Game::CGameObjectData> hPlain =
            Manager().GetOrCreateResource<Game::CGameObjectData>("Plain");
        hPlain->SetReady();
        // Plain game object data is not resource data, so even a patch object gets no patch, and a
        // failed explicit cast is reported. Resource data with an empty handle gives no Rtc.
        auto* pPatch = Place<Game::CGameResource<Engine::CPatch>>(Info(hPlain, "Patch"));
        EXPECT_EQ(pPatch->GetPatch(), nullptr);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
        const ResourceDataHandle hNone = ResourceData("None", Engine::CResourceHandle());
        hNone->SetReady();
        EXPECT_EQ(Place<Game::CGameResource<Engine::CRtc>>(Info(hNone, "Rtc"))->GetRtc(), nullptr);

        // The same patch data as a patch object is shown.
        const ResourceDataHandle hShown = ResourceData("Shown", hPatch);
        hShown->SetReady();
        // The class of the object is what decides: the same patch data shown by a patch object
        // does give a patch.
        EXPECT_NE(Place<Game::CGameResource<Engine::CPatch>>(Info(hShown, "Patch"))->GetPatch(), nullptr);
    }

    TEST_F(GameResourceTest, AnEndedEffectTakesItsObjectOutOfTheWorldAndIsDeletedByTheManager)
    {
        const ResourceDataHandle hData = ResourceData("PuffObject", VfxData("puff.ahsvfx", 1.0f));
        hData->SetReady();
        CCountingVfx::s_iDeleted = 0;
        // Placing the object with ready data starts the effect at once. Before any frame, the
        // object holds a resource object and the manager has one live effect.
        auto* pVfx = Place<CCountingVfx>(Info(hData, "Vfx"));
        ASSERT_NE(pVfx->GetResourceObject(), nullptr);
        ASSERT_EQ(VfxManager().GetLiveEffects().size(), 1u);

        int iFrames = 0;
        // With a 1.0 s effect and 0.5 s frames, the loop should stop after two or three frames.
        // The limit of ten keeps an effect that never ends from hanging the test.
        while (pVfx->GetResourceObject() && iFrames < 10)
        {
            EXPECT_TRUE(InWorld(pVfx));
            Frame(0.5f);
            ++iFrames;
        }
        EXPECT_GE(iFrames, 2) << "not before the animation's end";
        // Ended within the animation player's update: the object forgot its
        // effect, left the drawing and waits for the world's next update.
        EXPECT_FALSE(InWorld(pVfx));
        // The object has left the display list but is not deleted yet. The manager has already
        // dropped the effect from both its live and its finished lists.
        EXPECT_EQ(CCountingVfx::s_iDeleted, 0);
        EXPECT_EQ(pVfx->GetResourceObject(), nullptr);
        EXPECT_TRUE(VfxManager().GetLiveEffects().empty());
        EXPECT_TRUE(VfxManager().GetFinishedEffects().empty()) << "the manager deleted it";
        // The next world update is what deletes the object.
        m_pWorld->Update(0.1f);
        EXPECT_EQ(CCountingVfx::s_iDeleted, 1);
    }

    TEST_F(GameResourceTest, AnEffectOutlivesItsObjectAndTheLifeTimeEndsTheObjectWithoutAnEffectUpdate)
    {
        const ResourceDataHandle hData = ResourceData("LongObject", VfxData("long.ahsvfx", 10.0f));
        hData->SetReady();
        auto* pVfx = Place<CCountingVfx>(Info(hData, "Vfx", 2.0f));
        for (int i = 0; i < 4; ++i)
            Frame(0.5f);
        // Four frames of 0.5 s make up the 2 s life time, and each frame gave the effect one
        // update.
        EXPECT_EQ(pVfx->m_iEffectUpdates, 4);
        EXPECT_TRUE(InWorld(pVfx));
        Frame(0.5f);
        EXPECT_EQ(pVfx->m_iEffectUpdates, 4) << "no effect update in the frame the life time ran out";
        // The object count falls to zero one frame after the life time ran out, while the manager
        // keeps the effect live.
        Frame(0.5f);
        EXPECT_EQ(m_pWorld->GetObjectCount(), 0u) << "gone after 2 s";
        ASSERT_EQ(VfxManager().GetLiveEffects().size(), 1u) << "the effect plays on";

        // An object destroyed while its effect plays leaves it to the manager.
        auto* pOther = Place<Game::CGameVfx>(Info(hData, "Vfx"));
        // This object has no life time and is destroyed right after placing, yet it still hands
        // its started effect to the manager: two effects are live after the next frame.
        m_pWorld->DestroyObject(pOther);
        Frame(0.5f);
        EXPECT_EQ(m_pWorld->GetObjectCount(), 0u);
        EXPECT_EQ(VfxManager().GetLiveEffects().size(), 2u);
        // Thirty frames of 0.5 s make 15 s, longer than the 10 s animation of either effect. Both
        // have ended, and the manager has deleted them rather than keeping them as finished.
        for (int i = 0; i < 30; ++i)
            Frame(0.5f);
        EXPECT_TRUE(VfxManager().GetLiveEffects().empty());
        EXPECT_TRUE(VfxManager().GetFinishedEffects().empty());
    }

    // The resource data file.
    class AhsGameResourceLoaderTest : public ::Test::CGameDataFixture
    {
    protected:
        AhsGameResourceLoaderTest()
        {
            // These are loaders for both extensions the tests use: the resource data files
            // themselves and the .ahsgameobject files their Resource lines name.
            Add("gameresource", new Game::CAhsGameResourceLoader());
            Add("gameobject", new Game::CAhsGameObjectLoader());
        }

        ResourceDataHandle Load(const std::string& _strText, const std::string& _strName = "Thing.ahsgameresource")
        {
            // Tests that pass no name all load into "Thing.ahsgameresource", so a second load
            // under that name targets the same data as the first. The refused-name case relies on
            // this.
            return ResourceDataHandle(LoadText("ahsgameresource", _strName, _strText));
        }

        Game::CAhsGameResourceSaver m_Saver;
    };

    TEST_F(AhsGameResourceLoaderTest, ALocalizedResourceFollowsTheLanguageAndSavesItsIdentifier)
    {
        GiveTexts({{Engine::Language::English, "Hello", "Hello"}, {Engine::Language::French, "Hello", "Bonjour"}},
                  {{Engine::Language::English, "Logo", Base::CFileName("Data/Logo_en.ahsgameobject")},
                       {Engine::Language::French, "Logo", Base::CFileName("Data/Logo_fr.ahsgameobject")}});
        // "Logo" has a file for each language, so with English chosen the key resolves to the
        // English file.
        m_Localizer.SetLanguage(Engine::Language::English);
        // "Localized" applies first wherever it stands.
        const ResourceDataHandle hData = Load("ROOT\n{\n\tResource Logo\n\tLocalized tRue\n}\n");
        EXPECT_TRUE(hData->m_bLocalized);
        EXPECT_EQ(hData->m_strLocalizationKey, "Logo");
        // The loaded name uses backslashes, although the localization table gave forward slashes.
        EXPECT_EQ(Engine::GetResourceName(hData->m_hResource), "Data\\Logo_en.ahsgameobject");

        // The saver writes the key, not the resolved file. Loading the saved text after a switch
        // to French therefore resolves it to the French file.
        const std::string strSaved = SaveWith(m_Saver, hData);
        EXPECT_NE(strSaved.find("Localized true"), std::string::npos) << strSaved;
        EXPECT_NE(strSaved.find("Resource Logo"), std::string::npos) << strSaved;
        m_Localizer.SetLanguage(Engine::Language::French);
        const ResourceDataHandle hBack = Load(strSaved, "Back.ahsgameresource");
        EXPECT_EQ(Engine::GetResourceName(hBack->m_hResource), "Data\\Logo_fr.ahsgameobject");
    }

    TEST_F(AhsGameResourceLoaderTest, PlainResourcesAndTheirFailures)
    {
        const ResourceDataHandle hData = Load("ROOT\n{\n\tResource Data/Rock.ahsgameobject\n}\n");
        EXPECT_FALSE(hData->m_bLocalized);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hResource), "Data\\Rock.ahsgameobject");
        // A file name is set on the loaded object so the saver has a name to write. The saved text
        // then shows it with backslashes, next to Localized false.
        hData->m_hResource.GetResource()->SetFileName(Base::CFileName("Data/Rock.ahsgameobject"));
        const std::string strSaved = SaveWith(m_Saver, hData);
        EXPECT_NE(strSaved.find("Localized false"), std::string::npos) << strSaved;
        EXPECT_NE(strSaved.find("Resource Data\\Rock.ahsgameobject"), std::string::npos) << strSaved;

        // A file name that is not valid refuses the file and keeps the data.
        ::Test::CLogFile log;
        // The flag is set to true by hand so the test can see that the refused text, which says
        // Localized false, changed nothing. The load throws, the data keeps its earlier resource,
        // and the flag is put back afterwards.
        hData->m_bLocalized = true;
        EXPECT_THROW(Load("ROOT\n{\n\tLocalized false\n\tResource Data/R?ck.ahsgameobject\n}\n"), Base::CException);
        EXPECT_TRUE(hData->m_bLocalized);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hResource), "Data\\Rock.ahsgameobject");
        hData->m_bLocalized = false;
        EXPECT_TRUE(log.Contains("Thing.ahsgameresource: value of 'Resource' is not a valid file name"));

        // Localized without texts: reported, no resource.
        const ResourceDataHandle hNoTexts = Load("ROOT\n{\n\tLocalized true\n\tResource Logo\n}\n", "NoTexts.ahsgameresource");
        // The key is kept even though no resource could be found for it.
        EXPECT_FALSE(hNoTexts->m_hResource.IsValidHandle());
        EXPECT_EQ(hNoTexts->m_strLocalizationKey, "Logo");
        EXPECT_TRUE(log.Contains("NoTexts.ahsgameresource: no localized texts"));
    }

    TEST_F(AhsGameResourceLoaderTest, DataWithoutResourceSavesAnEmptyOneThatLoadsBackAsNone)
    {
        // This data is made directly and never loaded, so it has no resource, yet it still saves a
        // Resource line.
        const ResourceDataHandle hEmpty(Manager().GetOrCreateResource<Game::CGameResourceData>("Empty"));
        const std::string strSaved = SaveWith(m_Saver, hEmpty);
        EXPECT_NE(strSaved.find("Resource"), std::string::npos) << strSaved;
        const ResourceDataHandle hBack = Load(strSaved, "Back.ahsgameresource");
        EXPECT_FALSE(hBack->m_hResource.IsValidHandle());
        EXPECT_FALSE(hBack->m_bLocalized);

        ::Test::CLogFile log;
        const Engine::CResourceHandle hOther(Manager().GetOrCreateResource<Game::CGameObjectData>("Other"));
        // Saving data of another class writes no Resource line and reports the failed cast.
        EXPECT_EQ(SaveWith(m_Saver, hOther).find("Resource"), std::string::npos);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
    }
}
