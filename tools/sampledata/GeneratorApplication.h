#pragma once

#include "engine/application/Application.h"

namespace Tools
{
    // The application the generator runs under: no window, no script, a
    // renderer that keeps textures in memory only and a started resource
    // manager that loads at once. Resources that name textures (materials,
    // skins) are made and saved as the game makes them. It is the
    // application instance while it lives; the one before is again
    // afterwards.
    class CGeneratorApplication : public Engine::CApplication
    {
    public:
        CGeneratorApplication();
        ~CGeneratorApplication() override;
        CGeneratorApplication(const CGeneratorApplication&) = delete;
        CGeneratorApplication& operator=(const CGeneratorApplication&) = delete;

    private:
        Engine::CApplication* m_pPrevious;
    };
}
