/*
 * Reads AHS trees into modifier, game-parameter and resource-path data, and writes modifier data
 * back. Each loader gets the parsed root from CAhsDataLoader::Load and fills the data in place.
 * The modifier reader looks keys up anywhere below the root. The two list readers walk only the
 * root's direct children, in file order. The saver builds a fresh tree and hands it to the
 * parser's writer.
 */
#include "game/AhsModifierLoader.h"

#include "base/Convert.h"
#include "base/StreamWriter.h"
#include "game/GameDataSupport.h"

#include <utility>
#include <vector>

namespace Game
{
    void CAhsModifierLoader::Read(CModifierData& _data, const Engine::CAhsNode& _root)
    {
        // The keys are built once, on the first call, and are matched by their CRC. The text is
        // not compared again on later loads.
        static const Engine::CAhsKey s_Duration("Duration");
        static const Engine::CAhsKey s_Modifier("Modifier");
        static const Engine::CAhsKey s_Permanent("Permanent");
        static const Engine::CAhsKey s_Benefic("Benefic");
        static const Engine::CAhsKey s_Absolute("Absolute");
        static const Engine::CAhsKey s_OnBaseStat("OnBaseStat");
        static const Engine::CAhsKey s_Type("Type");
        static const Engine::CAhsKey s_Subtype("Subtype");

        // FindDescendant searches at any depth and takes the first match. A missing key leaves the
        // field with the value the data already held.
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_Duration.GetCRC()))
            _data.m_fDuration = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_Modifier.GetCRC()))
            _data.m_fAmount = Base::ConvertToFloat(pNode->GetValue());
        // The table pairs each key with the bool it sets, so one loop reads all four flags the
        // same way.
        const std::pair<const Engine::CAhsKey*, bool*> flags[] = {{&s_Permanent, &_data.m_bPermanent},
                                                                  {&s_Benefic, &_data.m_bBenefic},
                                                                  {&s_Absolute, &_data.m_bAbsolute},
                                                                  {&s_OnBaseStat, &_data.m_bOnBaseStat}};
        for (const auto& flag : flags)
        {
            if (const Engine::CAhsNode* pNode = _root.FindDescendant(flag.first->GetCRC()))
                *flag.second = Base::ConvertToBool(pNode->GetValue());
        }
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_Type.GetCRC()))
            _data.m_strType = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_Subtype.GetCRC()))
            _data.m_uSubtype = Base::ConvertToUInt(pNode->GetValue());
    }

    bool CAhsModifierSaver::Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        Engine::CAhsParser parser;
        // With no modifier data, the root stays empty, and Save still returns the result of
        // writing that empty tree.
        if (const CModifierData* pData = GetGameData<CModifierData>(_handle))
        {
            Engine::CAhsNode* pRoot = parser.GetRoot();
            // The keys are written in this fixed order. Read finds each one by name, so the order
            // does not matter when the file is loaded again.
            pRoot->AddChild("Duration")->SetValue(pData->m_fDuration);
            pRoot->AddChild("Modifier")->SetValue(pData->m_fAmount);
            pRoot->AddChild("Permanent")->SetValue(pData->m_bPermanent);
            pRoot->AddChild("Benefic")->SetValue(pData->m_bBenefic);
            pRoot->AddChild("Absolute")->SetValue(pData->m_bAbsolute);
            pRoot->AddChild("OnBaseStat")->SetValue(pData->m_bOnBaseStat);
            pRoot->AddChild("Type")->SetValue(pData->m_strType);
            pRoot->AddChild("Subtype")->SetValue(pData->m_uSubtype);
        }
        return parser.Write(_writer);
    }

    void CAhsGameParamsLoader::Read(CGameParamsData& _data, const Engine::CAhsNode& _root)
    {
        // Each direct child becomes one parameter, in file order. A child whose name already
        // exists is still passed to AddParam, which decides what happens to it.
        for (const Engine::CAhsNode* pChild = _root.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            _data.AddParam(pChild->GetName(), Base::ConvertToFloat(pChild->GetValue()));
    }

    void CAhsGameResourcePathsLoader::Read(CGameResourcePathsData& _data, const Engine::CAhsNode& _root)
    {
        // Every entry is collected before any is added. ReadFileNameValue can throw on a bad
        // value, and the throw then leaves before a single AddPath has run.
        std::vector<std::pair<Base::CString, Base::CFileName>> entries;
        for (const Engine::CAhsNode* pChild = _root.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            entries.emplace_back(pChild->GetName(), ReadFileNameValue(_data, *pChild));
        for (const auto& entry : entries)
            _data.AddPath(entry.first, entry.second);
    }
}
