/*
 * Wraps an optional patch: the constructor makes one only for a valid handle, and the destructor
 * deletes it. Every query falls back to zero bounds, and rendering does nothing, when no patch
 * exists.
 */
#include "veve/actors/PatchPicture.h"

#include "engine/animation/Patch.h"

namespace Orx
{
    CPatchPicture::CPatchPicture(const Engine::CTypedResourceHandle<Engine::CPatchData>& _hPatch)
    {
        if (_hPatch.IsValidHandle())
            m_pPatch = new Engine::CPatch(_hPatch);
    }

    CPatchPicture::~CPatchPicture()
    {
        delete m_pPatch;
        m_pPatch = nullptr;
    }

    Maths::CRect<float> CPatchPicture::GetBounds() const
    {
        return m_pPatch ? m_pPatch->GetBounds() : Maths::CRect<float>::Zero();
    }

    Maths::C2DVector<float> CPatchPicture::GetCentre() const
    {
        const Maths::CRect<float> bounds = GetBounds();
        // Bounds with left 0, right 10, top 0 and bottom 4 give the centre (5, 2).
        return Maths::C2DVector<float>((bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f);
    }

    void CPatchPicture::Render(Engine::CRenderTarget*& _pTarget) const
    {
        if (m_pPatch)
            m_pPatch->Render(_pTarget);
    }
}
