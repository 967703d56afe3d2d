/*
 * Registers the GameState enum, giving each game state index its registered name as the script
 * value.
 */
#include "game/GameState.h"
#include "scriptapi/ScriptApiSections.h"

namespace Scripting
{
    void RegisterGameStateSection(CScriptApiRegistry& _registry)
    {
        _registry.Enum("GameState");
        for (std::int32_t iState = 0; iState < Game::State::Count; ++iState)
            _registry.EnumValue("GameState", Game::GetStateRegisteredName(iState), iState);
    }
}
