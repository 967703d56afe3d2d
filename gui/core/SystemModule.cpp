/*
 * Sets up the GUI system module. On construction it is activated and takes input, and when a
 * renderer exists it gets its own viewport, sized to the application window, as its render target.
 * Mouse moves go to the forms first and then move the cursor. Rendering switches to that target,
 * draws the forms and then the cursor, and restores the caller's target.
 */
#include "gui/core/SystemModule.h"

#include "engine/application/Application.h"
#include "engine/platform/Mouse.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "gui/core/Cursor.h"

namespace GUI
{
    namespace
    {
        Engine::CRenderer* ApplicationRenderer()
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            // Returns null when no application exists, so callers skip viewport work.
            return pApplication ? pApplication->GetRenderer() : nullptr;
        }
    }

    CSystemModule::CSystemModule(const Base::CCRCString& _name, CFocusManager* _pFocusManager)
        : CGuiModule(_name, _pFocusManager)
    {
        Activate();
        ActivateInputHandle();
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        Engine::CRenderer* pRenderer = ApplicationRenderer();
        if (pRenderer)
        {
            // Negative sizes are clamped to 0 before the unsigned cast, so -5 gives 0 instead of
            // wrapping to a huge width. pApplication is non-null here because the renderer was
            // found through it.
            const std::uint32_t uWidth = static_cast<std::uint32_t>(std::max(pApplication->GetWidth(), 0));
            const std::uint32_t uHeight = static_cast<std::uint32_t>(std::max(pApplication->GetHeight(), 0));
            m_pViewport = pRenderer->CreateViewport(Maths::CRect<std::uint32_t>(0, 0, uWidth, uHeight));
            m_pViewport->SetClearDisabled(true);
            m_pViewport->SetName("GUI System Viewport");
            m_pViewport->SetSizeMode(1);
            m_pViewport->OnWindowResized(pRenderer->GetScreenSize());
            SetRenderTarget(m_pViewport);
        }
        GetCamera().SetSizeMode(2);
    }

    CSystemModule::~CSystemModule()
    {
        // The target is dropped before the viewport is destroyed, so the module never points at a
        // freed viewport.
        SetRenderTarget(nullptr);
        if (m_pViewport)
            if (Engine::CRenderer* pRenderer = ApplicationRenderer())
                pRenderer->DestroyViewport(m_pViewport);
        m_pViewport = nullptr;
    }

    bool CSystemModule::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        const bool bHandled = CGuiModule::OnMouseMoved(_pMouse, _vMovement);
        if (m_pCursor && _pMouse)
            m_pCursor->SetPosition(_pMouse->GetPosition());
        return bHandled;
    }

    void CSystemModule::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!IsVisible())
            return;
        Engine::CRenderTarget* pPrevious = _pTarget;
        _pTarget = GetRenderTarget();
        if (_pTarget)
        {
            GetCamera().Apply(_pTarget);
            RenderForms(_pTarget);
            if (m_pCursor)
                m_pCursor->Render(_pTarget);
        }
        // The caller's target is restored, so the swap is invisible outside this call.
        _pTarget = pPrevious;
    }
}
