#pragma once

#include "base/Color.h"
#include "base/EventSubscriber.h"

namespace GUI
{
    class CComponentFactory;
    class CGuiCommandInterpreter;

    // The root of the GUI as templates reach it: the component factory and
    // the command interpreter. The last manager constructed is the one
    // GetGuiManager gives while it lives.
    class CGuiManager
    {
    public:
        CGuiManager();
        // Shuts down first when Init succeeded and Shutdown was not called.
        ~CGuiManager();
        CGuiManager(const CGuiManager&) = delete;
        CGuiManager& operator=(const CGuiManager&) = delete;

        // Creates the component factory with its built-in types, then the
        // command interpreter with its keywords. False, with nothing left
        // created, when either start-up fails.
        bool Init();
        // Shuts the interpreter down and deletes it, then removes every
        // template and deletes the factory.
        void Shutdown();

        using FadeEventSubscriber = Base::CEventSubscriber<void()>;

        // Covers the screen with the colour over the time; the handlers are
        // called once, at the end of this fade-in and of the next fade-out.
        void FadeIn(const Base::CColor& _fadeColor, float _fTimeToFade, FadeEventSubscriber* _pFadeInEndedHandler,
                    FadeEventSubscriber* _pFadeOutEndedHandler);
        // Takes the cover away over the time.
        void FadeOut(float _fTimeToFade, FadeEventSubscriber* _pFadeOutEndedHandler);
        // True while a fade runs.
        bool IsFading() const;
        // Runs the fades on by the time step. Returns true.
        bool Update(float _fDt);

        CComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
        CGuiCommandInterpreter* GetCommandInterpreter() const { return m_pCommandInterpreter; }

    private:
        CComponentFactory* m_pComponentFactory = nullptr;
        CGuiCommandInterpreter* m_pCommandInterpreter = nullptr;
        CGuiManager* m_pPrevious = nullptr;
    };

    // The live GUI manager; null when there is none.
    CGuiManager* GetGuiManager();
}
