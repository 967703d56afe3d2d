#pragma once

#include "base/CRCString.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "gui/core/CreationCommand.h"

#include <vector>

namespace GUI
{
    // Creates a window by instantiating a component type by name through the
    // GUI manager's component factory: the command of every "Type" and
    // "Child" line of a creation-instruction file.
    class CGenericCreationCommand : public CCreationCommand
    {
    public:
        explicit CGenericCreationCommand(const Base::CCRCString& _keyword) : CCreationCommand(_keyword) {}
        ~CGenericCreationCommand() override = default;

        // The first word is the type; a second word, when it is the last,
        // the instance name. No word is reported ("Create command with
        // multiple params or without param.", not fatal) and leaves the
        // empty type, which creates nothing.
        void SetParams(const std::vector<Base::CString>& _vecParams) override;
        // Refused, reported (not fatal); returns true.
        bool Execute() override;
        // Instantiates the type under the command's own instance name, or the
        // context's when it has none, and makes the result (null included)
        // the current window. True when a window was made.
        bool Execute(CGuiCommandContext& _context) override;
    };
}
