/*
 * Draws one quad for a patch resource, taking its material from the data once the data has loaded.
 * The constructor either copies the material at once or subscribes to the data's ready event, and
 * the handler unsubscribes before copying. The destructor unsubscribes as well, so the data never
 * calls into a deleted patch.
 */
#include "engine/animation/Patch.h"

#include "engine/render/RenderTarget.h"

namespace Engine
{
    CPatch::CPatch(const CTypedResourceHandle<CPatchData>& _hData)
        : m_ReadySubscriber(this, &CPatch::OnDataReady), m_hData(_hData)
    {
        if (!m_hData.IsValidHandle())
            return;
        if (m_hData->IsReady())
            m_hMaterial = m_hData->GetMaterial();
        else
            m_hData->SubscribeReady(&m_ReadySubscriber);
    }

    CPatch::~CPatch()
    {
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_ReadySubscriber);
        m_hMaterial.Release();
        m_hData.Release();
    }

    void CPatch::OnDataReady()
    {
        m_hData->UnsubscribeReady(&m_ReadySubscriber);
        m_hMaterial = m_hData->GetMaterial();
    }

    Maths::CRect<float> CPatch::GetBounds() const
    {
        const Maths::C2DSize<float> size =
            m_hData.IsValidHandle() ? m_hData->GetSize() : Maths::C2DSize<float>(0.0f, 0.0f);
        return Maths::CRect<float>(m_vPosition.x, m_vPosition.y, m_vPosition.x + size.width,
                                   m_vPosition.y + size.height);
    }

    void CPatch::Render(CRenderTarget*& _pTarget)
    {
        if (!m_hData.IsValidHandle() || !m_hData->IsReady())
            return;
        // A material that is still loading skips the draw, while an invalid material handle does
        // not.
        if (m_hMaterial.IsValidHandle() && !m_hMaterial->IsReady())
            return;
        _pTarget->DrawQuad(GetBounds(), m_hMaterial, m_Color);
    }
}
