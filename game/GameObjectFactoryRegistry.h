#pragma once

#include "base/Uncopyable.h"

namespace Game
{
    // The factories of the game-object types by the CRC of the type name,
    // owned by the game application for the whole run. The factories and
    // the object creation come with the game objects.
    class CGameObjectFactoryRegistry : public Base::IUncopyable
    {
    public:
        CGameObjectFactoryRegistry() = default;
        ~CGameObjectFactoryRegistry() override = default;
    };
}
