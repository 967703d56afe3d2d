#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

namespace Engine
{
    class CRenderer;

    // The platform layer: everything that touches the operating system
    // outside input, sockets, files and drawing. Only what the application
    // calls is declared here; the platform's own layer fills in the rest.
    class CSystem : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CSystem, Base::IUncopyable)
    public:
        CSystem() = default;
        ~CSystem() override = default;

        // Deletes the renderer when there is one and nulls the pointer.
        virtual void DestroyRenderer(CRenderer*& _pRenderer) = 0;
    };
}
