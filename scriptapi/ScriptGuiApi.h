#pragma once

#include "scriptapi/ScriptApiRegistry.h"

namespace Scripting
{
    // 18: the window types with their methods, casts, creation and
    // destruction functions, the GUI enums and the widget handler types.
    void RegisterGuiWindowSection(CScriptApiRegistry& _registry);
    // 19: modules, the GUI manager, message boxes, input boxes and pop-ups.
    void RegisterGuiManagerSection(CScriptApiRegistry& _registry);
}
