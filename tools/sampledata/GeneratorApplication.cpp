/*
 * Sets up a headless application: a 1024x768 null renderer, a resource manager, and an animation
 * player with the standard handlers. It makes itself the current instance while it lives; the
 * destructor frees its parts in reverse order and restores the previous instance.
 */
#include "tools/sampledata/GeneratorApplication.h"

#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Tools
{
    // The previous instance is read before SetInstance replaces it, so the destructor can put it
    // back.
    CGeneratorApplication::CGeneratorApplication() : m_pPrevious(GetInstance())
    {
        SetInstance(this);
        m_iWidth = 1024;
        m_iHeight = 768;
        const Maths::C2DSize<std::uint32_t> size(1024, 768);
        m_pRenderer = new Engine::CNullRenderer(size, size, false);
        m_pResourceManager = new Engine::CResourceManager();
        m_pResourceManager->Init();
        m_pResourceManager->SetDeferredLoading(false);
        // Animations name their messages' types through the player.
        m_pAnimationPlayer = new Engine::CAnimationPlayer();
        Engine::AddStandardHandlers(*m_pAnimationPlayer);
    }

    CGeneratorApplication::~CGeneratorApplication()
    {
        delete m_pAnimationPlayer;
        m_pAnimationPlayer = nullptr;
        // Release matches the Init above and comes before the delete.
        m_pResourceManager->Release();
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        delete m_pRenderer;
        m_pRenderer = nullptr;
        SetInstance(m_pPrevious);
    }
}
