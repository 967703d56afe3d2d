/*
 * Drives a tutorial from its loaded data. The constructor waits for the data, OnDataLoaded picks
 * the world, Prepare compiles the script and runs the init function, Launch enters the first
 * scene, and each Update runs the scene's update function and advances once the scene's length has
 * passed. Every later scene change goes through SetScene, which runs the old scene's exit function
 * and the new scene's enter function, or, past the last scene, runs the release function and
 * raises the ended event. A world the tutorial loads itself is its child and pre-render entry and
 * is deleted with it; the game's world is only borrowed.
 */
#include "game/Tutorial.h"

#include "base/Assert.h"
#include "engine/resources/Program.h"
#include "engine/resources/ScriptCompiler.h"
#include "game/Game.h"
#include "game/GameActor.h"
#include "game/GameObject.h"
#include "game/GameText.h"
#include "game/World.h"

namespace Game
{
    namespace
    {
        // A scene with this length never times out; it can still be left by a click or by the
        // script.
        constexpr float s_fNoLength = -1.0f;

        // Null when there is no application or when it is not a CGame.
        CGame* Game() { return dynamic_cast<CGame*>(Engine::CApplication::GetInstance()); }
    }

    CTutorial::CTutorial(const Engine::CTypedResourceHandle<CTutorialData>& _hData)
        : m_MouseSubscriber(this, &CTutorial::OnMouseButtonUp), m_DataSubscriber(this, &CTutorial::OnDataLoaded),
          m_hData(_hData)
    {
        if (!m_hData.IsValidHandle())
            return;
        // Data that is already loaded is handled now; otherwise the ready event calls OnDataLoaded
        // later.
        if (m_hData->IsReady())
            OnDataLoaded();
        else
            m_hData->SubscribeReady(&m_DataSubscriber);
    }

    CTutorial::~CTutorial()
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        // Unsubscribed only when OnDataLoaded subscribed it.
        if (m_bMouseSubscribed && pApplication)
            pApplication->UnregisterFromEventMouseButtonUp(&m_MouseSubscriber);
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_DataSubscriber);
        if (m_pProgram)
        {
            CGame* pGame = Game();
            if (pGame && pGame->GetScriptCompiler())
                pGame->GetScriptCompiler()->ReleaseProgram(m_pProgram);
            m_pProgram = nullptr;
        }
        // Only a world this tutorial loaded is deleted; the game's world is left to the game.
        if (!m_bInGameWorld && m_pWorld)
        {
            if (pApplication)
                pApplication->RemoveFromPreRenderList(m_pWorld);
            if (m_pWorld->GetParent() == this)
                RemoveChild(m_pWorld);
            delete m_pWorld;
        }
        m_pWorld = nullptr;
        m_EventEnded.Clear();
        m_hData.Release();
    }

    void CTutorial::OnDataLoaded()
    {
        // The ready event is needed only once.
        m_hData->UnsubscribeReady(&m_DataSubscriber);
        if (m_hData->m_hWorld.IsValidHandle())
        {
            m_pWorld = new CWorld(m_hData->m_hWorld->GetName());
            m_pWorld->Load(m_hData->m_hWorld);
            m_bInGameWorld = false;
        }
        else
        {
            m_bInGameWorld = true;
            CGame* pGame = Game();
            m_pWorld = pGame ? pGame->GetGameWorld() : nullptr;
        }
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
        {
            // Clicks arrive from now on, even before Launch; OnMouseButtonUp ignores them while
            // the tutorial is inactive.
            pApplication->RegisterToEventMouseButtonUp(&m_MouseSubscriber);
            m_bMouseSubscribed = true;
        }
    }

    void CTutorial::Prepare()
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        if (!m_bInGameWorld && m_pWorld && pApplication)
            pApplication->AddToPreRenderList(m_pWorld);
        CGame* pGame = Game();
        // Compiles only once, so a second Prepare keeps the first program.
        if (!m_pProgram && pGame && pGame->GetScriptCompiler() && m_hData->m_hScript.IsValidHandle())
            m_pProgram = pGame->GetScriptCompiler()->Compile(m_hData->m_hScript->GetName(), m_hData->m_hScript);
        if (!m_hData->m_strInitFunction.IsEmpty())
            Run(m_hData->m_strInitFunction);
    }

    void CTutorial::Launch()
    {
        Activate();
        m_fTimeInScene = 0.0f;
        // The first scene is entered directly, so no exit function runs for whatever index was
        // held before.
        m_uScene = 0;
        if (!m_bInGameWorld && m_pWorld)
        {
            m_pWorld->Activate();
            if (m_pWorld->GetParent() != this)
                AddChild(m_pWorld);
        }
        // With no scenes, SetScene(0) finds no current scene and ends the tutorial at once.
        if (SceneCount() == 0)
        {
            SetScene(0);
            return;
        }
        const CTutorialData::SScene& scene = m_hData->m_Scenes.front();
        if (!scene.m_strEnterFunction.IsEmpty())
            Run(scene.m_strEnterFunction);
        if (!scene.m_strUpdateFunction.IsEmpty() && m_pProgram)
            m_pProgram->SetEntryPoint(scene.m_strUpdateFunction);
    }

    void CTutorial::GoToNextScene()
    {
        // Allows one step past the last scene, which ends the tutorial: at scene 2 of 3, index 3
        // ends it; once ended, the condition fails and nothing happens.
        if (static_cast<std::size_t>(m_uScene) + 1 <= SceneCount())
            SetScene(m_uScene + 1);
    }

    void CTutorial::GoToPreviousScene()
    {
        if (m_uScene >= 1)
            SetScene(m_uScene - 1);
    }

    void CTutorial::GoToScene(const Base::CString& _strSceneName)
    {
        const std::uint32_t uCount = SceneCount();
        std::uint32_t i = 0;
        // Linear search, so the first scene with the name wins.
        while (i < uCount && m_hData->m_Scenes[i].m_strName != _strSceneName)
            ++i;
        if (!Base::Verify(i < uCount, "i < count",
                          "Scene named '" + _strSceneName + "' not found in current tutorial RTC"))
            return;
        SetScene(i);
    }

    // An index equal to the count is past the last scene, so the current exit function runs and
    // then the ending path.
    void CTutorial::Skip() { SetScene(SceneCount()); }

    void CTutorial::SetScene(std::uint32_t _uIndex)
    {
        // Null once the tutorial has ended, so no exit function runs then.
        if (const CTutorialData::SScene* pScene = CurrentScene())
            if (!pScene->m_strExitFunction.IsEmpty())
                Run(pScene->m_strExitFunction);
        m_uScene = _uIndex;
        if (const CTutorialData::SScene* pScene = CurrentScene())
        {
            if (!pScene->m_strEnterFunction.IsEmpty())
                Run(pScene->m_strEnterFunction);
            if (!pScene->m_strUpdateFunction.IsEmpty() && m_pProgram)
                m_pProgram->SetEntryPoint(pScene->m_strUpdateFunction);
        }
        else
        {
            // Any later SetScene past the end comes here again, rerunning the release function and
            // raising ended again.
            if (m_hData.IsValidHandle() && !m_hData->m_strReleaseFunction.IsEmpty())
                Run(m_hData->m_strReleaseFunction);
            if (!m_bInGameWorld && m_pWorld && m_pWorld->GetParent() == this)
                RemoveChild(m_pWorld);
            m_EventEnded.Raise(this);
        }
        // Every change restarts the scene clock, even a move to the same index.
        m_fTimeInScene = 0.0f;
    }

    float CTutorial::GetSceneLength() const
    {
        const CTutorialData::SScene* pScene = CurrentScene();
        // Gives 0 when there is no current scene, after the failed check is reported.
        return Base::Verify(pScene != nullptr, "m_uScene < count", "No current scene") ? pScene->m_fLength : 0.0f;
    }

    bool CTutorial::IsEnded() const { return m_uScene >= SceneCount(); }

    CGameObject* CTutorial::GetGameObject(const Base::CString& _strName) const
    {
        return m_pWorld ? m_pWorld->GetGameObject(_strName) : nullptr;
    }

    template <class T>
    T* CTutorial::GetGameObjectOf(const Base::CString& _strName) const
    {
        CGameObject* pObject = GetGameObject(_strName);
        if (!pObject)
            return nullptr;
        T* pTyped = Base::DynamicCast<T>(pObject);
        Base::Verify(pTyped != nullptr, "pObject", "Bad cast, object type is not this one");
        return pTyped;
    }

    CGameActor* CTutorial::GetGameActor(const Base::CString& _strName) const
    {
        return GetGameObjectOf<CGameActor>(_strName);
    }

    CGameText* CTutorial::GetGameText(const Base::CString& _strName) const
    {
        return GetGameObjectOf<CGameText>(_strName);
    }

    bool CTutorial::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        // An ended tutorial has no scene to read.
        const CTutorialData::SScene* pScene = CurrentScene();
        if (!pScene)
            return true;
        if (!pScene->m_strUpdateFunction.IsEmpty() && m_pProgram)
        {
            // Runs the current entry point, which SetScene or Launch left at this scene's update
            // function.
            m_pProgram->Execute(nullptr, false, false);
            // The script may have changed or ended the scene, so the scene is read again.
            pScene = CurrentScene();
            if (!pScene)
                return true;
        }
        // Compared strictly and before this step is added: with a length of 2 and steps of 1, the
        // checks see 0, 1 and 2, and the fourth update, seeing 3, moves on.
        if (pScene->m_fLength != s_fNoLength && pScene->m_fLength < m_fTimeInScene)
            GoToNextScene();
        m_fTimeInScene += _fDt;
        return true;
    }

    bool CTutorial::OnMouseButtonUp(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton,
                                    bool _bHandledByGui)
    {
        (void)_pMouse;
        // False means the click was not used; clicks the GUI handled, other buttons and clicks
        // while inactive are always ignored.
        if (_bHandledByGui || !IsActive() || _eButton != Engine::MouseButton::LeftButton)
            return false;
        const CTutorialData::SScene* pScene = CurrentScene();
        if (!pScene || pScene->m_eSkipType != SkipType::ByClick)
            return false;
        // True tells the caller the click was used.
        GoToNextScene();
        return true;
    }

    void CTutorial::Run(const Base::CString& _strFunction)
    {
        if (!m_pProgram)
            return;
        // The entry point stays at this function after the call, which is why SetScene and Launch
        // set the update function again afterwards.
        m_pProgram->SetEntryPoint(_strFunction);
        m_pProgram->Execute(nullptr, false, false);
    }

    const CTutorialData::SScene* CTutorial::CurrentScene() const
    {
        // Null when the data handle is invalid or once the index has passed the last scene.
        return m_uScene < SceneCount() ? &m_hData->m_Scenes[m_uScene] : nullptr;
    }

    std::uint32_t CTutorial::SceneCount() const
    {
        return m_hData.IsValidHandle() ? static_cast<std::uint32_t>(m_hData->m_Scenes.size()) : 0u;
    }
}
