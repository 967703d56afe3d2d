#pragma once

#include "base/Actor.h"
#include "base/Color.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/application/GuiManager.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/Style.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CRenderTarget;
    class CResourceManager;
}

namespace GUI
{
    class CComponentFactory;
    class CCursor;
    class CDefaultStyleManager;
    class CFadeForm;
    class CFocusManager;
    class CGuiCommandInterpreter;
    class CGuiModule;
    class CSystemModule;

    // Registers the loaders of the GUI's two file types, component creation
    // instructions ("ahskvcci") and style sheets ("ahskviss"), as every
    // manager's Init does; the data generator registers them through it.
    void AddGuiLoaders(Engine::CResourceManager& _manager);
    void RemoveGuiLoaders(Engine::CResourceManager& _manager);

    // The root of the GUI and the application's interface handler: it owns
    // the component factory, the command interpreter, the focus manager, the
    // cursor, the built-in resources, the system module and every module,
    // offers them input before the game, updates and draws them, applies
    // style sheets and fades the screen through its cover. The last manager
    // constructed is the one GetGuiManager gives while it lives.
    class CGuiManager : public Base::CActor, public Engine::IGuiManager
    {
        BASE_DECLARE_TYPE(CGuiManager, Base::CActor, Engine::IGuiManager)
    public:
        using FadeSubscriber = Base::CEventSubscriber<void()>;
        using StyleLoadedSubscriber = Base::CEventSubscriber<void()>;

        CGuiManager();
        // Shuts down first when Init succeeded and Shutdown was not called.
        ~CGuiManager() override;

        // Updates the modules in order of creation, the system module last.
        bool Update(float _fDt) override;
        // Starts the GUI; false, with nothing left created, when the
        // component factory or the command interpreter cannot start. The
        // screen starts covered in black.
        virtual bool Init();
        // Tears down everything Init made, in reverse order of need.
        virtual void Shutdown();

        void Render(Engine::CRenderTarget*& _pTarget) override;
        bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

        CSystemModule* GetSystemModule() const { return m_pSystemModule; }
        // The system module is not searched.
        CGuiModule* GetModule(const Base::CString& _strName) const;
        // A second module of a name already taken ends the program.
        CGuiModule* CreateModule(const Base::CString& _strName);
        void DestroyModule(CGuiModule* _pModule);
        const std::vector<CGuiModule*>& GetModules() const { return m_Modules; }

        // Applies the style sheet now when it is loaded, else once it is.
        void ChangeStyleFromFile(const Base::CFileName& _fileName);
        bool IsStyleAvailable() const;
        const Engine::CTypedResourceHandle<CStyle>& GetStyle() const { return m_hStyle; }
        void RegisterToEventStyleLoaded(StyleLoadedSubscriber* _p) { m_EventStyleLoaded.Subscribe(_p); }
        void UnregisterFromEventStyleLoaded(StyleLoadedSubscriber* _p) { m_EventStyleLoaded.Unsubscribe(_p); }

        // A material becomes the cursor's material, skin data its skin;
        // anything else is reported and changes nothing.
        void ChangeCursorFromFile(const Base::CFileName& _fileName);
        void SetCursorAnimationFromFile(const Base::CFileName& _fileName);
        CCursor* GetCursor() const { return m_pCursor; }

        // Told when a window or a module was shown, hidden or moved, or a
        // form or module came or went: what lies under the pointer may have
        // changed while the pointer stayed. The GUI then hears a move of no
        // movement at the pointer's last position, routed as a real one, at
        // its next update or before the next button or wheel event, whichever
        // comes first: a button that came under the pointer lights and takes
        // the next press (but a double-click's second, see
        // IsPressForThePreviousScreen), one that left it goes out.
        void NotePlacementChanged() { m_bPlacementChanged = true; }

        // The system's double-click time, in seconds.
        float GetDoubleClickTime() const;
        // Whether the left press being offered now is aimed at the screen
        // before the last change: a double-click's second press (or a
        // later one) whose first changed what lies under the pointer. It
        // comes at the same place as the last left press after which the
        // GUI told its buttons what lies under the still pointer, within
        // the double-click time of that press, and the pointer has not
        // moved since. "The same place" and "not moved" are within the
        // system's double-click radius, counted in the picture's pixels. A
        // button that came under the pointer with the change does not take
        // it. False outside the offer of a press.
        bool IsPressForThePreviousScreen() const { return m_bPressForPreviousScreen; }
        // Whether the pointer has stayed within the double-click radius of
        // the last left press since it was made.
        bool IsPointerWherePressed() const { return m_bPressedOnce && !m_bMovedSincePress; }

        // The screen cover: see CFadeForm.
        void FadeIn(const Base::CColor& _color, float _fTime, FadeSubscriber* _pInEnded, FadeSubscriber* _pOutEnded);
        void FadeOut(float _fTime, FadeSubscriber* _pOutEnded);
        bool IsFading() const;
        // The cover, created and put in the system module at the first fade.
        CFadeForm* GetFadeForm();

        CComponentFactory* GetComponentFactory() const { return m_pComponentFactory; }
        CGuiCommandInterpreter* GetCommandInterpreter() const { return m_pCommandInterpreter; }
        CDefaultStyleManager* GetDefaultStyleManager() const { return m_pDefaultStyleManager; }
        CFocusManager* GetFocusManager() const { return m_pFocusManager; }
        // Given to every module without a render target of its own.
        void SetDefaultRenderTarget(Engine::CRenderTarget* _pTarget) { m_pDefaultRenderTarget = _pTarget; }
        Engine::CRenderTarget* GetDefaultRenderTarget() const { return m_pDefaultRenderTarget; }
        // Called for every font a style sheet loads; nothing to do here.
        void OnFontLoaded(const Engine::CResourceHandle& _hFont) { (void)_hFont; }

    private:
        void OnStyleLoaded();
        void AddModule(CGuiModule* _pModule);
        template <class TCall>
        bool OfferKeyboard(TCall _call);
        template <class TCall>
        bool OfferMouse(const Engine::CMouse* _pMouse, TCall _call);
        bool OfferMove(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement);
        // Keeps the state of the mouse an event came with: where the pointer is.
        void RememberMouse(const Engine::CMouse* _pMouse);
        // The move of no movement, when a placement changed since the last
        // move and the pointer's place is known.
        void RecheckPointer();
        // A placement changed since the last press: when the pointer is
        // still where it pressed, that press's double-click may come.
        void NoteChangeUnderPointer();
        // Whether the two places lie within the system's double-click
        // radius of each other.
        static bool IsWithinDoubleClickRadius(const Maths::C2DVector<float>& _vFrom,
                                              const Maths::C2DVector<float>& _vTo);
        // Before a button or wheel event: its mouse kept, and what lies
        // under the pointer brought up to date.
        void BeforeMouseEvent(const Engine::CMouse* _pMouse);

        Base::CEventMemberSubscriber<CGuiManager, void()> m_StyleLoadedSubscriber;
        Base::CEvent<void()> m_EventStyleLoaded;
        std::vector<CGuiModule*> m_Modules;
        CSystemModule* m_pSystemModule = nullptr;
        CComponentFactory* m_pComponentFactory = nullptr;
        CGuiCommandInterpreter* m_pCommandInterpreter = nullptr;
        CDefaultStyleManager* m_pDefaultStyleManager = nullptr;
        CCursor* m_pCursor = nullptr;
        CFocusManager* m_pFocusManager = nullptr;
        Engine::CTypedResourceHandle<CStyle> m_hStyle;
        Engine::CRenderTarget* m_pDefaultRenderTarget = nullptr;
        // Lives in the system module, which deletes it at Shutdown.
        CFadeForm* m_pFadeForm = nullptr;
        // The style's ready event the subscriber is on, if any.
        CStyle* m_pPendingStyle = nullptr;
        bool m_bLoadersRegistered = false;
        // The mouse of the last event, once there was one.
        Engine::CMouse m_LastMouse;
        bool m_bMouseKnown = false;
        bool m_bPlacementChanged = false;
        // The last left press: its time on the application's clock and its
        // place; whether the player moved the pointer out of the
        // double-click radius since.
        std::uint64_t m_uLastPressTime = 0;
        Maths::C2DVector<float> m_vLastPressPlace{0.0f, 0.0f};
        bool m_bPressedOnce = false;
        bool m_bMovedSincePress = false;
        // The press after which the screen last changed under the still
        // pointer, while its double-click may still come.
        std::uint64_t m_uChangingPressTime = 0;
        Maths::C2DVector<float> m_vChangingPressPlace{0.0f, 0.0f};
        bool m_bScreenChangedAfterPress = false;
        bool m_bPressForPreviousScreen = false;
        CGuiManager* m_pPrevious = nullptr;
    };

    // The live GUI manager; null when there is none.
    CGuiManager* GetGuiManager();
    // NotePlacementChanged of the live GUI manager, when there is one.
    void NoteGuiPlacementChanged();
}
