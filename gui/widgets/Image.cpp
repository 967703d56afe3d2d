/*
 * Keeps and draws an image widget's material. A style change copies the image and fore colour from
 * the current style class. Render draws the clipped quad only when a target exists, the material
 * is valid, ready and drawable, and ComputeClippedRect reports a visible part. The static helpers
 * load materials through the application's resource manager and read file names back from handles.
 */
#include "gui/widgets/Image.h"

#include "engine/application/Application.h"
#include "engine/render/RenderTarget.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/StyleClass.h"

namespace GUI
{
    CImage::CImage(const Base::CCRCString& _name) : CWindow(_name) {}

    void CImage::OnStyleChanged()
    {
        const CStyleClass* pClass = GetCurrentStyleClass();
        // With no style class, the image and colour set earlier are kept.
        if (!pClass)
            return;
        m_hImage = pClass->GetImage();
        m_ForeColor = pClass->GetForeColor();
    }

    void CImage::Render(Engine::CRenderTarget*& _pTarget)
    {
        // A hidden image skips its children too.
        if (!IsVisible())
            return;
        Maths::CRect<float> clipped;
        if (_pTarget && IsDrawable(m_hImage) && ComputeClippedRect(clipped))
            _pTarget->DrawPartialQuad(GetAbsoluteRect(), clipped, m_hImage, m_ForeColor);
        // Children are drawn after the material, so they lie on top of it. They are still drawn
        // when the material itself was skipped.
        CWindow::Render(_pTarget);
    }

    void CImage::SetImageName(const Base::CFileName& _imageFileName)
    {
        m_hImage = LoadMaterial(_imageFileName);
    }

    Base::CFileName CImage::GetImageName() const
    {
        return FileNameOf(m_hImage);
    }

    Engine::CTypedResourceHandle<Engine::CMaterial> CImage::LoadMaterial(const Base::CFileName& _fileName)
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        // With no application or manager, the result is an empty handle, which IsDrawable rejects.
        Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        if (!pManager)
            return Engine::CTypedResourceHandle<Engine::CMaterial>();
        return Engine::CTypedResourceHandle<Engine::CMaterial>(pManager->LoadResource(_fileName));
    }

    Base::CFileName CImage::FileNameOf(const Engine::CResourceHandle& _handle)
    {
        // Validity is tested first so GetResource is never called on an invalid handle.
        return _handle.IsValidHandle() ? _handle.GetResource()->GetFileName() : Base::CFileName();
    }

    bool CImage::IsDrawable(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial)
    {
        return _hMaterial.IsValidHandle() && _hMaterial->IsReady() && _hMaterial->IsDrawable();
    }
}
