/*
 * Sets up the GUI template interpreter by registering command factories on top of the base
 * interpreter, and turns template lines into GUI commands.
 */
#include "gui/core/GuiCommandInterpreter.h"

#include "base/Command.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/CreationCommand.h"
#include "gui/core/GenericCreationCommand.h"
#include "gui/core/GuiCommand.h"
#include "gui/core/PropertyCommands.h"

namespace GUI
{
    bool CGuiCommandInterpreter::Init()
    {
        if (!Base::CCommandInterpreter::Init())
            return false;
        RegisterPropertyCommandFactories();
// Expanded once for each (Keyword, WidgetClass) pair of HM_GUI_BUILT_IN_TYPES: the keyword is
// stringized into the factory's name, and the class fixes which typed creation command the factory
// makes.
#define HM_GUI_REGISTER_TYPE_FACTORY(Keyword, WidgetClass)                        \
    AddCommandFactory(new CCreationCommandFactory<CTypedCreationCommand<WidgetClass>>( \
        Base::CCRCString(#Keyword)));
        HM_GUI_BUILT_IN_TYPES(HM_GUI_REGISTER_TYPE_FACTORY)
#undef HM_GUI_REGISTER_TYPE_FACTORY
        AddCommandFactory(
            new CCreationCommandFactory<CGenericCreationCommand>(Base::CCRCString("GenericCreationCommand")));
        return true;
    }

    void CGuiCommandInterpreter::Shutdown()
    {
        Base::CCommandInterpreter::Shutdown();
    }

    CGuiCommand* CGuiCommandInterpreter::CreateGuiCommand(const Base::CString& _strCommand)
    {
        Base::CCommand* pCommand = CreateCommand(_strCommand);
        if (!pCommand)
            return nullptr;
        CGuiCommand* pGuiCommand = CheckedCast<CGuiCommand>(pCommand);
        // A command of another family is released here, so the caller only ever receives a
        // CGuiCommand.
        if (!pGuiCommand)
            ReleaseCommand(pCommand);
        return pGuiCommand;
    }
}
