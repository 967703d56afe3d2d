#pragma once

#include "base/Actor.h"
#include "base/String.h"
#include "engine/render/Renderable.h"

namespace Game
{
    // The scene of game objects: an actor updated as a child of the
    // application's active actor while it is the game's current world, and
    // a renderable drawn from the application's pre-render list. The
    // objects, their tree and the tile grid come with the game world.
    class CWorld : public Base::CActor, public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CWorld, Base::CActor, Engine::IRenderable)
    public:
        explicit CWorld(const Base::CString& _strName = Base::CString()) : m_strName(_strName) {}
        ~CWorld() override = default;

        void Render(Engine::CRenderTarget*& _pTarget) override { (void)_pTarget; }

        const Base::CString& GetName() const { return m_strName; }

    private:
        Base::CString m_strName;
    };
}
