/*
 * Loads skin data through the application's resource manager and builds a skin from it, either at
 * once when the data is already ready or later from the data's ready event. The display stops
 * listening to that event before the data handle is replaced and when the display is destroyed.
 * Once built, the skin is scaled, given the current animation, and handed any materials that
 * SetDynamicMaterial queued by part index. Showing and hiding the window play and stop the
 * animation, and Render draws the skin moved to the window's absolute position.
 */
#include "gui/widgets/SkinDisplay.h"

#include "base/Assert.h"
#include "engine/animation/DynamicSkin.h"
#include "engine/animation/Skin.h"
#include "engine/application/Application.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"

namespace GUI
{
    namespace
    {
        // Without an application or a resource manager, a default-constructed handle is returned
        // instead of loading anything.
        Engine::CResourceHandle LoadFile(const Base::CFileName& _fileName)
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
            return pManager ? pManager->LoadResource(_fileName) : Engine::CResourceHandle();
        }
    }

    CSkinDisplay::CSkinDisplay(const Base::CCRCString& _name)
        : CWindow(_name), m_SkinReadySubscriber(this, &CSkinDisplay::OnSkinLoaded)
    {
    }

    CSkinDisplay::~CSkinDisplay()
    {
        // A subscription exists only while the data is not yet ready, so only then is there one to
        // leave; this keeps the ready event from reaching a destroyed display.
        if (m_hSkinData.IsValidHandle() && !m_hSkinData->IsReady())
            m_hSkinData->UnsubscribeReady(&m_SkinReadySubscriber);
        delete m_pSkin;
        m_pSkin = nullptr;
    }

    void CSkinDisplay::SetSkinName(const Base::CFileName& _fileName)
    {
        // Leave the previous data's ready event before its handle is replaced, so that data can no
        // longer build a skin for this display.
        if (m_hSkinData.IsValidHandle() && !m_hSkinData->IsReady())
            m_hSkinData->UnsubscribeReady(&m_SkinReadySubscriber);
        // The old skin is dropped even when the new name fails to load, which leaves the display
        // without a skin.
        delete m_pSkin;
        m_pSkin = nullptr;
        m_hSkinData = Engine::CTypedResourceHandle<Engine::CSkinData>(LoadFile(_fileName));
        if (!m_hSkinData.IsValidHandle())
            return;
        // Ready data builds the skin right away; otherwise OnSkinLoaded runs when the data signals
        // that it is ready.
        if (m_hSkinData->IsReady())
            OnSkinLoaded();
        else
            m_hSkinData->SubscribeReady(&m_SkinReadySubscriber);
    }

    void CSkinDisplay::OnSkinLoaded()
    {
        // Stops listening for the ready event before building, whichever of the two paths led
        // here.
        m_hSkinData->UnsubscribeReady(&m_SkinReadySubscriber);
        Engine::CCompositeController* pController = Engine::CreateSkin(
            Engine::CTypedResourceHandle<Engine::CCompositeControllerData>(
                static_cast<const Engine::CResourceHandle&>(m_hSkinData)));
        m_pSkin = Base::DynamicCast<Engine::CSkin>(pController, true);
        // A controller that is not a CSkin is deleted, and the display stays without a skin.
        if (!m_pSkin)
        {
            delete pController;
            return;
        }
        // The scale is applied only here, which is why SetScale affects only the next skin that is
        // built.
        m_pSkin->Scale(m_fScale);
        if (m_hAnimation.IsValidHandle())
            StartAnimation();
        // Queued materials go to parts by position, so entry i goes to part i. For example, after
        // a lone SetDynamicMaterial(h, 2), entries 0 and 1 hold default handles. A skin that is
        // not dynamic keeps the queue untouched.
        if (Engine::CDynamicSkin* pDynamic = Base::DynamicCast<Engine::CDynamicSkin>(m_pSkin))
        {
            for (std::uint32_t i = 0; i < m_PendingMaterials.size(); ++i)
                pDynamic->SetPartMaterial(m_PendingMaterials[i], i);
            m_PendingMaterials.clear();
        }
    }

    void CSkinDisplay::StartAnimation()
    {
        // Starts the loop, then stops it at once while the window is hidden, so that OnShow can
        // resume it later.
        m_pSkin->SetAnimation(m_hAnimation, true);
        if (!IsVisible())
            m_pSkin->StopAnimation();
    }

    void CSkinDisplay::SetAnimationName(const Base::CFileName& _fileName)
    {
        if (!_fileName.IsValid())
            return;
        m_hAnimation = Engine::CTypedResourceHandle<Engine::CAnimation>(LoadFile(_fileName));
        // Without a skin, the handle is only stored, and OnSkinLoaded starts the animation once
        // the skin exists.
        if (m_pSkin)
            StartAnimation();
    }

    bool CSkinDisplay::IsDynamic() const
    {
        return m_pSkin && m_pSkin->IsDynamic();
    }

    void CSkinDisplay::SetDynamicMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial,
                                          std::uint32_t _uIndex)
    {
        if (Engine::CDynamicSkin* pDynamic = Base::DynamicCast<Engine::CDynamicSkin>(m_pSkin))
        {
            pDynamic->SetPartMaterial(_hMaterial, _uIndex);
            return;
        }
        // Grows the queue so the index fits. For example, index 3 on an empty queue resizes it to
        // 4 entries.
        if (m_PendingMaterials.size() < static_cast<std::size_t>(_uIndex) + 1)
            m_PendingMaterials.resize(static_cast<std::size_t>(_uIndex) + 1);
        m_PendingMaterials[_uIndex] = _hMaterial;
    }

    Base::CFileName CSkinDisplay::GetSkinName() const
    {
        // The name comes from the built skin's own data handle, not from m_hSkinData, so calling
        // this while the data is still loading is fatal even though a name was set.
        Base::VerifyFatal(m_pSkin != nullptr, "m_pSkin", "The skin display has no skin to name");
        return m_pSkin->GetSkinDataHandle().IsValidHandle() ? m_pSkin->GetSkinDataHandle()->GetFileName()
                                                            : Base::CFileName();
    }

    Base::CFileName CSkinDisplay::GetAnimationName() const
    {
        return m_hAnimation.IsValidHandle() ? m_hAnimation->GetFileName() : Base::CFileName();
    }

    void CSkinDisplay::OnShow()
    {
        CWindow::OnShow();
        // Only acts when both an animation handle and a built skin exist.
        if (m_hAnimation.IsValidHandle() && m_pSkin)
            m_pSkin->PlayAnimation(true);
    }

    void CSkinDisplay::OnHide()
    {
        CWindow::OnHide();
        if (m_hAnimation.IsValidHandle() && m_pSkin)
            m_pSkin->StopAnimation();
    }

    void CSkinDisplay::Render(Engine::CRenderTarget*& _pTarget)
    {
        // Children are never drawn here, and nothing at all is drawn when there is no skin or no
        // target, or while the window is hidden.
        if (!m_pSkin || !_pTarget || !IsVisible())
            return;
        Maths::CMatrix mTranslation = Maths::CMatrix::Identity();
        mTranslation.SetTranslation(GetAbsolutePosition());
        // The translation is composed with the transform on top of the stack, and the pop restores
        // the previous one after the skin draws.
        Maths::CMatrix& mTop = _pTarget->PushTransform();
        mTop = mTranslation * mTop;
        m_pSkin->Render(_pTarget);
        _pTarget->PopTransform();
    }
}
