#pragma once

#include "base/TypeInfo.h"
#include "gui/core/GuiModule.h"

namespace Engine
{
    class CViewport;
}

namespace GUI
{
    class CCursor;

    // The GUI manager's own module: a full-window viewport in pixel space,
    // always taking input, drawn above every other module, carrying the fade
    // cover and the mouse cursor.
    class CSystemModule : public CGuiModule
    {
        BASE_DECLARE_TYPE(CSystemModule, CGuiModule)
    public:
        // Creates the module's viewport through the application's renderer.
        CSystemModule(const Base::CCRCString& _name, CFocusManager* _pFocusManager);
        // Destroys the viewport.
        ~CSystemModule() override;

        // The forms first, then the cursor follows the pointer.
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        // The forms, then the cursor above them.
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // Not owned.
        void SetCursor(CCursor* _pCursor) { m_pCursor = _pCursor; }
        CCursor* GetCursor() const { return m_pCursor; }

    private:
        CCursor* m_pCursor = nullptr;
        Engine::CViewport* m_pViewport = nullptr;
    };
}
