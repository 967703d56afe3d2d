#include "gui/core/ComponentCreationInstructionsLoader.h"

#include "base/Assert.h"
#include "base/CommandInterpreter.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/GuiCommand.h"
#include "gui/core/GuiCommandInterpreter.h"
#include "gui/core/GuiManager.h"

#include <set>
#include <utility>
#include <vector>

namespace GUI
{
    namespace
    {
        // The checks a file's lines fail.
        const char s_szNoTypeOrBase[] = "typeName && baseName";
        const char s_szNoType[] = "typeName";
        const char s_szNoBase[] = "baseName";
        const char s_szNoChildType[] = "childType";
        const char s_szUnknownCommand[] = "pCommand";

        const Engine::CAhsKey& TypeKey()
        {
            static const Engine::CAhsKey s_Type("Type");
            return s_Type;
        }
        const Engine::CAhsKey& ChildKey()
        {
            static const Engine::CAhsKey s_Child("Child");
            return s_Child;
        }

        // Whether a command of the GUI has the keyword.
        bool IsGuiCommand(const Base::CString& _strKeyword)
        {
            const Base::CCommandInterpreter::FactoryMap& factories = Base::CCommandInterpreter::CommandsFactories();
            const auto it = factories.find(Base::CCRCString(_strKeyword));
            return it != factories.end() && Base::DynamicCast<CGuiCommandFactory>(it->second) != nullptr;
        }

        // The depth of the deepest node below the entry, the entry at 1;
        // stops counting past the limit.
        std::uint32_t DepthOf(const Engine::CAhsNode& _entry, std::uint32_t _uLimit)
        {
            std::vector<std::pair<const Engine::CAhsNode*, std::uint32_t>> vecPending{{&_entry, 1}};
            std::uint32_t uDeepest = 0;
            while (!vecPending.empty())
            {
                const auto [pNode, uDepth] = vecPending.back();
                vecPending.pop_back();
                if (uDepth > uDeepest)
                    uDeepest = uDepth;
                if (uDeepest > _uLimit)
                    break;
                for (const Engine::CAhsNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                    vecPending.emplace_back(pChild, uDepth + 1);
            }
            return uDeepest;
        }
    }

    void CComponentCreationInstructionsLoader::Load(const Engine::CResourceHandle& _handle,
                                                    Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        CComponentCreationInstructionSet* pSet = Engine::GetDataResource<CComponentCreationInstructionSet>(_handle);
        if (!pSet)
            return;
        const Base::CString& strFileName = pSet->GetName();
        CGuiManager* pManager = GetGuiManager();
        CGuiCommandInterpreter* pInterpreter = pManager ? pManager->GetCommandInterpreter() : nullptr;
        if (!pInterpreter || !pManager->GetComponentFactory())
        {
            Engine::ReportDataError(*pSet, "there is no GUI to register the creation instructions with");
            return;
        }

        Engine::CAhsParser parser;
        parser.Parse(_reader, _uSize);
        CLineReports reports;
        // The types registered, each once, in file order.
        std::vector<Base::CCRCString> vecRegistered;
        std::set<Base::CCRCString> registered;
        for (const Engine::CAhsNode* pEntry = parser.GetRoot()->GetFirstChild(); pEntry;
             pEntry = pEntry->GetNextSibling())
        {
            std::vector<Base::CString> vecWords;
            pEntry->GetValue().Split(vecWords, " ");
            if (pEntry->GetNameCRC() == TypeKey().GetCRC() &&
                (vecWords.size() < 2 || vecWords[0].IsEmpty() || vecWords[1].IsEmpty()))
            {
                if (reports.m_NoTypeOrBase.Count())
                    Base::Verify(false, s_szNoTypeOrBase,
                                 Base::ReportedName("Type " + pEntry->GetValue(), Base::ReportedNameStart, "'") +
                                     " needs a type name and a base type in " + strFileName);
                continue;
            }
            if (vecWords.empty() || vecWords[0].IsEmpty())
            {
                if (reports.m_NoType.Count())
                    Base::Verify(false, s_szNoType,
                                 Base::ReportedName(pEntry->GetName() + " " + pEntry->GetValue(),
                                                    Base::ReportedNameStart, "'") +
                                     " names no type in " + strFileName);
                continue;
            }
            if (DepthOf(*pEntry, MaxDepth) > MaxDepth)
            {
                Base::Verify(false, "depth <= MaxDepth",
                             "Type " + Base::ReportedName(vecWords[0]) + " nests more than " +
                                 Base::ConvertToString(MaxDepth) + " levels in " + strFileName);
                continue;
            }

            // Breadth first, each command node beside the file node it is
            // made from.
            CCommandNode root;
            // The nodes are the loader's, and so are the commands until the
            // set takes them: a line that ends the program part-way must not
            // leave them behind when a harness unwinds the ending.
            struct CTree
            {
                CCommandNode& m_Root;
                bool m_bTaken = false;
                ~CTree()
                {
                    if (!m_bTaken)
                        CComponentFactory::ReleaseCommands(m_Root);
                    m_Root.DestroyAllChildren();
                }
            } tree{root};
            root.GetData() = CreateNodeCommand(*pInterpreter, *pEntry, strFileName, reports);
            std::vector<std::pair<const Engine::CAhsNode*, CCommandNode*>> vecLevel{{pEntry, &root}};
            for (std::size_t i = 0; i < vecLevel.size(); ++i)
            {
                for (const Engine::CAhsNode* pChild = vecLevel[i].first->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                {
                    CCommandNode* pCommandNode = vecLevel[i].second->NewChildOnEnd();
                    pCommandNode->GetData() = CreateNodeCommand(*pInterpreter, *pChild, strFileName, reports);
                    vecLevel.emplace_back(pChild, pCommandNode);
                }
            }
            tree.m_bTaken = true;
            const Base::CCRCString typeName(vecWords[0]);
            pSet->AddType(typeName, root, vecWords[0]);
            if (registered.insert(typeName).second)
                vecRegistered.push_back(typeName);
        }

        const Base::CString strOfFile = " of " + strFileName;
        reports.m_NoTypeOrBase.ReportUntold(s_szNoTypeOrBase, "'Type' lines without a type name and a base type",
                                            strOfFile);
        reports.m_NoType.ReportUntold(s_szNoType, "Entries that name no type", strOfFile);
        reports.m_NoBase.ReportUntold(s_szNoBase, "'Type' lines without a base type", strOfFile);
        reports.m_NoChildType.ReportUntold(s_szNoChildType, "'Child' lines without a window type", strOfFile);
        reports.m_UnknownCommand.ReportUntold(s_szUnknownCommand, "Unknown GUI Property or command", strOfFile);

        // A base may be defined further down: the file is whole here. A type
        // whose base is still unknown is most often a damaged "Type" line,
        // and no script may ever build it to tell.
        Base::CBoundedReport unknownBases;
        for (const Base::CCRCString& typeName : vecRegistered)
            pManager->GetComponentFactory()->ReportUnknownBase(typeName, unknownBases);
        unknownBases.ReportUntold(CComponentFactory::UnknownBaseCheck, "Base types unknown", strOfFile);
    }

    CGuiCommand* CComponentCreationInstructionsLoader::CreateNodeCommand(CGuiCommandInterpreter& _interpreter,
                                                                         const Engine::CAhsNode& _node,
                                                                         const Base::CString& _strFileName,
                                                                         CLineReports& _reports)
    {
        Base::CString strCommand;
        const bool bType = _node.GetNameCRC() == TypeKey().GetCRC();
        if (bType || _node.GetNameCRC() == ChildKey().GetCRC())
        {
            std::vector<Base::CString> vecWords;
            _node.GetValue().Split(vecWords, " ");
            strCommand = "GenericCreationCommand";
            bool bUntold = false;
            if (bType)
            {
                // Only the base matters to the command; a nested "Type" line
                // without one makes the command that creates nothing.
                if (vecWords.size() < 2 || vecWords[1].IsEmpty())
                {
                    bUntold = !_reports.m_NoBase.Count();
                    if (!bUntold)
                        Base::Verify(false, s_szNoBase,
                                     Base::ReportedName("Type " + _node.GetValue(), Base::ReportedNameStart, "'") +
                                         " needs a type name and a base type in " + _strFileName);
                }
                strCommand += " " + (vecWords.size() >= 2 ? vecWords[1] : Base::CString());
            }
            else
            {
                if (vecWords.empty() || vecWords[0].IsEmpty())
                {
                    bUntold = !_reports.m_NoChildType.Count();
                    if (!bUntold)
                        Base::Verify(false, s_szNoChildType,
                                     Base::ReportedName("Child " + _node.GetValue(), Base::ReportedNameStart, "'") +
                                         " names no window type in " + _strFileName);
                }
                strCommand += " " + (vecWords.empty() ? Base::CString() : vecWords[0]);
                if (vecWords.size() >= 2 && !vecWords[1].IsEmpty())
                    strCommand += " " + vecWords[1];
            }
            // The command tells a missing name once more, as a missing
            // parameter. Past the reports told, the name is given as an
            // empty parameter instead, which makes the same command (one
            // that creates nothing) without that report.
            if (bUntold)
                strCommand += " ";
        }
        else
        {
            strCommand = _node.GetName() + " " + _node.GetValue();
            // The interpreter tells a name that no command has, and a
            // command that is not the GUI's is told as a bad cast, as well
            // as this tells the line: once those reports are spent, such a
            // line is only counted.
            if (_reports.m_UnknownCommand.IsSpent() && !IsGuiCommand(_node.GetName()))
            {
                _reports.m_UnknownCommand.Count();
                return nullptr;
            }
        }

        CGuiCommand* pCommand = _interpreter.CreateGuiCommand(strCommand);
        if (!pCommand)
        {
            if (_reports.m_UnknownCommand.Count())
                Base::Verify(false, s_szUnknownCommand,
                             "Unknown GUI Property or command '" + _node.GetName() + "' " + _node.GetValue() + " in " +
                                 _strFileName);
        }
        else
            pCommand->SetLine(_node.GetLine());
        return pCommand;
    }

    void CComponentCreationInstructionsLoader::CreateResource(Engine::CResourceHandle& _handle,
                                                              const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CComponentCreationInstructionSet>(_strName);
    }
}
