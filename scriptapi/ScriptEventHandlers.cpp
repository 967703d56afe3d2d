/*
 * Declares the script interface IEventHandler; this section registers no methods on it.
 */
#include "scriptapi/ScriptApiSections.h"

namespace Scripting
{
    void RegisterEventHandlerInterfaceSection(CScriptApiRegistry& _registry)
    {
        _registry.Interface("IEventHandler");
    }
}
