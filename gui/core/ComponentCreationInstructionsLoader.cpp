#include "gui/core/ComponentCreationInstructionsLoader.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/ComponentCreationInstructionSet.h"
#include "gui/core/GuiCommandInterpreter.h"
#include "gui/core/GuiManager.h"

#include <set>
#include <utility>
#include <vector>

namespace GUI
{
    namespace
    {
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
                Base::Verify(false, "typeName && baseName",
                             "'Type " + pEntry->GetValue() + "' needs a type name and a base type in " + strFileName);
                continue;
            }
            if (vecWords.empty() || vecWords[0].IsEmpty())
            {
                Base::Verify(false, "typeName",
                             "'" + pEntry->GetName() + " " + pEntry->GetValue() + "' names no type in " + strFileName);
                continue;
            }
            if (DepthOf(*pEntry, MaxDepth) > MaxDepth)
            {
                Base::Verify(false, "depth <= MaxDepth",
                             "Type " + CComponentFactory::ReportedName(vecWords[0]) + " nests more than " +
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
            root.GetData() = CreateNodeCommand(*pInterpreter, *pEntry, strFileName);
            std::vector<std::pair<const Engine::CAhsNode*, CCommandNode*>> vecLevel{{pEntry, &root}};
            for (std::size_t i = 0; i < vecLevel.size(); ++i)
            {
                for (const Engine::CAhsNode* pChild = vecLevel[i].first->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                {
                    CCommandNode* pCommandNode = vecLevel[i].second->NewChildOnEnd();
                    pCommandNode->GetData() = CreateNodeCommand(*pInterpreter, *pChild, strFileName);
                    vecLevel.emplace_back(pChild, pCommandNode);
                }
            }
            tree.m_bTaken = true;
            const Base::CCRCString typeName(vecWords[0]);
            pSet->AddType(typeName, root, vecWords[0]);
            if (registered.insert(typeName).second)
                vecRegistered.push_back(typeName);
        }

        // A base may be defined further down: the file is whole here. A type
        // whose base is still unknown is most often a damaged "Type" line,
        // and no script may ever build it to tell.
        for (const Base::CCRCString& typeName : vecRegistered)
            pManager->GetComponentFactory()->ReportUnknownBase(typeName);
    }

    CGuiCommand* CComponentCreationInstructionsLoader::CreateNodeCommand(CGuiCommandInterpreter& _interpreter,
                                                                         const Engine::CAhsNode& _node,
                                                                         const Base::CString& _strFileName)
    {
        Base::CString strCommand;
        const bool bType = _node.GetNameCRC() == TypeKey().GetCRC();
        if (bType || _node.GetNameCRC() == ChildKey().GetCRC())
        {
            std::vector<Base::CString> vecWords;
            _node.GetValue().Split(vecWords, " ");
            strCommand = "GenericCreationCommand";
            if (bType)
            {
                // Only the base matters to the command; a nested "Type" line
                // without one makes the command that creates nothing.
                if (vecWords.size() < 2 || vecWords[1].IsEmpty())
                    Base::Verify(false, "baseName",
                                 "'Type " + _node.GetValue() + "' needs a type name and a base type in " + _strFileName);
                strCommand += " " + (vecWords.size() >= 2 ? vecWords[1] : Base::CString());
            }
            else
            {
                if (vecWords.empty() || vecWords[0].IsEmpty())
                    Base::Verify(false, "childType",
                                 "'Child " + _node.GetValue() + "' names no window type in " + _strFileName);
                strCommand += " " + (vecWords.empty() ? Base::CString() : vecWords[0]);
                if (vecWords.size() >= 2 && !vecWords[1].IsEmpty())
                    strCommand += " " + vecWords[1];
            }
        }
        else
        {
            strCommand = _node.GetName() + " " + _node.GetValue();
        }

        CGuiCommand* pCommand = _interpreter.CreateGuiCommand(strCommand);
        if (!pCommand)
            Base::Verify(false, "pCommand",
                         "Unknown GUI Property or command '" + _node.GetName() + "' " + _node.GetValue() + " in " +
                             _strFileName);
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
