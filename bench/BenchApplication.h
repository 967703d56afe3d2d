#pragma once

#include "engine/application/Application.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ResourceManager.h"

namespace Bench
{
    // The global application around a renderer without device and a
    // resource manager, as the GUI reaches them; it owns neither.
    class CBenchApplication : public Engine::CApplication
    {
    public:
        CBenchApplication(Engine::CRenderer* _pRenderer, Engine::CResourceManager* _pManager)
        {
            m_pRenderer = _pRenderer;
            delete m_pResourceManager;
            m_pResourceManager = _pManager;
            SetInstance(this);
        }
        ~CBenchApplication() override
        {
            m_pRenderer = nullptr;
            m_pResourceManager = nullptr;
            SetInstance(nullptr);
        }
    };
}
