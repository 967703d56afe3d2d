#pragma once

#include "engine/platform/SdlInputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Test
{
    // One mouse event as SDL gives it for the window: a move to the window
    // position (SDL_MOUSEMOTION), or the button going down or up there.
    inline SDL_Event MakeMouseEvent(std::uint32_t _uType, std::uint32_t _uWindowID, int _iX, int _iY,
                                    std::uint8_t _uButton = SDL_BUTTON_LEFT)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = _uType;
        if (_uType == SDL_MOUSEMOTION)
        {
            event.motion.windowID = _uWindowID;
            event.motion.x = _iX;
            event.motion.y = _iY;
            return event;
        }
        event.button.windowID = _uWindowID;
        event.button.button = _uButton;
        event.button.state = _uType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = _iX;
        event.button.y = _iY;
        return event;
    }

    // The event queued for the next pump; false, failing the test, when SDL
    // refuses it.
    inline bool PushMouseEvent(std::uint32_t _uType, std::uint32_t _uWindowID, int _iX, int _iY,
                               std::uint8_t _uButton = SDL_BUTTON_LEFT)
    {
        SDL_Event event = MakeMouseEvent(_uType, _uWindowID, _iX, _iY, _uButton);
        const bool bPushed = SDL_PushEvent(&event) == 1;
        EXPECT_TRUE(bPushed) << SDL_GetError();
        return bPushed;
    }

    // A press and a release of the button at the window position, each
    // pushed to SDL and read by a frame of the input manager, as the
    // program's pump reads them.
    inline void ClickThroughSdl(Engine::CSdlInputManager& _input, std::uint32_t _uWindowID, int _iX, int _iY,
                                std::uint8_t _uButton = SDL_BUTTON_LEFT)
    {
        for (const std::uint32_t uType : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            ASSERT_TRUE(PushMouseEvent(uType, _uWindowID, _iX, _iY, _uButton));
            _input.Update(0.016f);
        }
    }

    // A move onto the window position from the window's corner, so that the
    // pointer always moves onto what lies there, then a left click there;
    // each event read by a frame of the input manager.
    inline void MoveAndClickThroughSdl(Engine::CSdlInputManager& _input, std::uint32_t _uWindowID, int _iX, int _iY)
    {
        for (const int iStep : {0, 1})
        {
            ASSERT_TRUE(PushMouseEvent(SDL_MOUSEMOTION, _uWindowID, _iX * iStep, _iY * iStep));
            _input.Update(0.016f);
        }
        ClickThroughSdl(_input, _uWindowID, _iX, _iY);
    }
}
