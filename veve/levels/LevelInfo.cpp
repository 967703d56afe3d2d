/*
 * Builds the level step of a progression and its loader. A CLevelInfo keeps the player's results
 * beside a typed handle to its CLevelInfoData, and every data getter goes through Data(), which
 * falls back to one static empty instance when the handle holds nothing. CLevelProgression creates
 * such a step for each step file and casts its steps back to CLevelInfo for callers. The loader
 * lets the base step loader read its keys first, then fills the level fields into the same
 * resource.
 */
#include "veve/levels/LevelInfo.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "veve/levels/VeveDataFiles.h"

#include <algorithm>

namespace Orx
{
    namespace
    {
        // Upcasts by assignment so the base constructor can take the handle in its own type; the
        // base is built before m_hLevelInfoData, so it cannot use that member.
        Engine::CTypedResourceHandle<Game::CProgressionStepData> AsStepData(
            const Engine::CTypedResourceHandle<CLevelInfoData>& _hData)
        {
            Engine::CTypedResourceHandle<Game::CProgressionStepData> hStep;
            hStep = _hData;
            return hStep;
        }
    }

    CLevelInfo::CLevelInfo(const Engine::CTypedResourceHandle<CLevelInfoData>& _hData)
        : Game::CProgressionStep(AsStepData(_hData)), m_hLevelInfoData(_hData)
    {
    }

    CLevelInfo::~CLevelInfo()
    {
        m_hLevelInfoData.Release();
    }

    void CLevelInfo::SubmitScore(std::uint32_t _uValue)
    {
        // Keeps the lowest value: from the start value 4294967295, submitting 120 gives 120, and a
        // later 150 leaves 120.
        m_Results.m_uBestScore = std::min(m_Results.m_uBestScore, _uValue);
    }

    void CLevelInfo::SubmitCycleCount(std::uint32_t _uValue)
    {
        // Keeps the highest: from 0, submitting 3 then 2 leaves 3.
        m_Results.m_uBestCycleCount = std::max(m_Results.m_uBestCycleCount, _uValue);
    }

    const CLevelInfoData& CLevelInfo::Data() const
    {
        // Built once, on the first call; its defaults (gold medal shown, no unlocked levels, empty
        // strings) answer for an info without data, and because it is static the references the
        // getters return stay valid.
        static const CLevelInfoData s_Empty;
        return m_hLevelInfoData.Get() ? *m_hLevelInfoData : s_Empty;
    }

    bool CLevelInfo::ShowGoldMedal() const
    {
        return Data().m_bShowGoldMedal;
    }

    const Base::CString& CLevelInfo::GetCategory() const
    {
        return Data().m_strCategory;
    }

    const Base::CString& CLevelInfo::GetWinRtcIdentifier() const
    {
        return Data().m_strWinRtcIdentifier;
    }

    const Base::CString& CLevelInfo::GetLoseRtcIdentifier() const
    {
        return Data().m_strLoseRtcIdentifier;
    }

    std::uint32_t CLevelInfo::GetLevelUnlockedCount() const
    {
        return static_cast<std::uint32_t>(Data().m_LevelUnlocked.size());
    }

    const Base::CFileName& CLevelInfo::GetLevelUnlocked(std::uint32_t _uIndex) const
    {
        // Verify reports and yields false when out of range: with two unlocked levels, index 2 is
        // reported and gives the empty name.
        if (!Base::Verify(_uIndex < GetLevelUnlockedCount(), "_uIndex < m_LevelUnlocked.GetSize()",
                          "Index out of bounds"))
            return Base::CFileName::Empty();
        return Data().m_LevelUnlocked[_uIndex];
    }

    Game::CProgressionStep* CLevelProgression::CreateStep(
        const Engine::CTypedResourceHandle<Game::CProgressionStepData>& _hStepData)
    {
        Engine::CTypedResourceHandle<CLevelInfoData> hData;
        // An invalid step handle leaves hData empty, so the step is still created and answers with
        // empty data.
        if (_hStepData.IsValidHandle())
            hData = _hStepData.StaticCast<CLevelInfoData>();
        return new CLevelInfo(hData);
    }

    CLevelInfo* CLevelProgression::GetCurrentLevelInfo() const
    {
        return Base::DynamicCast<CLevelInfo>(GetCurrentStep(), true);
    }

    CLevelInfo* CLevelProgression::GetPreviousLevelInfo() const
    {
        const std::uint32_t uCurrent = GetCurrentIndex();
        // At index 0 there is no step before, so step 0 itself is returned: current 3 gives step
        // 2, current 0 gives step 0.
        return Base::DynamicCast<CLevelInfo>(GetStep(uCurrent > 0 ? uCurrent - 1 : 0), true);
    }

    CLevelInfo* CLevelProgression::GetLevelInfo(std::uint32_t _uIndex) const
    {
        if (!Base::Verify(_uIndex < GetLevelInfoCount(), "_uIndex < m_Steps.GetSize()", "Index out of bounds"))
            return nullptr;
        return Base::DynamicCast<CLevelInfo>(GetStep(_uIndex), true);
    }

    void CAhsLevelInfoLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Get-or-create by name, so a name loaded twice fills the same resource.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CLevelInfoData>(_strName);
    }

    void CAhsLevelInfoLoader::LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot)
    {
        static const Engine::CAhsKey s_WinRtcIdentifier("WinRtcIdentifier");
        static const Engine::CAhsKey s_LoseRtcIdentifier("LoseRtcIdentifier");
        static const Engine::CAhsKey s_Category("Category");
        static const Engine::CAhsKey s_ShowGoldMedal("ShowGoldMedal");
        static const Engine::CAhsKey s_LevelUnlocked("LevelUnlocked");

        // The base keys come first; a missing data resource or root stops right after them.
        Game::CAhsProgressionStepLoader::LoadExtra(_handle, _pRoot);
        CLevelInfoData* pData = Engine::GetDataResource<CLevelInfoData>(_handle);
        if (!pData || !_pRoot)
            return;
        // Each key is searched by its CRC anywhere below the root, not only among its direct
        // children.
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_WinRtcIdentifier.GetCRC()))
            pData->m_strWinRtcIdentifier = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_LoseRtcIdentifier.GetCRC()))
            pData->m_strLoseRtcIdentifier = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_Category.GetCRC()))
            pData->m_strCategory = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_ShowGoldMedal.GetCRC()))
            pData->m_bShowGoldMedal = Base::ConvertToBool(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _pRoot->FindDescendant(s_LevelUnlocked.GetCRC()))
        {
            for (const Engine::CAhsNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                const Base::CFileName level = ReadFileName(*pData, *pChild);
                // An empty value is kept as an empty name, holding its place so later entries keep
                // their positions; a non-empty value that is no valid name is dropped.
                if (level.IsValid() || pChild->GetValue().IsEmpty())
                    pData->m_LevelUnlocked.push_back(level);
            }
        }
    }
}
