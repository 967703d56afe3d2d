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

#include <algorithm>
#include <cstring>
#include <unordered_map>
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

        // The parser's reader, which records the line of every entry read:
        // it hands the text over one line at a time, so that an entry is
        // made while the run of its own line is at hand, and when the
        // parser asks for the next run the entries made since the last
        // request lie on the line of the run before. The parser reads
        // through PeekRun and Skip only; any other read loses the count,
        // and the lines are then unknown.
        class CEntryLines final : public Base::IAsciiStreamReader
        {
        public:
            CEntryLines(Base::IAsciiStreamReader& _reader, const Engine::CAhsNode& _root)
                : m_Reader(_reader), m_Root(_root), m_pLast(&_root), m_uLine(Engine::CAhsLineOrigin::GetFirstLine())
            {
            }

            // The line the entry was read from; 0 when unknown. Only after
            // the parse.
            std::uint32_t LineOf(const Engine::CAhsNode& _entry)
            {
                RecordNewEntries();
                const auto it = m_Lines.find(&_entry);
                return m_bLost || it == m_Lines.end() ? 0 : it->second;
            }

            Base::CStream* GetStream() const override { return m_Reader.GetStream(); }
            char Peek() override { return m_Reader.Peek(); }
            char GetChar() override { return Lost().GetChar(); }
            Base::CString ReadLine() override { return Lost().ReadLine(); }
            Base::CString ReadWord() override { return Lost().ReadWord(); }
            Base::CString ReadToEnd() override { return Lost().ReadToEnd(); }
            Base::CString Read(std::uint32_t _uCount) override { return Lost().Read(_uCount); }
            bool IsEndOfStream() override { return m_Reader.IsEndOfStream(); }
            std::uint32_t GetPosition() const override { return m_Reader.GetPosition(); }
            void Skip(std::uint32_t _uCount) override
            {
                // Only what the run handed out last is skipped, once.
                if (_uCount > m_uRunLength)
                    Lost();
                else
                    m_uLine += static_cast<std::uint32_t>(std::count(m_pRun, m_pRun + _uCount, '\n'));
                m_uRunLength = 0;
                m_Reader.Skip(_uCount);
            }
            std::uint32_t PeekRun(const char*& _pBytes) override
            {
                RecordNewEntries();
                m_uRunLine = m_uLine;
                std::uint32_t uCount = m_Reader.PeekRun(_pBytes);
                if (const void* pLineEnd = uCount > 0 ? std::memchr(_pBytes, '\n', uCount) : nullptr)
                    uCount = static_cast<std::uint32_t>(static_cast<const char*>(pLineEnd) - _pBytes) + 1;
                m_pRun = _pBytes;
                m_uRunLength = uCount;
                return uCount;
            }

        private:
            Base::IAsciiStreamReader& Lost()
            {
                m_bLost = true;
                m_uRunLength = 0;
                return m_Reader;
            }
            // The entries made since the last call, in the order of the text,
            // on the line of the run at hand.
            void RecordNewEntries()
            {
                for (const Engine::CAhsNode* pNext = After(m_pLast); pNext; pNext = After(pNext))
                {
                    m_Lines.emplace(pNext, m_uRunLine);
                    m_pLast = pNext;
                }
            }
            // The entry after _pNode in the order of the text, null at the
            // end of what was read: the parser adds entries only there.
            const Engine::CAhsNode* After(const Engine::CAhsNode* _pNode) const
            {
                if (_pNode->GetFirstChild())
                    return _pNode->GetFirstChild();
                for (; _pNode != &m_Root; _pNode = _pNode->GetParent())
                    if (_pNode->GetNextSibling())
                        return _pNode->GetNextSibling();
                return nullptr;
            }

            Base::IAsciiStreamReader& m_Reader;
            const Engine::CAhsNode& m_Root;
            const Engine::CAhsNode* m_pLast;
            std::unordered_map<const Engine::CAhsNode*, std::uint32_t> m_Lines;
            // The line of the next byte, and of the run handed out last.
            std::uint32_t m_uLine;
            std::uint32_t m_uRunLine = 0;
            const char* m_pRun = nullptr;
            std::uint32_t m_uRunLength = 0;
            bool m_bLost = false;
        };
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
        CEntryLines lines(_reader, *parser.GetRoot());
        parser.Parse(lines, _uSize);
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
                             "Type " + vecWords[0] + " nests more than " + Base::ConvertToString(MaxDepth) +
                                 " levels in " + strFileName);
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
            root.GetData() = CreateNodeCommand(*pInterpreter, *pEntry, strFileName, lines.LineOf(*pEntry));
            std::vector<std::pair<const Engine::CAhsNode*, CCommandNode*>> vecLevel{{pEntry, &root}};
            for (std::size_t i = 0; i < vecLevel.size(); ++i)
            {
                for (const Engine::CAhsNode* pChild = vecLevel[i].first->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                {
                    CCommandNode* pCommandNode = vecLevel[i].second->NewChildOnEnd();
                    pCommandNode->GetData() =
                        CreateNodeCommand(*pInterpreter, *pChild, strFileName, lines.LineOf(*pChild));
                    vecLevel.emplace_back(pChild, pCommandNode);
                }
            }
            tree.m_bTaken = true;
            pSet->AddType(Base::CCRCString(vecWords[0]), root, vecWords[0]);
        }
    }

    CGuiCommand* CComponentCreationInstructionsLoader::CreateNodeCommand(CGuiCommandInterpreter& _interpreter,
                                                                         const Engine::CAhsNode& _node,
                                                                         const Base::CString& _strFileName,
                                                                         std::uint32_t _uLine)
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
            pCommand->SetLine(_uLine);
        return pCommand;
    }

    void CComponentCreationInstructionsLoader::CreateResource(Engine::CResourceHandle& _handle,
                                                              const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CComponentCreationInstructionSet>(_strName);
    }
}
