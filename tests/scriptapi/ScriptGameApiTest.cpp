/*
 * Tests the method sets the interface puts on game types: an actor set on a test actor class, and
 * a game set on the test application. The tests also cover casts between game objects and actors,
 * scripts reaching native objects through world and game handles, achievement events, and the
 * scripts' list of achievements. The fixture builds a small world, registers the whole interface,
 * and notes where the record stood so that FarmEntries picks out only what came after. It then
 * registers the robot and game types and two global handles. Run builds each script as the module
 * "game" and runs its main in a new context, Global reads a module variable by name, and the
 * destructor discards the module before shutting the compiler down.
 */
#include "base/State.h"
#include "game/Achievement.h"
#include "game/AchievementManager.h"
#include "game/GameActor.h"
#include "game/GameText.h"
#include "game/GameTextData.h"
#include "game/World.h"
#include "game/WorldTestSupport.h"
#include "scriptapi/ScriptApi.h"
#include "scriptapi/ScriptGameMethodSets.h"
#include "scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using AngelScript::asIScriptModule;

    // The farm's robot stands in for any actor class registered with the
    // actor set.
    class CTestRobot : public Game::CGameActor
    {
        BASE_DECLARE_TYPE(CTestRobot, Game::CGameActor)
    public:
        using Game::CGameActor::CGameActor;
    };

    // A world of the test game holding a plain object "Barn" at (100, 50)
    // with the actor "Hero" at (10, 0) below it, a robot "Robo" and a text
    // "Label"; the whole interface registered, then "CTestRobot" with the
    // actor set and "CGame" with the game set, and handles to the world
    // and the game as script globals.
    class ScriptGameApiTest : public ::Test::CWorldFixture
    {
    protected:
        ScriptGameApiTest()
        {
            // The data resources for the actors and the text are made ready before any object is
            // created from them.
            m_hActorData = m_pManager->GetOrCreateResource<Game::CGameActorData>("HeroData");
            m_hActorData->SetReady();
            m_hTextData = m_pManager->GetOrCreateResource<Game::CGameTextData>("Label.ahsgametext");
            m_hTextData->SetReady();

            m_pWorld = new Game::CWorld("Farm");
            // Hero is added under Barn's node, so its world position is Barn's plus its own: (100,
            // 50) + (10, 0) = (110, 50).
            m_pBarn = Make("Barn");
            m_pBarn->SetPosition(Maths::C2DVector<float>(100.0f, 50.0f));
            m_pWorld->AddObject(nullptr, m_pBarn);
            m_pHero = static_cast<Game::CGameActor*>(m_Game.CreateGameObject(Info("Hero", "Actor", m_hActorData)));
            m_pHero->SetPosition(Maths::C2DVector<float>(10.0f, 0.0f));
            m_pWorld->AddObject(m_pBarn->GetNode(), m_pHero);
            Game::CGameObjectInstanceInfo robotInfo = Info("Robo", "Actor", m_hActorData);
            // The robot is built directly rather than through CreateGameObject, and initialised
            // with the same info it was built from.
            m_pRobot = new CTestRobot(robotInfo);
            m_pRobot->Init(robotInfo);
            m_pWorld->AddObject(nullptr, m_pRobot);
            m_pText = static_cast<Game::CGameText*>(m_Game.CreateGameObject(Info("Label", "Text", m_hTextData)));
            m_pWorld->AddObject(nullptr, m_pText);

            m_pCompiler = new Scripting::CAngelScriptCompiler();
            EXPECT_TRUE(m_pCompiler->Init());
            RegisterScriptApi(m_pCompiler, &m_Record);
            // Everything recorded from here on comes from the robot and game registrations below.
            m_uFarmStart = m_Record.size();
            Scripting::CScriptApiRegistry registry(m_pCompiler, &m_Record);
            Scripting::CScriptApiType<CTestRobot> robot = registry.ReferenceType<CTestRobot>("CTestRobot");
            Scripting::RegisterGameActorMethods(robot);
            Scripting::CScriptApiType<::Test::CGameApp> game = registry.ReferenceType<::Test::CGameApp>("CGame");
            Scripting::RegisterGameMethods(game);
            // Both globals take the address of a pointer member, so a script sees whatever that
            // member points to when it runs; m_pGame is set before it is registered.
            m_pGame = &m_Game;
            Engine()->RegisterGlobalProperty("CWorld@ g_world", &m_pWorld);
            Engine()->RegisterGlobalProperty("CGame@ g_game", &m_pGame);
        }

        ~ScriptGameApiTest() override
        {
            ::Test::PrintLogOnFailure(m_Log);
            // The script module is discarded before the compiler is shut down; the world and the
            // resource handles are released after the compiler is deleted.
            if (m_pModule)
                m_pModule->Discard();
            m_pCompiler->Shutdown();
            delete m_pCompiler;
            delete m_pWorld;
            m_hActorData.Release();
            m_hTextData.Release();
        }

        template <class TData>
        Game::CGameObjectInstanceInfo Info(const std::string& _strName, const char* _szType,
                                           const Engine::CTypedResourceHandle<TData>& _hData) const
        {
            // The fixture's base info gets this test's data handle added to it.
            Game::CGameObjectInstanceInfo info = CWorldFixture::Info(_strName, _szType);
            info.m_hData = _hData;
            return info;
        }

        AngelScript::asIScriptEngine* Engine() { return m_pCompiler->GetEngine(); }

        // Builds the text as a module of its own and runs its "void
        // main()"; false when the build or the run fails.
        bool Run(const std::string& _strText)
        {
            // asGM_ALWAYS_CREATE replaces any earlier module named "game", so each Run starts from
            // an empty module, and m_pModule keeps only the latest.
            m_pModule = Engine()->GetModule("game", AngelScript::asGM_ALWAYS_CREATE);
            m_pModule->AddScriptSection("game", _strText.c_str());
            if (m_pModule->Build() < 0)
                return false;
            AngelScript::asIScriptContext* pContext = Engine()->CreateContext();
            pContext->Prepare(m_pModule->GetFunctionByDecl("void main()"));
            // Only a finished run counts; a script exception or any other ending gives false.
            const bool bFinished = pContext->Execute() == AngelScript::asEXECUTION_FINISHED;
            pContext->Release();
            return bFinished;
        }

        template <class T>
        T& Global(const char* _szName)
        {
            const int iIndex = m_pModule->GetGlobalVarIndexByName(_szName);
            EXPECT_GE(iIndex, 0) << _szName;
            // The reference points into the module's own storage, so a test reads a script
            // variable as the native type it maps to, for example a handle as a pointer.
            return *static_cast<T*>(m_pModule->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(iIndex)));
        }

        // The declarations the farm's part registered on the type, in order.
        std::vector<std::string> FarmEntries(const std::string& _strType) const
        {
            std::vector<std::string> entries;
            for (std::size_t i = m_uFarmStart; i < m_Record.size(); ++i)
                if (m_Record[i].m_strType == _strType)
                    entries.push_back(m_Record[i].m_strKind + ": " + m_Record[i].m_strDeclaration);
            return entries;
        }

        void ExpectSilentLog() const
        {
            // Any log line at all fails the check, not only errors.
            for (const std::string& strLine : m_Log.GetLines())
                EXPECT_EQ(strLine, "") << "the engine and the scripts build without a message";
        }

        ::Test::CLogCapture m_Log;
        Engine::CTypedResourceHandle<Game::CGameActorData> m_hActorData;
        Engine::CTypedResourceHandle<Game::CGameTextData> m_hTextData;
        Game::CWorld* m_pWorld = nullptr;
        ::Test::CJournalObject* m_pBarn = nullptr;
        Game::CGameActor* m_pHero = nullptr;
        CTestRobot* m_pRobot = nullptr;
        Game::CGameText* m_pText = nullptr;
        ::Test::CGameApp* m_pGame = nullptr;
        Scripting::CAngelScriptCompiler* m_pCompiler = nullptr;
        Scripting::ScriptApiRecord m_Record;
        std::size_t m_uFarmStart = 0;
        asIScriptModule* m_pModule = nullptr;
    };

    // These come first on every type given the actor set, right after the type's own entry.
    const std::vector<std::string> s_GameObjectMethods = {
        "method: void SetVisible(bool)",
        "method: bool IsVisible()const",
        "method: const CFloat2& GetPosition()const",
        "method: CFloat2 GetWorldPosition()const",
        "method: void SetPosition(const CFloat2&in _vLocalPosition)",
        "method: void SetWorldPosition(const CFloat2&in _vWorldPosition)"};

    TEST_F(ScriptGameApiTest, TheActorAndGameSetsRegisterInTheirOrderOnAnyReceiver)
    {
        // The type's own entry has an empty declaration. The actor set then registers in this
        // order: the game object methods, an implicit cast to CGameObject, the actor methods, and
        // an implicit cast to CGameActor.
        std::vector<std::string> expected = {"reference: "};
        expected.insert(expected.end(), s_GameObjectMethods.begin(), s_GameObjectMethods.end());
        expected.push_back("implicit cast: CGameObject@ opImplCast()");
        for (const char* szMethod :
             {"float SetAnimation(const CString&in _strAnimationName)", "void StopAnimation()", "void Activate()",
              "void Deactivate()", "bool IsActive() const", "void PlaySfx(const CString&in _strSfxName)",
              "void StopSfx(const CString&in _strSfxName)", "void SetAnimationCursor(float _fTime)",
              "float GetAnimationLength() const", "void SetAnimationSpeedRatio(float _fRatio)", "void Mirror()",
              "bool IsMirrorred() const", "void Scale(float _fScale)", "float GetScale() const"})
            expected.push_back(std::string("method: ") + szMethod);
        expected.push_back("implicit cast: CGameActor@ opImplCast()");
        EXPECT_EQ(FarmEntries("CTestRobot"), expected);
        // The explicit casts are registered on the bases.
        EXPECT_EQ(FarmEntries("CGameObject"), std::vector<std::string>{"cast: CTestRobot@ opCast()"});
        EXPECT_EQ(FarmEntries("CGameActor"), std::vector<std::string>{"cast: CTestRobot@ opCast()"});

        // The application set first, its handler types among its methods;
        // then the game's own.
        std::vector<std::string> game;
        // Every handler entry is taken, wherever it falls, along with every CGame entry except its
        // type entry, all in record order.
        for (std::size_t i = m_uFarmStart; i < m_Record.size(); ++i)
            if ((m_Record[i].m_strType == "CGame" && m_Record[i].m_strKind != "reference") ||
                m_Record[i].m_strKind == "handler")
                game.push_back(m_Record[i].m_strType + " " + m_Record[i].m_strDeclaration);
        ASSERT_EQ(game.size(), 35u);
        EXPECT_EQ(game[0], "CGame CLocalizer@ GetLocalizer() const");
        EXPECT_EQ(game[1], "CApplicationMouseButtonEventHandler bool ApplicationMouseButtonEvent(const CMouseInfo@, "
                           "MouseButton, bool)");
        EXPECT_EQ(game[2], "CApplicationKeyEventHandler bool ApplicationKeyEvent(const CKeyboardInfo@, ScanCode, bool)");
        EXPECT_EQ(game[13], "CGame void UnregisterFromEventKeyDown(CApplicationKeyEventHandler@+ _keyEventHandler)");
        EXPECT_EQ(game[14], "CLoadEndedEventHandler void LoadEndedEvent()");
        EXPECT_EQ(game[15], "CGameStateChangedEventHandler void GameStateChangedEvent (GameState _oldGameState, "
                            "GameState _newGameState)");
        EXPECT_EQ(game[18], "CGame void LoadSoundMix(const CFileName&in _soundMisFileName)");
        EXPECT_EQ(game[34], "CGame void UnregisterFromEventStateChanged(CGameStateChangedEventHandler@+ "
                            "_stateChangedEventHandler)");

        // Every declaration was accepted, and a script sees them all.
        ASSERT_TRUE(Run("void main() { g_game.AutoUpdate(); }"));
        AngelScript::asITypeInfo* pGame = Engine()->GetTypeInfoByName("CGame");
        ASSERT_NE(pGame, nullptr);
        EXPECT_EQ(pGame->GetMethodCount(), 12u + 19u);
        AngelScript::asITypeInfo* pRobot = Engine()->GetTypeInfoByName("CTestRobot");
        ASSERT_NE(pRobot, nullptr);
        // 6 is the size of s_GameObjectMethods and 14 the length of the actor method list above.
        EXPECT_EQ(pRobot->GetMethodCount(), 6u + 14u + 2u) << "the methods and the two opImplCast";
        ExpectSilentLog();
    }

    TEST_F(ScriptGameApiTest, CastsBetweenGameObjectsAndActorsFollowTheNativeClass)
    {
        // A scale of 2 is set natively first, so reading it back shows the script calls reach the
        // real actor.
        m_pHero->Scale(2.0f);
        ASSERT_TRUE(Run("CGameObject@ g_found; CGameObject@ g_back; CGameActor@ g_actor; float g_scale = 0;\n"
                        "bool g_textIsNull, g_nullIsNull, g_heroIsNoRobot, g_robotFound, g_robotAsObject;\n"
                        "void main() {\n"
                        "  @g_found = g_world.GetGameObject(\"Hero\");\n"
                        "  @g_actor = cast<CGameActor>(g_found);\n"
                        "  g_scale = g_actor.GetScale();\n"
                        "  @g_back = g_actor;\n"
                        "  g_textIsNull = cast<CGameActor>(g_world.GetGameObject(\"Label\")) is null;\n"
                        "  CGameObject@ none = g_world.GetGameObject(\"Silo\");\n"
                        "  g_nullIsNull = none is null && cast<CGameActor>(none) is null;\n"
                        "  g_heroIsNoRobot = cast<CTestRobot>(g_actor) is null;\n"
                        "  CTestRobot@ robot = cast<CTestRobot>(cast<CGameActor>(g_world.GetGameObject(\"Robo\")));\n"
                        "  g_robotFound = robot !is null;\n"
                        "  CGameObject@ robotObject = robot;\n"
                        "  g_robotAsObject = robotObject is g_world.GetGameObject(\"Robo\");\n"
                        "  CGameText@ text = cast<CGameText>(g_world.GetGameObject(\"Label\"));\n"
                        "  text.SetText(\"Hello\");\n"
                        "}\n"));
        Game::CGameObject* pHeroObject = m_pHero;
        EXPECT_EQ(Global<Game::CGameObject*>("g_found"), pHeroObject);
        // The actor's CGameObject part has a different address from the actor itself, so the
        // equalities above and below show that the casts adjust the pointer, not merely
        // reinterpret it.
        EXPECT_NE(static_cast<void*>(pHeroObject), static_cast<void*>(m_pHero)) << "the part does not start the actor";
        EXPECT_EQ(Global<Game::CGameActor*>("g_actor"), m_pHero);
        EXPECT_FLOAT_EQ(Global<float>("g_scale"), m_pHero->GetScale());
        EXPECT_EQ(Global<Game::CGameObject*>("g_back"), pHeroObject);
        // "Label" is a text, not an actor, so the cast gives null. A name not in the world,
        // "Silo", gives a null handle, and casting null gives null again.
        EXPECT_TRUE(Global<bool>("g_textIsNull"));
        EXPECT_TRUE(Global<bool>("g_nullIsNull"));
        EXPECT_TRUE(Global<bool>("g_heroIsNoRobot"));
        EXPECT_TRUE(Global<bool>("g_robotFound"));
        // The robot is found through two casts, and its handle converted back to a game object is
        // the same object the world returns.
        EXPECT_TRUE(Global<bool>("g_robotAsObject"));
        EXPECT_EQ(m_pText->GetText(), "Hello");
        ExpectSilentLog();
    }

    TEST_F(ScriptGameApiTest, AnActorsGameObjectMethodsReachItsGameObjectPart)
    {
        // Hero starts deactivated, so the Activate call in the script changes something
        // observable.
        m_pHero->Deactivate();
        ASSERT_TRUE(Run("CFloat2 g_worldPosition; CFloat2 g_local; bool g_afterActivate, g_afterDeactivate, g_mirrored;\n"
                        "void main() {\n"
                        "  CGameActor@ hero = cast<CGameActor>(g_world.GetGameObject(\"Hero\"));\n"
                        "  g_worldPosition = hero.GetWorldPosition();\n"
                        "  g_local = hero.GetPosition();\n"
                        "  hero.SetVisible(false);\n"
                        "  hero.Activate(); g_afterActivate = hero.IsActive();\n"
                        "  hero.Deactivate(); g_afterDeactivate = hero.IsActive();\n"
                        "  hero.Mirror(); g_mirrored = hero.IsMirrorred();\n"
                        "  CFloat2 target; target.x = 130; target.y = 60; hero.SetWorldPosition(target);\n"
                        "}\n"));
        // The world position is Barn's (100, 50) plus Hero's local (10, 0).
        EXPECT_EQ(Global<Maths::C2DVector<float>>("g_worldPosition"), Maths::C2DVector<float>(110.0f, 50.0f));
        EXPECT_EQ(Global<Maths::C2DVector<float>>("g_local"), Maths::C2DVector<float>(10.0f, 0.0f));
        EXPECT_FALSE(m_pHero->IsVisible());
        EXPECT_TRUE(Global<bool>("g_afterActivate"));
        EXPECT_FALSE(Global<bool>("g_afterDeactivate"));
        EXPECT_TRUE(Global<bool>("g_mirrored"));
        EXPECT_TRUE(m_pHero->IsMirrorred());
        // A world target of (130, 60) under Barn at (100, 50) becomes the local position (130 -
        // 100, 60 - 50) = (30, 10).
        EXPECT_EQ(m_pHero->GetPosition(), Maths::C2DVector<float>(30.0f, 10.0f));
        ExpectSilentLog();
    }

    TEST_F(ScriptGameApiTest, TheGameSetAndAchievementHandlersReachTheirNativeObjects)
    {
        Game::CAchievementManager manager;
        Game::CAchievement* pFirst = manager.CreateAchievement("First", "", "", Base::CFileName());
        // The global points at the local pointer pFirst, which lives only as long as this test.
        Engine()->RegisterGlobalProperty("CAchievement@ g_first", &pFirst);
        ASSERT_TRUE(Run("int g_oldState = -1, g_newState = -1, g_unlocks = 0; bool g_autoUpdate = true;\n"
                        "CAchievement@ g_sender; CString g_name;\n"
                        "class CListener : IEventHandler {\n"
                        "  void OnState(GameState _old, GameState _new) { g_oldState = _old; g_newState = _new; }\n"
                        "  void OnUnlock(CAchievement@ _p) { ++g_unlocks; @g_sender = _p; g_name = _p.GetName(); }\n"
                        "}\n"
                        "CListener g_listener; CGameStateChangedEventHandler g_state; CAchievementEventHandler g_unlock;\n"
                        "void main() {\n"
                        "  g_autoUpdate = g_game.IsAutoUpdateEnabled();\n"
                        "  g_game.AutoUpdate();\n"
                        "  g_state.SetCallback(g_listener, GameStateChangedEvent(g_listener.OnState));\n"
                        "  g_game.RegisterToEventStateChanged(g_state);\n"
                        "  g_unlock.SetCallback(g_listener, AchievementEvent(g_listener.OnUnlock));\n"
                        "  g_first.RegisterToEventUnlocked(g_unlock);\n"
                        "}\n"));
        // The script read the setting before calling AutoUpdate.
        EXPECT_FALSE(Global<bool>("g_autoUpdate"));

        Base::CState before(2);
        Base::CState after(7);
        // The states built with 2 and 7 reach the script as the old and the new GameState.
        m_Game.OnStateChanged(&before, &after);
        EXPECT_EQ(Global<int>("g_oldState"), 2);
        EXPECT_EQ(Global<int>("g_newState"), 7);

        // Unlocking twice raises the unlock event only once, so the second unlock of an already
        // unlocked achievement reaches no handler.
        pFirst->Unlock();
        pFirst->Unlock();
        EXPECT_EQ(Global<int>("g_unlocks"), 1);
        EXPECT_EQ(Global<Game::CAchievement*>("g_sender"), pFirst);
        EXPECT_EQ(Global<Base::CString>("g_name"), "First");
        ExpectSilentLog();
    }

    // The scripts' lists of achievements, through the manager's script type.
    TEST_F(ScriptGameApiTest, ScriptsBuildAndQueryTheAchievementList)
    {
        Game::CAchievementManager manager;
        Game::CAchievementManager* pManager = &manager;
        // As with g_first above, the global points at a local pointer, valid only during this
        // test.
        Engine()->RegisterGlobalProperty("CAchievementManager@ g_achievements", &pManager);
        ASSERT_TRUE(Run("bool g_aLocked, g_cascaded, g_pastEnd, g_byId; uint g_count;\n"
                        "void main() {\n"
                        "  CFileName preview; preview.Set(\"Data/Missing.ahsmaterial\");\n"
                        "  CAchievement@ a = g_achievements.CreateAchievement(\"A\", \"ANameId\", \"ADescId\", preview);\n"
                        "  CAchievement@ b = g_achievements.CreateAchievement(\"B\", \"\", \"\", CFileName());\n"
                        "  a.AddAchievementNeeded(b);\n"
                        "  a.AddAchievementNeeded(null);\n"
                        "  g_aLocked = a.IsLocked();\n"
                        "  g_achievements.GetAchievementByName(\"B\").Unlock();\n"
                        "  g_cascaded = !a.IsLocked();\n"
                        "  g_count = g_achievements.GetAchievementCount();\n"
                        "  g_pastEnd = g_achievements.GetAchievementByIndex(2) is null;\n"
                        "  g_byId = g_achievements.GetAchievementByID(a.GetID()) is a;\n"
                        "  g_achievements.DestroyAchievement(b);\n"
                        "}\n"));
        // A stays locked while B, which it needs, is locked.
        EXPECT_TRUE(Global<bool>("g_aLocked"));
        // Unlocking B through a lookup by name leaves A unlocked.
        EXPECT_TRUE(Global<bool>("g_cascaded"));
        // Adding null as a needed achievement created no third achievement.
        EXPECT_EQ(Global<std::uint32_t>("g_count"), 2u);
        // With two achievements, index 2 is past the end and gives null.
        EXPECT_TRUE(Global<bool>("g_pastEnd"));
        EXPECT_TRUE(Global<bool>("g_byId"));
        ASSERT_EQ(manager.GetAchievementCount(), 1u);
        // Once B is destroyed only A remains, and A's list of needed achievements holds nothing:
        // neither B nor anything from the null.
        EXPECT_TRUE(manager.GetAchievementByIndex(0)->GetAchievementsNeeded().empty());
    }
}
