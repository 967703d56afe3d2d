#include "engine/render/Renderer.h"

#include "engine/render/Viewport.h"

namespace Engine
{
    CRenderer::CRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                         const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : m_WindowSize(_windowSize), m_BackBufferSize(_backBufferSize), m_bFullscreen(_bFullscreen)
    {
    }

    CRenderer::~CRenderer()
    {
        for (CViewport* pViewport : m_Viewports)
            delete pViewport;
    }

    void CRenderer::Shutdown()
    {
        for (CViewport* pViewport : m_Viewports)
            delete pViewport;
        m_Viewports.clear();
    }

    CViewport* CRenderer::CreateViewport(const Maths::CRect<std::uint32_t>& _rect)
    {
        CViewport* pViewport = new CViewport(GetTargetCount(), this, _rect);
        m_Viewports.push_back(pViewport);
        PushBackBufferTarget();
        return pViewport;
    }

    void CRenderer::RenderTargets()
    {
        for (CViewport* pViewport : m_Viewports)
            SetViewport(pViewport, !pViewport->IsClearDisabled(), Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void CRenderer::SetFullscreen(bool _bFullscreen)
    {
        if (_bFullscreen == m_bFullscreen)
            return;
        m_bFullscreen = _bFullscreen;
        ApplyWindowMode();
    }
}
