/*
 * Gives GUI command tests a started GUI manager and helpers that own what they create. Windows are
 * freed through a deleter that calls DestroyComponent, commands through a unique_ptr, and
 * creation-instruction sets through resource handles. The manager is initialised in the
 * constructor and shut down in the destructor, so the helpers work only inside a test body.
 * LoadCci turns an indented outline into AHS text with OutlineToAhs, writes it as a kvcci data
 * file and loads it through the manager.
 */
#pragma once

#include "base/CRCString.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/ComponentCreationInstructionsLoader.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiCommand.h"
#include "gui/core/GuiCommandInterpreter.h"
#include "gui/core/GuiManager.h"
#include "gui/core/Window.h"

#include "gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace Test
{
    // Deletes a window tree the way the GUI does.
    struct CWindowDeleter
    {
        void operator()(GUI::CWindow* _pWindow) const { GUI::CComponentFactory::DestroyComponent(_pWindow); }
    };
    using WindowPtr = std::unique_ptr<GUI::CWindow, CWindowDeleter>;
    using CommandPtr = std::unique_ptr<GUI::CGuiCommand>;
    using SetHandle = Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet>;

    // The GUI fixture with a started GUI manager, which registers the
    // creation-instruction and style loaders ("ahskvcci", "ahskviss") and
    // builds the built-in resources.
    class CGuiCommandFixture : public CGuiFixture
    {
    protected:
        // The base fixture is built with false, and the manager is started here with Init. A
        // failed Init is reported, but the test still runs.
        CGuiCommandFixture() : CGuiFixture(false) { EXPECT_TRUE(m_GuiManager.Init()); }
        ~CGuiCommandFixture() override { m_GuiManager.Shutdown(); }

        GUI::CComponentFactory& Factory() { return *m_GuiManager.GetComponentFactory(); }
        GUI::CGuiCommandInterpreter& Interpreter() { return *m_GuiManager.GetCommandInterpreter(); }

        // The interpreter's result goes into a unique_ptr, so the test owns the command and
        // deletes it.
        CommandPtr Command(const std::string& _strText) { return CommandPtr(Interpreter().CreateGuiCommand(_strText)); }

        WindowPtr Create(const char* _szType, const char* _szName)
        {
            return WindowPtr(Factory().CreateComponent(Base::CCRCString(_szType), Base::CCRCString(_szName)));
        }

        // Loads a creation-instruction file written from an outline: one
        // entry per line, "name value", nested by two blanks per level.
        SetHandle LoadCci(const std::string& _strName, const std::string& _strOutline)
        {
            return SetHandle(Manager().LoadResource(WriteData(_strName, "kvcci", OutlineToAhs(_strOutline))));
        }

        // A line's indent, in steps of two spaces, sets its nesting, and odd indents round down.
        // Braces are opened before a deeper line and closed before a shallower one, and blank
        // lines are skipped. Example: "A 1" followed by "  B 2" gives A 1, an opening brace, then
        // B 2 one tab deeper; the block's closing brace and ROOT's own are added at the end.
        static std::string OutlineToAhs(const std::string& _strOutline)
        {
            std::string strText = "ROOT\r\n{\r\n";
            std::istringstream lines(_strOutline);
            std::string strLine;
            std::size_t uDepth = 0;
            while (std::getline(lines, strLine))
            {
                const std::size_t uFirst = strLine.find_first_not_of(' ');
                if (uFirst == std::string::npos)
                    continue;
                const std::size_t uLineDepth = uFirst / 2;
                // A jump of more than one level opens one brace per level, so the braces always
                // stay balanced.
                for (; uDepth < uLineDepth; ++uDepth)
                    strText += std::string(uDepth + 1, '\t') + "{\r\n";
                for (; uDepth > uLineDepth; --uDepth)
                    strText += std::string(uDepth, '\t') + "}\r\n";
                strText += std::string(uDepth + 1, '\t') + strLine.substr(uFirst) + "\r\n";
            }
            // Closes every block still open after the last line, then ROOT's own block.
            for (; uDepth > 0; --uDepth)
                strText += std::string(uDepth, '\t') + "}\r\n";
            return strText + "}\r\n";
        }

        GUI::CGuiManager m_GuiManager;
    };
}
