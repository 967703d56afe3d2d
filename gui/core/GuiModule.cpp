/*
 * Holds one GUI layer: an ordered list of forms that it updates, draws bottom to top through its
 * own camera and render target, and offers input top to bottom until one takes it. DestroyForm
 * unlists a form at once but deletes it only at the end of the next Update, in Clear or in the
 * destructor, so a form may destroy itself from its own handler. Each form's active-change event
 * goes to the focus manager, and each change of visibility or of the list tells the live GUI
 * manager that what lies under the pointer may have changed.
 */
#include "gui/core/GuiModule.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Viewport.h"
#include "gui/core/GuiManager.h"
#include "gui/widgets/Form.h"

#include <algorithm>

namespace GUI
{
    CGuiModule::CGuiModule(const Base::CCRCString& _name, CFocusManager* _pFocusManager)
        : m_FocusSubscriber(_pFocusManager, &CFocusManager::OnFormActiveChanged),
          m_ScreenResizedSubscriber(this, &CGuiModule::OnScreenResized), m_pFocusManager(_pFocusManager),
          m_Name(_name)
    {
        m_Camera.SetOriginMode(1);
        m_Camera.SetSizeMode(0);
        Activate();
    }

    CGuiModule::~CGuiModule()
    {
        // Dropping the target first unsubscribes from a viewport's resize event, so it cannot call
        // into a module being destroyed.
        SetRenderTarget(nullptr);
        Deactivate();
        // Forms still listed belong to whoever added them; only the ones
        // already destroyed are ours to delete.
        for (CForm* pForm : m_Forms)
        {
            pForm->UnregisterFromEventActiveChanged(&m_FocusSubscriber);
            pForm->SetModule(nullptr);
            if (m_pFocusManager)
                m_pFocusManager->RemoveForm(pForm);
        }
        DeleteQueuedForms();
    }

    bool CGuiModule::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        // Indexed: a form may add or destroy forms from its update.
        for (std::size_t i = 0; i < m_Forms.size(); ++i)
            m_Forms[i]->Update(_fDt);
        // Deletion waits until every form has updated, so no form is deleted during its own
        // update.
        DeleteQueuedForms();
        return true;
    }

    template <class TCall>
    bool CGuiModule::OfferTopDown(TCall _call)
    {
        // A hidden module, or one with input off, takes nothing and returns false.
        if (!m_bInputEnabled || !m_bVisible)
            return false;
        // From the back: the last form added lies on top and is offered first.
        for (std::size_t i = m_Forms.size(); i-- > 0;)
        {
            // A handler that removed forms can leave i past the shrunken list; such indices are
            // skipped rather than read.
            if (i >= m_Forms.size())
                continue;
            CForm* pForm = m_Forms[i];
            if (pForm->IsVisible() && _call(pForm))
                return true;
        }
        return false;
    }

    bool CGuiModule::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnKeyPressed(_pKeyboard, _eKey); });
    }

    bool CGuiModule::OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnKeyReleased(_pKeyboard, _eKey); });
    }

    bool CGuiModule::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnKeyHeld(_pKeyboard, _eKey); });
    }

    bool CGuiModule::OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnCharacter(_pKeyboard, _uCharacter); });
    }

    bool CGuiModule::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnMouseButtonPressed(_pMouse, _eButton); });
    }

    bool CGuiModule::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnMouseButtonReleased(_pMouse, _eButton); });
    }

    bool CGuiModule::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        bool bHandled = false;
        // Every visible form hears the move, even after one has taken it, so each can update what
        // lies under the pointer; the result is whether any took it.
        OfferTopDown([&](CForm* _pForm) {
            // The call comes before || so it is never skipped once bHandled is true.
            bHandled = _pForm->OnMouseMoved(_pMouse, _vMovement) || bHandled;
            return false;
        });
        return bHandled;
    }

    bool CGuiModule::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        return OfferTopDown([&](CForm* _pForm) { return _pForm->OnMouseWheel(_pMouse, _fDelta); });
    }

    void CGuiModule::Show()
    {
        if (m_bVisible)
            return;
        m_bVisible = true;
        NoteGuiPlacementChanged();
    }

    void CGuiModule::Hide()
    {
        if (!m_bVisible)
            return;
        m_bVisible = false;
        NoteGuiPlacementChanged();
    }

    void CGuiModule::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!m_bVisible)
            return;
        Engine::CRenderTarget* pPrevious = _pTarget;
        // The module draws to its own target and gives the caller's back afterwards; with no
        // target nothing is drawn.
        _pTarget = m_pRenderTarget;
        if (_pTarget)
        {
            m_Camera.Apply(_pTarget);
            RenderForms(_pTarget);
        }
        _pTarget = pPrevious;
    }

    void CGuiModule::RenderForms(Engine::CRenderTarget*& _pTarget)
    {
        // In list order, so later forms draw over earlier ones, the reverse of the input order.
        for (CForm* pForm : m_Forms)
            pForm->Render(_pTarget);
    }

    CForm* CGuiModule::GetForm(const Base::CString& _strName) const
    {
        // The name is converted once before the search; the first form with it wins.
        const Base::CCRCString name(_strName);
        for (CForm* pForm : m_Forms)
            if (pForm->GetName() == name)
                return pForm;
        return nullptr;
    }

    void CGuiModule::AddForm(CForm* _pForm)
    {
        if (!_pForm)
            return;
        m_Forms.push_back(_pForm);
        _pForm->SetModule(this);
        _pForm->SetStyle(m_hStyle);
        _pForm->RegisterToEventActiveChanged(&m_FocusSubscriber);
        // -1 by -1 marks a form with no size yet, which is made to fill the design-space screen; a
        // form with only one side at -1 keeps both.
        if (_pForm->GetWidth() == -1.0f && _pForm->GetHeight() == -1.0f)
            _pForm->SetSize(GetScreenDesignSize());
        // Makes the focus manager hear of a form that arrives active.
        const bool bWasActive = _pForm->IsActive();
        _pForm->Deactivate();
        if (bWasActive)
            _pForm->Activate();
        NoteGuiPlacementChanged();
    }

    void CGuiModule::Unlist(CForm* _pForm)
    {
        _pForm->UnregisterFromEventActiveChanged(&m_FocusSubscriber);
        // Erase-remove drops every copy of the form; a form that is not listed leaves the list as
        // it was but still loses its module and focus.
        m_Forms.erase(std::remove(m_Forms.begin(), m_Forms.end(), _pForm), m_Forms.end());
        _pForm->SetModule(nullptr);
        if (m_pFocusManager)
            m_pFocusManager->RemoveForm(_pForm);
        NoteGuiPlacementChanged();
    }

    void CGuiModule::RemoveForm(CForm* _pForm)
    {
        if (_pForm)
            Unlist(_pForm);
    }

    void CGuiModule::DestroyForm(CForm* _pForm)
    {
        if (!_pForm)
            return;
        Unlist(_pForm);
        // Queued once however often it is destroyed, so it is deleted only once.
        if (std::find(m_FormsToDelete.begin(), m_FormsToDelete.end(), _pForm) == m_FormsToDelete.end())
            m_FormsToDelete.push_back(_pForm);
        // Records the module whose queue holds the form; DeleteQueuedForms clears it before the
        // delete.
        _pForm->SetDeletingModule(this);
    }

    void CGuiModule::ForgetQueuedForm(CForm* _pForm)
    {
        m_FormsToDelete.erase(std::remove(m_FormsToDelete.begin(), m_FormsToDelete.end(), _pForm),
                              m_FormsToDelete.end());
    }

    void CGuiModule::Clear(bool _bDestroyForms)
    {
        while (!m_Forms.empty())
        {
            CForm* pForm = m_Forms.back();
            // Forms are taken from the back and each Unlist shrinks the list, so the loop ends;
            // without _bDestroyForms the forms are left to their owners.
            Unlist(pForm);
            if (_bDestroyForms)
                delete pForm;
        }
        DeleteQueuedForms();
        m_Forms.clear();
    }

    void CGuiModule::DeleteQueuedForms()
    {
        std::vector<CForm*> queued;
        // Swapped out first, so forms queued or forgotten by a destructor touch an empty list
        // rather than the one being walked; forms queued meanwhile wait for the next call.
        queued.swap(m_FormsToDelete);
        for (CForm* pForm : queued)
        {
            pForm->SetDeletingModule(nullptr);
            delete pForm;
        }
    }

    CGuiModule::Size CGuiModule::GetRenderTargetSize() const
    {
        // A module with no target reports 0 by 0.
        return m_pRenderTarget ? m_pRenderTarget->GetSize() : Size(0, 0);
    }

    Maths::C2DSize<float> CGuiModule::GetScreenDesignSize() const
    {
        Maths::C2DSize<float> size(0.0f, 0.0f);
        if (m_pRenderTarget)
            m_Camera.GetViewSize(m_pRenderTarget, size);
        return size;
    }

    void CGuiModule::SetRenderTarget(Engine::CRenderTarget* _pTarget)
    {
        // DynamicCast gives null for a target that is not a viewport, so only viewports are
        // subscribed to; the old one is unsubscribed before the pointer changes.
        if (Engine::CViewport* pViewport = Base::DynamicCast<Engine::CViewport>(m_pRenderTarget))
            pViewport->UnsubscribeResized(&m_ScreenResizedSubscriber);
        m_pRenderTarget = _pTarget;
        if (Engine::CViewport* pViewport = Base::DynamicCast<Engine::CViewport>(m_pRenderTarget))
            pViewport->SubscribeResized(&m_ScreenResizedSubscriber);
    }

    void CGuiModule::SetStyle(const Engine::CTypedResourceHandle<CStyle>& _hStyle)
    {
        // Kept so that forms added later get the same style in AddForm.
        m_hStyle = _hStyle;
        for (CForm* pForm : m_Forms)
            pForm->SetStyle(m_hStyle);
    }

    void CGuiModule::OnScreenResized(const Size& _previousSize, const Size& _newSize)
    {
        // Forms are sized in the design space, not in the target's pixels:
        // taken as pixels, a form that filled a 1024x768 screen would shrink
        // to a corner of it when the window went to 800x600.
        if (!m_pRenderTarget)
            return;
        Maths::C2DSize<float> previous;
        Maths::C2DSize<float> screen;
        // The camera turns both pixel sizes into design sizes; when they match, nothing needs to
        // change.
        m_Camera.GetViewSize(m_pRenderTarget, _previousSize, previous);
        m_Camera.GetViewSize(m_pRenderTarget, _newSize, screen);
        if (previous == screen)
            return;
        // Only forms of exactly the old screen size follow it: with a design size going from
        // 640x480 to 800x600, a 640x480 form becomes 800x600 while a 300x200 dialog keeps its
        // size.
        for (CForm* pForm : m_Forms)
            if (pForm->GetWidth() == previous.width && pForm->GetHeight() == previous.height)
                pForm->SetSize(screen);
    }
}
