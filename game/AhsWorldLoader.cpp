/*
 * Reads and writes "ahsworld" files. Load parses the text and reads the tile size and count over
 * the data's current values. It builds one instance tree per child of the root's "Nodes" through
 * LoadNode. Sizes and trees reach the data only after every tree has been read, so a throw leaves
 * the data as it was. LoadNode and SaveNode walk a tree with an explicit stack, pushing children
 * in reverse so they come out in file order. The saver writes the same keys back, including the
 * tile count as two numbers joined by a blank.
 */
#include "game/AhsWorldLoader.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Exception.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/application/Application.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "game/Game.h"
#include "game/GameObject.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameObjectInstanceInfo.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Game
{
    namespace
    {
        // The numbers of a value made of pieces separated by single blanks;
        // an empty piece is no number.
        std::vector<Base::CString> SplitValue(const Base::CString& _strValue)
        {
            std::vector<Base::CString> vecPieces;
            // Example: "32 16" gives two pieces. "32" gives one piece, so only the width changes
            // and the height keeps its former value.
            _strValue.Split(vecPieces, " ");
            return vecPieces;
        }

        // How the error names a placed object: its type and, when it has
        // one, its name.
        Base::CString DescribeObject(const Engine::CAhsNode& _objectNode)
        {
            static const Engine::CAhsKey s_Name("Name");
            // The object node's value is its type name, the same text LoadNode stores as the
            // instance's type name.
            Base::CString strText = "the placed object " + Base::ReportedName(_objectNode.GetValue(),
                                                                              Base::ReportedNameStart, "'");
            if (const Engine::CAhsNode* pName = _objectNode.FindChild(s_Name.GetCRC()))
                strText += " named " + Base::ReportedName(pName->GetValue(), Base::ReportedNameStart, "'");
            return strText;
        }

        [[noreturn]] void Fail(const CWorldData& _data, const char* _szExpression, const Base::CString& _strText)
        {
            // Every message starts with the world data's name, so the error tells which file
            // failed before it tells which object.
            throw Base::CException(_szExpression, _data.GetName() + ": " + _strText);
        }
    }

    void CAhsWorldLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // GetOrCreateResource hands back the existing data when the name is already known, so a
        // second request for the same name shares one CWorldData.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CWorldData>(_strName);
    }

    void CAhsWorldLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                               std::uint32_t _uSize)
    {
        static const Engine::CAhsKey s_TileSize("TileSize");
        static const Engine::CAhsKey s_TileCount("TileCount");
        static const Engine::CAhsKey s_Nodes("Nodes");

        // A handle of another class yields null, and nothing is parsed.
        CWorldData* pData = Engine::GetDataResource<CWorldData>(_handle);
        if (!pData)
            return;
        Engine::CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const Engine::CAhsNode* pRoot = parser.GetRoot();

        // The current values are copied first, so a missing key or a missing piece keeps what the
        // data held. The copies are written back only after the nodes have loaded.
        Maths::C2DSize<float> tileSize = pData->m_TileSize;
        if (const Engine::CAhsNode* pNode = pRoot->FindDescendant(s_TileSize.GetCRC()))
        {
            const std::vector<Base::CString> vecPieces = SplitValue(pNode->GetValue());
            if (vecPieces.size() > 0 && !vecPieces[0].IsEmpty())
                tileSize.width = Base::ConvertToFloat(vecPieces[0]);
            if (vecPieces.size() > 1 && !vecPieces[1].IsEmpty())
                tileSize.height = Base::ConvertToFloat(vecPieces[1]);
        }
        Maths::C2DSize<std::uint32_t> tileCount = pData->m_TileCount;
        if (const Engine::CAhsNode* pNode = pRoot->FindDescendant(s_TileCount.GetCRC()))
        {
            const std::vector<Base::CString> vecPieces = SplitValue(pNode->GetValue());
            if (vecPieces.size() > 0 && !vecPieces[0].IsEmpty())
                tileCount.width = Base::ConvertToUInt(vecPieces[0]);
            if (vecPieces.size() > 1 && !vecPieces[1].IsEmpty())
                tileCount.height = Base::ConvertToUInt(vecPieces[1]);
        }

        // Nothing reaches the data before the whole file has been read.
        std::vector<CWorldData::InstanceNode*> vecRoots;
        try
        {
            // FindChild looks only at the root's direct children. The "Nodes" lists nested inside
            // placed objects are therefore never taken for the world's list, unlike the tile keys,
            // which are searched at any depth.
            if (const Engine::CAhsNode* pNodes = pRoot->FindChild(s_Nodes.GetCRC()))
            {
                for (const Engine::CAhsNode* pChild = pNodes->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                    vecRoots.push_back(LoadNode(*pData, *pChild, nullptr));
            }
        }
        catch (...)
        {
            // Top-level trees that finished before the failure are destroyed, then the same
            // exception is rethrown unchanged.
            for (CWorldData::InstanceNode* pTree : vecRoots)
                CWorldData::DestroyTree(pTree);
            throw;
        }
        // The data is changed only here, after every tree has been read.
        pData->m_TileSize = tileSize;
        pData->m_TileCount = tileCount;
        for (CWorldData::InstanceNode* pTree : vecRoots)
            pData->AddRootNode(pTree);
    }

    CWorldData::InstanceNode* CAhsWorldLoader::LoadNode(const CWorldData& _data, const Engine::CAhsNode& _objectNode,
                                                         CWorldData::InstanceNode* _pParent)
    {
        static const Engine::CAhsKey s_Resource("Resource");
        static const Engine::CAhsKey s_Nodes("Nodes");

        // dynamic_cast gives null when the running application is not a CGame. The registry test
        // just below then fails the load.
        CGame* pGame = dynamic_cast<CGame*>(Engine::CApplication::GetInstance());
        const CGameObjectFactoryRegistry* pRegistry = pGame ? pGame->GetGameObjectFactoryRegistry() : nullptr;
        // Fail always throws, so the code below never runs with a null registry.
        if (!pRegistry)
            Fail(_data, "pGame", "world files are read only by a game application");
        Engine::CResourceManager& manager = Engine::GetLoaderResourceManager();

        CWorldData::InstanceNode* pTop = nullptr;
        try
        {
            // Depth first, in file order: the data files are requested in
            // the order in which the objects stand in the file.
            std::vector<std::pair<const Engine::CAhsNode*, CWorldData::InstanceNode*>> vecStack{{&_objectNode, _pParent}};
            while (!vecStack.empty())
            {
                const Engine::CAhsNode& objectNode = *vecStack.back().first;
                CWorldData::InstanceNode* pParent = vecStack.back().second;
                vecStack.pop_back();

                const Engine::CAhsNode* pResource = objectNode.FindChild(s_Resource.GetCRC());
                // Verify reports the missing key, and Fail then throws with the object's
                // description.
                if (!Base::Verify(pResource != nullptr, "pNode", "World node without a game object"))
                    Fail(_data, "pNode", DescribeObject(objectNode) + " has no 'Resource'");
                const Base::CString& strFile = pResource->GetValue();
                if (!Base::CFileName::IsValidText(strFile))
                    Fail(_data, "Base::CFileName::IsValidText(strFile)",
                         "the 'Resource' of " + DescribeObject(objectNode) +
                             " is not a valid file name: " + Base::ReportedPath(strFile));
                const Base::CFileName fileName(strFile);
                // The loader test runs before LoadResource, so a file of unknown type fails the
                // world load instead of being requested.
                if (!manager.HasLoader(fileName))
                    Fail(_data, "pInfo && pInfo->m_pLoader",
                         "the 'Resource' of " + DescribeObject(objectNode) + " names a file of no known type: " +
                             Base::ReportedPath(strFile));

                // This info carries only the type name and the data handle. The factory needs
                // nothing more to construct the object.
                CGameObjectInstanceInfo temporary;
                temporary.m_strTypeName = objectNode.GetValue();
                const Engine::CResourceHandle hResource = manager.LoadResource(fileName);
                // An invalid handle skips this test and is stored as it is. A handle of another
                // class is reported and not stored, so the object gets no data and loading goes
                // on.
                if (hResource.IsValidHandle() &&
                    !hResource.GetResource()->IsTypeOf(Base::CTypeInfo<CGameObjectData>::GetID()))
                {
                    static const Base::CEntryCheck s_OtherClass{
                        "!_handle.IsValidHandle() || (*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
                        "Invalid handle implicit cast"};
                    Base::VerifyEntry(false, s_OtherClass, "Invalid handle implicit cast");
                    Engine::ReportDataError(_data, "the 'Resource' of " + DescribeObject(objectNode) +
                                                       " is no game-object data: " + Base::ReportedPath(strFile));
                }
                else
                {
                    temporary.m_hData = hResource;
                }

                // Only constructed: an object that started would act on its
                // data now (an effect would be launched and left running).
                CGameObject* pObject = pRegistry->ConstructGameObject(temporary);
                if (!pObject)
                    Fail(_data, "oIter != m_Factories.End()",
                         DescribeObject(objectNode) + " is of a type without factory");
                // The unique_ptr frees the instance info if its Load throws before a tree node
                // owns it.
                std::unique_ptr<CGameObjectInstanceInfo> pInfo(pObject->CreateInstanceInfo(temporary));
                // The throw-away object has served its purpose once it has created the info, so it
                // is deleted before the keys are read.
                delete pObject;
                pInfo->Load(&objectNode);

                CWorldData::InstanceNode* pNode = new CWorldData::InstanceNode();
                // Ownership of the info passes to the tree node, so the node's tree deletes it
                // from here on.
                pNode->GetData() = pInfo.release();
                // The node is linked at once. Nodes made before a later throw are then reachable
                // from pTop, or from the caller's parent, when the catch runs.
                if (pParent)
                    pParent->AddChildOnEnd(pNode);
                // The first entry popped is _objectNode itself, so pTop is always the node made
                // for it. On a normal return pTop is never null, since that first pass either
                // creates a node or throws.
                if (!pTop)
                    pTop = pNode;

                if (const Engine::CAhsNode* pNodes = objectNode.FindChild(s_Nodes.GetCRC()))
                {
                    const std::size_t uFirst = vecStack.size();
                    for (const Engine::CAhsNode* pChild = pNodes->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                        vecStack.emplace_back(pChild, pNode);
                    // Example: children A, B and C are pushed as A B C and reversed to C B A. A is
                    // popped next, so its whole subtree is read before B, as in the file.
                    std::reverse(vecStack.begin() + static_cast<std::ptrdiff_t>(uFirst), vecStack.end());
                }
            }
        }
        catch (...)
        {
            // Below a parent, the new nodes are the parent tree's to delete.
            if (pTop && !_pParent)
                CWorldData::DestroyTree(pTop);
            throw;
        }
        return pTop;
    }

    bool CAhsWorldSaver::Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        Engine::CAhsParser parser;
        Engine::CAhsNode* pRoot = parser.GetRoot();
        // A handle of another class gives null here. The tree then stays empty, and Save still
        // returns the result of writing it.
        if (const CWorldData* pData = Engine::GetDataResource<CWorldData>(_handle))
        {
            pRoot->AddChild("TileSize")->SetValue(pData->m_TileSize);
            // The count is written as two numbers joined by one blank, which is the form Load
            // splits back into width and height.
            pRoot->AddChild("TileCount")->SetValue(Base::ConvertToString(pData->m_TileCount.width) + " " +
                                                   Base::ConvertToString(pData->m_TileCount.height));
            Engine::CAhsNode* pNodes = pRoot->AddChild("Nodes");
            // Only the root nodes are listed here. SaveNode writes everything below each one.
            for (const CWorldData::InstanceNode* pNode : pData->GetRootNodes())
                SaveNode(*pNode, *pNodes);
        }
        return parser.Write(_writer);
    }

    void CAhsWorldSaver::SaveNode(const CWorldData::InstanceNode& _node, Engine::CAhsNode& _parent) const
    {
        // The stack works as in LoadNode, pairing each instance with the "Nodes" list that
        // receives its "Node".
        std::vector<std::pair<const CWorldData::InstanceNode*, Engine::CAhsNode*>> vecStack{{&_node, &_parent}};
        while (!vecStack.empty())
        {
            const CWorldData::InstanceNode* pNode = vecStack.back().first;
            Engine::CAhsNode* pParent = vecStack.back().second;
            vecStack.pop_back();

            // Every instance gets a "Node", even one without instance info.
            Engine::CAhsNode* pObjectNode = pParent->AddChild("Node");
            Engine::CAhsNode* pResource = nullptr;
            if (const CGameObjectInstanceInfo* pInfo = pNode->GetData())
            {
                pObjectNode->SetValue(pInfo->m_strTypeName);
                // The info writes its own keys before "Resource" is added, so "Resource" comes
                // after them in the node.
                pInfo->Save(pObjectNode);
                pResource = pObjectNode->AddChild("Resource");
                if (pInfo->m_hData.IsValidHandle())
                    pResource->SetValue(pInfo->m_hData->GetFileName());
            }
            else
            {
                // An instance without info gets a "Node" with no type name and a bare "Resource"
                // child.
                pObjectNode->AddChild("Resource");
            }
            // "Nodes" is added only when the instance has children, so a leaf writes no empty
            // list.
            if (pNode->GetFirstChild())
            {
                Engine::CAhsNode* pNodes = pObjectNode->AddChild("Nodes");
                const std::size_t uFirst = vecStack.size();
                for (const CWorldData::InstanceNode* pChild = pNode->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                    vecStack.emplace_back(pChild, pNodes);
                // The reversal keeps siblings in their tree order, as in LoadNode.
                std::reverse(vecStack.begin() + static_cast<std::ptrdiff_t>(uFirst), vecStack.end());
            }
        }
    }
}
