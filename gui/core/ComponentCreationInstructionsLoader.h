#pragma once

#include "base/Assert.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "gui/core/ComponentFactory.h"

#include <cstdint>

namespace Engine
{
    class CAhsNode;
}

namespace GUI
{
    class CGuiCommandInterpreter;

    // The loader of creation-instruction files ("ahskvcci"): every entry of
    // the root defines a component type ("Type <name> <base>") whose block
    // holds property lines and "Child <type> <name>" blocks. Each entry
    // becomes a command tree of the same shape, registered through the set.
    // Keeps no state between files.
    class CComponentCreationInstructionsLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CComponentCreationInstructionsLoader, Engine::CResourceLoader)
    public:
        // How deep the blocks of one definition may nest.
        static constexpr std::uint32_t MaxDepth = 128;

        CComponentCreationInstructionsLoader() = default;
        ~CComponentCreationInstructionsLoader() override = default;

        // Registers the file's types in file order. Reported with the file's
        // name, and loading goes on: a line whose keyword the GUI does not
        // know (the node stays, without command); a "Type" line without a
        // name and a base, an entry without a name, and a definition nested
        // deeper than MaxDepth (nothing of it registers); once the whole
        // file is registered, a type whose base type is unknown, with the
        // line (it stays registered: a file loaded later may define the
        // base). Each kind of report but the nesting is told for its first
        // ten lines, the rest in one report ("... in <n> more places of
        // <file>"). Without a GUI manager nothing is read.
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The creation-instruction set of the name, created empty when absent.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;

    private:
        // The reports a file may make once for each of its lines, each kind
        // told ten times at most and the rest in one report at the end.
        struct CLineReports
        {
            Base::CBoundedReport m_NoTypeOrBase;
            Base::CBoundedReport m_NoType;
            Base::CBoundedReport m_NoBase;
            Base::CBoundedReport m_NoChildType;
            Base::CBoundedReport m_UnknownCommand;
        };

        // The command of one file node, on the node's line, or null
        // (reported, while _reports tells it).
        static CGuiCommand* CreateNodeCommand(CGuiCommandInterpreter& _interpreter, const Engine::CAhsNode& _node,
                                              const Base::CString& _strFileName, CLineReports& _reports);
    };
}
