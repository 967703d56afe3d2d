#pragma once

#include "base/CommandInterpreter.h"
#include "base/String.h"
#include "base/TypeInfo.h"

namespace GUI
{
    class CGuiCommand;

    // The command interpreter of GUI templates: registers the 82 GUI
    // keywords and makes GUI commands from template lines. It is never
    // updated; its commands are run by template builds.
    class CGuiCommandInterpreter : public Base::CCommandInterpreter
    {
        BASE_DECLARE_TYPE(CGuiCommandInterpreter, Base::CCommandInterpreter)
    public:
        CGuiCommandInterpreter() = default;
        ~CGuiCommandInterpreter() override = default;

        // The base start-up, then the factories of the 52 property keywords,
        // the 29 type keywords and "GenericCreationCommand", in that order.
        // False when the base start-up fails.
        bool Init() override;
        void Shutdown() override;

        // The command of the line, owned by the caller, or null: an unknown
        // keyword is logged as a warning; a command of another family is
        // reported ("Bad cast, object type is not this one") and released.
        CGuiCommand* CreateGuiCommand(const Base::CString& _strCommand);
    };
}
