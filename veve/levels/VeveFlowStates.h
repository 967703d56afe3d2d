#pragma once

#include "game/GameFlowStates.h"

#include <cstdint>

namespace Orx
{
    // The ids of the farm's own flow states, after the game's.
    namespace State
    {
        enum Type : std::int32_t
        {
            Tutorial = 22,
            AfterTutorial = 23,
            BeforeFieldPreview = 24,
            FieldPreview = 25,
            FieldPreviewToUpgrades = 26,
            UpgradesToFieldPreview = 27,
            Upgrades = 28,
            BeforeStartGameplay = 29
        };
    }

    // The farm's replacements of the game's states 6, 13 and 16. Until the
    // farm's levels exist they behave as the game's own.

    class CBeforeGameplay : public Game::CBeforeGameplay
    {
        BASE_DECLARE_TYPE(CBeforeGameplay, Game::CBeforeGameplay)
    public:
        explicit CBeforeGameplay(std::int32_t _iId = Game::State::BeforeGameplay) : Game::CBeforeGameplay(_iId) {}
    };

    class CWinLevel : public Game::CWinLevel
    {
        BASE_DECLARE_TYPE(CWinLevel, Game::CWinLevel)
    public:
        explicit CWinLevel(std::int32_t _iId = Game::State::WinLevel) : Game::CWinLevel(_iId) {}
    };

    class CLoseLevel : public Game::CLoseLevel
    {
        BASE_DECLARE_TYPE(CLoseLevel, Game::CLoseLevel)
    public:
        explicit CLoseLevel(std::int32_t _iId = Game::State::LoseLevel) : Game::CLoseLevel(_iId) {}
    };

    // The farm's states 22 to 29: registered, but nothing in the game flow
    // leads to them, and for now they do nothing of their own. Each carries
    // its own id, whatever its factory hands over.

    class CTutorial : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CTutorial, Game::CGameState)
    public:
        explicit CTutorial(std::int32_t = State::Tutorial) : Game::CGameState(State::Tutorial) {}
    };

    class CAfterTutorial : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CAfterTutorial, Game::CGameState)
    public:
        explicit CAfterTutorial(std::int32_t = State::AfterTutorial) : Game::CGameState(State::AfterTutorial) {}
    };

    class CBeforeFieldPreview : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CBeforeFieldPreview, Game::CGameState)
    public:
        explicit CBeforeFieldPreview(std::int32_t = State::BeforeFieldPreview)
            : Game::CGameState(State::BeforeFieldPreview)
        {
        }
    };

    class CFieldPreview : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CFieldPreview, Game::CGameState)
    public:
        explicit CFieldPreview(std::int32_t = State::FieldPreview) : Game::CGameState(State::FieldPreview) {}
    };

    class CFieldPreviewToUpgrades : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CFieldPreviewToUpgrades, Game::CGameState)
    public:
        explicit CFieldPreviewToUpgrades(std::int32_t = State::FieldPreviewToUpgrades)
            : Game::CGameState(State::FieldPreviewToUpgrades)
        {
        }
    };

    class CUpgradesToFieldPreview : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CUpgradesToFieldPreview, Game::CGameState)
    public:
        explicit CUpgradesToFieldPreview(std::int32_t = State::UpgradesToFieldPreview)
            : Game::CGameState(State::UpgradesToFieldPreview)
        {
        }
    };

    class CUpgrades : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CUpgrades, Game::CGameState)
    public:
        explicit CUpgrades(std::int32_t = State::Upgrades) : Game::CGameState(State::Upgrades) {}
    };

    class CBeforeStartGameplay : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CBeforeStartGameplay, Game::CGameState)
    public:
        explicit CBeforeStartGameplay(std::int32_t = State::BeforeStartGameplay)
            : Game::CGameState(State::BeforeStartGameplay)
        {
        }
    };
}
