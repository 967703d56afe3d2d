#pragma once

#include "base/Actor.h"
#include "base/CRCString.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "gui/core/FocusManager.h"
#include "gui/core/Style.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CKeyboard;
    class CMouse;
    class CRenderTarget;
}

namespace GUI
{
    class CForm;

    // A named layer of forms (main menu, heads-up display, pop-ups...): the
    // first form added lies at the bottom, the last on top. The module draws
    // its forms through its own camera into its render target, updates
    // them, offers them input from the top down and keeps full-screen forms
    // sized to the target. Listed forms are not owned; destroyed ones are
    // deleted at the next update.
    class CGuiModule : public Base::CActor, public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CGuiModule, Base::CActor, Engine::IRenderable)
    public:
        using Size = Maths::C2DSize<std::uint32_t>;

        // Visible, taking no input, without render target.
        CGuiModule(const Base::CCRCString& _name, CFocusManager* _pFocusManager);
        ~CGuiModule() override;

        // Updates every form, then deletes the destroyed ones.
        bool Update(float _fDt) override;

        // Each is true when a form handled the input. Nothing reaches the
        // forms unless the module is visible and takes input.
        virtual bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey);
        virtual bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey);
        virtual bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey);
        virtual bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter);
        virtual bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton);
        virtual bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton);
        // Every visible form gets the movement, whoever handled it.
        virtual bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement);
        virtual bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta);

        // Draws the forms, bottom to top, on the module's own target and camera.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        void Show();
        void Hide();
        bool IsVisible() const { return m_bVisible; }
        void ActivateInputHandle() { m_bInputEnabled = true; }
        void DeactivateInputHandle() { m_bInputEnabled = false; }
        bool DoesHandleInputs() const { return m_bInputEnabled; }

        // The first form, in order of addition, of that name.
        CForm* GetForm(const Base::CString& _strName) const;
        // Puts the form on top; a form of unset size takes the screen's
        // (GetScreenDesignSize).
        void AddForm(CForm* _pForm);
        // Takes the form out without deleting it; the focus goes back to the
        // form active before it when it held it.
        void RemoveForm(CForm* _pForm);
        // Removes the form and deletes it at the next update, so a form may
        // destroy itself from its own input handler.
        void DestroyForm(CForm* _pForm);
        // Drops a queued form that is being deleted elsewhere.
        void ForgetQueuedForm(CForm* _pForm);
        // Removes every form, deleting them when asked.
        void Clear(bool _bDestroyForms);
        const std::vector<CForm*>& GetForms() const { return m_Forms; }

        const Base::CCRCString& GetName() const { return m_Name; }
        Engine::CCamera2D& GetCamera() { return m_Camera; }
        Engine::CRenderTarget* GetRenderTarget() const { return m_pRenderTarget; }
        // The render target's size in pixels.
        Size GetRenderTargetSize() const;
        // The screen in the module's design space, where its forms are
        // placed and sized: what the camera views on the render target
        // (1024x768 for the default camera, whatever the target's pixels).
        // (0, 0) without a render target.
        Maths::C2DSize<float> GetScreenDesignSize() const;
        void SetRenderTarget(Engine::CRenderTarget* _pTarget);
        void SetStyle(const Engine::CTypedResourceHandle<CStyle>& _hStyle);
        const Engine::CTypedResourceHandle<CStyle>& GetStyle() const { return m_hStyle; }
        void RenderForms(Engine::CRenderTarget*& _pTarget);
        // The target's pixel size changed: forms that filled the screen
        // before, in the design space, fill it again (those of the default
        // camera, whose design space keeps its size, stay as they are).
        void OnScreenResized(const Size& _previousSize, const Size& _newSize);

    private:
        template <class TCall>
        bool OfferTopDown(TCall _call);
        void Unlist(CForm* _pForm);
        void DeleteQueuedForms();

        Engine::CCamera2D m_Camera;
        Base::CEventMemberSubscriber<CFocusManager, void(CForm*)> m_FocusSubscriber;
        Base::CEventMemberSubscriber<CGuiModule, void(const Size&, const Size&)> m_ScreenResizedSubscriber;
        CFocusManager* m_pFocusManager;
        std::vector<CForm*> m_Forms;
        std::vector<CForm*> m_FormsToDelete;
        Base::CCRCString m_Name;
        Engine::CTypedResourceHandle<CStyle> m_hStyle;
        Engine::CRenderTarget* m_pRenderTarget = nullptr;
        bool m_bInputEnabled = false;
        bool m_bVisible = true;
    };
}
