/*
 * Converts display layers between enum values and the names files use, and reads and writes the
 * common per-instance settings of a placed object as AHS child nodes. The name table runs in enum
 * order from Ground, so a layer's name sits at its value minus Ground and a matched name's index
 * plus Ground is its layer. Load fills only the fields whose keys are present and masks the depth
 * into the bits below the layer; Save writes all seven keys every time.
 */
#include "game/GameObjectInstanceInfo.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"

namespace Game
{
    namespace
    {
        // The order must follow DisplayLayer from Ground to UnderGUI, since both lookups index
        // this table by the offset from Ground.
        const char* const s_aszLayerNames[] = {"Ground", "Back", "Normal", "Front", "Sky", "UnderGUI"};
    }

    Base::CString DisplayLayerToString(DisplayLayer::Type _eLayer)
    {
        // The range is checked before indexing, so None (0) and any value past UnderGUI are
        // rejected instead of reading outside the six entries.
        if (!Base::Verify(_eLayer >= DisplayLayer::Ground && _eLayer <= DisplayLayer::UnderGUI, "0",
                          "Unkown layer type"))
            return Base::CString();
        // For example Front (4) minus Ground (1) gives index 3, "Front".
        return s_aszLayerNames[_eLayer - DisplayLayer::Ground];
    }

    DisplayLayer::Type DisplayLayerFromString(const Base::CString& _strName)
    {
        // Six is the table's length; a match at i gives Ground + i, e.g. i = 4 gives Sky (5).
        for (std::int32_t i = 0; i < 6; ++i)
        {
            if (_strName == s_aszLayerNames[i])
                return static_cast<DisplayLayer::Type>(DisplayLayer::Ground + i);
        }
        // A world file may give it for each of its objects.
        static const Base::CEntryCheck s_Unknown{"0", "Unknown layer types"};
        Base::VerifyEntry(false, s_Unknown, _strName + " is an unkown layer type");
        return DisplayLayer::None;
    }

    const std::vector<DisplayLayer::Type>& GetDisplayLayerValues()
    {
        static const std::vector<DisplayLayer::Type> s_Values{DisplayLayer::Ground, DisplayLayer::Back,
                                                              DisplayLayer::Normal, DisplayLayer::Front,
                                                              DisplayLayer::Sky,    DisplayLayer::UnderGUI};
        return s_Values;
    }

    void CGameObjectInstanceInfo::Load(const Engine::CAhsNode* _pNode)
    {
        static const Engine::CAhsKey s_Visible("Visible");
        static const Engine::CAhsKey s_Active("Active");
        static const Engine::CAhsKey s_Name("Name");
        static const Engine::CAhsKey s_Position("Position");
        static const Engine::CAhsKey s_LifeTime("LifeTime");
        static const Engine::CAhsKey s_Depth("Depth");
        static const Engine::CAhsKey s_DisplayLayer("DisplayLayer");

        if (!_pNode)
            return;
        // Keys are matched by CRC among direct children only; an absent key keeps the value
        // already in the field, so Load can be applied over an earlier copy.
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Visible.GetCRC()))
            m_bVisible = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Active.GetCRC()))
            m_bActive = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Name.GetCRC()))
            m_strName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Position.GetCRC()))
            m_vPosition = pNode->GetValueAsVector();
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_LifeTime.GetCRC()))
            m_fLifeTime = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_Depth.GetCRC()))
        {
            m_Depth = Base::ConvertToUInt(pNode->GetValue());
            static const Base::CEntryCheck s_TooDeep{"m_Depth < (1 << Game::DisplayWeight::TypeLayer)",
                                                     "Depth should be < 8192"};
            static_assert(DisplayWeight::DepthLimit == 8192, "the check's text names the limit");
            // The report comes first, then the value is still kept in range below rather than
            // rejected.
            if (m_Depth >= DisplayWeight::DepthLimit)
                Base::VerifyEntry(false, s_TooDeep, "Depth should be < " + Base::ConvertToString(DisplayWeight::DepthLimit));
            // Keeps the low 13 bits so the depth never reaches the layer's bits; e.g. 8200 becomes
            // 8, while 8191 stays 8191.
            m_Depth &= DisplayWeight::DepthLimit - 1;
        }
        if (const Engine::CAhsNode* pNode = _pNode->FindChild(s_DisplayLayer.GetCRC()))
            m_DisplayLayer = DisplayLayerFromString(pNode->GetValue());
    }

    void CGameObjectInstanceInfo::Save(Engine::CAhsNode* _pNode) const
    {
        if (!_pNode)
            return;
        _pNode->AddChild("Visible")->SetValue(m_bVisible);
        _pNode->AddChild("Active")->SetValue(m_bActive);
        _pNode->AddChild("Name")->SetValue(m_strName);
        _pNode->AddChild("Position")->SetValue(m_vPosition);
        _pNode->AddChild("LifeTime")->SetValue(m_fLifeTime);
        _pNode->AddChild("Depth")->SetValue(m_Depth);
        // The layer is written by name, so a None layer is reported and written as empty text,
        // which Load reads back as None with another report.
        _pNode->AddChild("DisplayLayer")->SetValue(DisplayLayerToString(m_DisplayLayer));
    }
}
