#pragma once

#include "engine/platform/SdlInputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Test
{
    // A press and a release of the button at the window position, each
    // pushed to SDL and read by a frame of the input manager, as the
    // program's pump reads them.
    inline void ClickThroughSdl(Engine::CSdlInputManager& _input, std::uint32_t _uWindowID, int _iX, int _iY,
                                std::uint8_t _uButton = SDL_BUTTON_LEFT)
    {
        for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event event;
            std::memset(&event, 0, sizeof(event));
            event.type = uType;
            event.button.windowID = _uWindowID;
            event.button.button = _uButton;
            event.button.state = uType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = _iX;
            event.button.y = _iY;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            _input.Update(0.016f);
        }
    }
}
