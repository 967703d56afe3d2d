/*
 * Shows queued notices one at a time on a pop-up form, and offers a free function that finds or
 * builds such a form and queues a notice on it. Update works as a two-state machine on
 * m_fRemainingTime. A non-negative value counts the shown notice down, then drops it from the
 * front of the queue and hides the form. The value -1 means idle: the next update with a waiting
 * notice loads it into the "Text" and "Image" parts cached by OnChildAdded and shows the form.
 */
#include "gui/widgets/PopupForm.h"

#include "base/Assert.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

namespace GUI
{
    // Its display time runs on every update.
    CPopupForm::CPopupForm(const Base::CCRCString& _name) : CForm(_name)
    {
        SetTicking(true);
    }

    void CPopupForm::OnChildAdded(CWindow* _pChild)
    {
        CForm::OnChildAdded(_pChild);
        if (_pChild->GetName() == Base::CCRCString("Image"))
            m_pImage = Base::DynamicCast<CImage>(_pChild, true);
        else if (_pChild->GetName() == Base::CCRCString("Text"))
            m_pText = Base::DynamicCast<CText>(_pChild, true);
    }

    void CPopupForm::OnChildRemoving(CWindow* _pChild)
    {
        // The cached pointers are cleared before the base removal, so a later notice never writes
        // through a departed part; its absence is then caught by the checks in Update.
        if (_pChild == m_pImage)
            m_pImage = nullptr;
        else if (_pChild == m_pText)
            m_pText = nullptr;
        CForm::OnChildRemoving(_pChild);
    }

    void CPopupForm::Update(float _fDt)
    {
        CForm::Update(_fDt);
        // A non-negative value means a notice is on screen. Example: with a time of 2 and updates
        // of 0.5, the notice is hidden on the fourth update, when 0 is reached; a time of 0 is
        // dropped at the first update after showing.
        if (m_fRemainingTime >= 0.0f)
        {
            m_fRemainingTime -= _fDt;
            if (m_fRemainingTime <= 0.0f)
            {
                if (!m_Queue.empty())
                    m_Queue.pop_front();
                Hide();
                m_fRemainingTime = -1.0f;
            }
            return;
        }
        if (m_Queue.empty())
            return;
        const CPopupInfo& info = m_Queue.front();
        m_fRemainingTime = info.m_fTimeShown;
        // A part is required only when it will be written: an empty text or an invalid image
        // handle leaves that part as the previous notice left it.
        Base::VerifyFatal(m_pText || info.m_strText.IsEmpty(), "m_pText || info.m_strText.IsEmpty()",
                          "Popup Text is not defined Please define It in the KVCCI with 'Text' as name.");
        if (!info.m_strText.IsEmpty())
            m_pText->SetText(info.m_strText);
        Base::VerifyFatal(m_pImage || !info.m_ImageMaterial.IsValidHandle(),
                          "m_pImage || !info.m_ImageMaterial.IsValidHandle()",
                          "Popup Image is not defined Please define It in the KVCCI with 'Image' as name.");
        if (info.m_ImageMaterial.IsValidHandle())
            m_pImage->SetImage(info.m_ImageMaterial);
        Show();
    }

    CPopupForm* ShowPopup(const Base::CString& _strType, const Base::CString& _strFormName,
                          const Base::CString& _strText,
                          const Engine::CTypedResourceHandle<Engine::CMaterial>& _image, float _fTimeShown)
    {
        CGuiManager* pManager = GetGuiManager();
        CSystemModule* pModule = pManager ? pManager->GetSystemModule() : nullptr;
        if (!pModule || !pManager->GetComponentFactory())
            return nullptr;
        CPopupForm* pForm = nullptr;
        CForm* pExisting = pModule->GetForm(_strFormName);
        // An existing form of that name is reused only when it is a pop-up form; otherwise a new
        // component is created under that name.
        if (pExisting && pExisting->IsTypeOf(Base::CTypeInfo<CPopupForm>::GetID()))
            pForm = static_cast<CPopupForm*>(pExisting);
        else
        {
            CWindow* pWindow = pManager->GetComponentFactory()->CreateComponent(
                Base::CCRCString(_strType), Base::CCRCString(_strFormName), _strType);
            if (!Base::Verify(pWindow != nullptr, "pWindow",
                              Base::CString("Unknown pop-up type '") + _strType + "' for '" + _strFormName + "'"))
                return nullptr;
            pForm = CComponentFactory::CastOrDestroy<CPopupForm>(pWindow);
            if (!pForm)
                return nullptr;
            pModule->AddForm(pForm);
        }
        // The notice is copied into the queue, so the caller's text and handle need not outlive
        // the call.
        CPopupInfo info;
        info.m_strText = _strText;
        info.m_ImageMaterial = _image;
        info.m_fTimeShown = _fTimeShown;
        pForm->Enqueue(info);
        return pForm;
    }
}
