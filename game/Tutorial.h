#pragma once

#include "base/Actor.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceHandle.h"
#include "game/TutorialData.h"

#include <cstdint>

namespace Engine
{
    class CProgram;
}

namespace Game
{
    class CGameActor;
    class CGameObject;
    class CGameText;
    class CWorld;

    // Plays a scripted tutorial scene by scene: runs the data's script
    // functions as the tutorial starts, ends and as each scene is entered,
    // updated and left; a scene ends when its length has passed or, for
    // skippable scenes, on a left click; the ended event follows the last
    // scene. Its objects live in a world of its own or in the game's.
    class CTutorial : public Base::CActor
    {
        BASE_DECLARE_TYPE(CTutorial, Base::CActor)
    public:
        using EndedSignature = void(CTutorial*);
        using EndedSubscriber = Base::CEventSubscriber<EndedSignature>;

        explicit CTutorial(const Engine::CTypedResourceHandle<CTutorialData>& _hData);
        ~CTutorial() override;

        // The world is ready: its own world loaded, or the game's taken.
        void OnDataLoaded();
        // Compiles the script and runs the init function.
        void Prepare();
        // Activates the tutorial and enters the first scene.
        void Launch();
        void GoToNextScene();
        void GoToPreviousScene();
        // A name no scene has is reported and changes nothing.
        void GoToScene(const Base::CString& _strSceneName);
        // Ends the tutorial.
        void Skip();
        // Leaves the current scene and enters that one; past the last scene
        // the tutorial ends.
        void SetScene(std::uint32_t _uIndex);

        float GetTimeInScene() const { return m_fTimeInScene; }
        // Only while a scene is current.
        float GetSceneLength() const;
        std::uint32_t GetSceneIndex() const { return m_uScene; }
        bool IsEnded() const;

        CGameObject* GetGameObject(const Base::CString& _strName) const;
        // Null when no object has the name; an object of another class is
        // reported and gives null.
        CGameActor* GetGameActor(const Base::CString& _strName) const;
        CGameText* GetGameText(const Base::CString& _strName) const;

        void RegisterToEventEnded(EndedSubscriber* _pSubscriber) { m_EventEnded.Subscribe(_pSubscriber); }
        void UnregisterFromEventEnded(EndedSubscriber* _pSubscriber) { m_EventEnded.Unsubscribe(_pSubscriber); }

        bool Update(float _fDt) override;
        bool OnMouseButtonUp(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton, bool _bHandledByGui);

        CWorld* GetWorld() const { return m_pWorld; }
        bool IsInGameWorld() const { return m_bInGameWorld; }
        Engine::CProgram* GetProgram() const { return m_pProgram; }

    private:
        // The named object narrowed to T; another class is reported and gives null.
        template <class T>
        T* GetGameObjectOf(const Base::CString& _strName) const;

        void Run(const Base::CString& _strFunction);
        const CTutorialData::SScene* CurrentScene() const;
        std::uint32_t SceneCount() const;

        Base::CEventMemberSubscriber<CTutorial, Engine::CApplication::MouseButtonEventSignature> m_MouseSubscriber;
        Base::CEventMemberSubscriber<CTutorial, void()> m_DataSubscriber;
        Base::CEvent<EndedSignature> m_EventEnded;
        Engine::CTypedResourceHandle<CTutorialData> m_hData;
        CWorld* m_pWorld = nullptr;
        std::uint32_t m_uScene = 0;
        float m_fTimeInScene = 0.0f;
        Engine::CProgram* m_pProgram = nullptr;
        bool m_bInGameWorld = false;
        bool m_bMouseSubscribed = false;
    };
}
