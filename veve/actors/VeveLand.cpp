/*
 * Runs a farm plot in the world. Interact reads Marvin's tool and the crop's state and only picks
 * his next state; Dig, Water, Spray, PlantSeed and Harvest then change the plot when that state
 * acts. The crop is reached through m_pSeed, a pointer to an object the world holds as a child of
 * the plot's node, which is why RemoveSeed asks the world to destroy it. The water level is kept
 * in the object, but the obstacle level is kept in the instance info, so digging changes what
 * CloneInstanceInfo copies.
 */
#include "veve/actors/VeveLand.h"

#include "base/Assert.h"
#include "engine/render/RenderTarget.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Product.h"
#include "veve/actors/Seed.h"

namespace Orx
{
    // Members are initialised in declaration order with m_hData first, so the picture and the
    // water can read the cast handle; without valid data the water starts at 0.
    CVeveLand::CVeveLand(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CVeveLandData>(_info.m_hData)),
          m_Picture(PatchOf(m_hData)), m_fWater(m_hData.IsValidHandle() ? m_hData->m_fWaterAmount : 0.0f)
    {
    }

    CVeveLand::~CVeveLand()
    {
        m_pSeed = nullptr;
        m_hData.Release();
    }

    void CVeveLand::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    bool CVeveLand::Holds(const CMarvin& _marvin, const Base::CString& _strToolName)
    {
        const CMarvinTool* pTool = _marvin.GetTool();
        return pTool && !_strToolName.IsEmpty() && pTool->GetName() == _strToolName;
    }

    void CVeveLand::Interact(CMarvin& _marvin)
    {
        _marvin.CountUsefulDelivery();
        // Stands in when the plot has no data; its tool names are empty, so none of the Holds
        // tests below can match.
        static const CVeveLandData s_Defaults;
        const CVeveLandData& data = m_hData.IsValidHandle() ? *m_hData : s_Defaults;
        const CMarvinTool* pTool = _marvin.GetTool();
        auto idle = [&] {
            _marvin.ChangeState(MarvinState::Idle);
            _marvin.ResetUsefulDeliveries();
        };

        // The first matching branch wins, so the order is the priority: with a crop, the cleaning
        // tool digs before watering, spraying or harvesting are tried. Watering needs no crop, and
        // the growth branch changes no state, it only doubles the crop's growth factor. Example: a
        // grown, healthy crop, Marvin with no tool and with cargo room fails every tool test and
        // reaches Harvest.
        if (m_pSeed && Holds(_marvin, data.m_strCleaningToolName))
            _marvin.ChangeState(MarvinState::Dig);
        else if (Holds(_marvin, data.m_strWateringToolName))
            _marvin.ChangeState(MarvinState::Water);
        else if (!m_pSeed && Holds(_marvin, data.m_strObstacleToolName) && GetObstacleLevel() > 0)
            _marvin.ChangeState(MarvinState::Dig);
        else if (m_pSeed && m_pSeed->IsInfested() && Holds(_marvin, data.m_strSprayToolName))
            _marvin.ChangeState(MarvinState::Spray);
        else if (!m_pSeed && pTool && pTool->GetResource().IsValidHandle())
        {
            // Planting on a plot that still has obstacles answers Idle, which also resets the
            // useful-delivery count.
            if (GetObstacleLevel() > 0)
                idle();
            else
                _marvin.ChangeState(MarvinState::Seed);
        }
        else if (m_pSeed && Holds(_marvin, data.m_strGrowthToolName))
            m_pSeed->SetGrowthFactor(2.0f);
        else if (m_pSeed && m_pSeed->IsRotten())
            _marvin.ChangeState(MarvinState::HarvestRotten);
        else if (m_pSeed && m_pSeed->IsGrown() && !m_pSeed->IsInfested() && _marvin.HasCargoRoom())
            _marvin.ChangeState(MarvinState::Harvest);
        else
            idle();
    }

    Maths::C2DVector<float>& CVeveLand::GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                            const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vPoint = GetWorldPosition() + m_Picture.GetCentre();
        return _vPoint;
    }

    void CVeveLand::Dig()
    {
        // A plot with a crop loses only the crop; obstacles are lowered only on a bare plot, one
        // level per call.
        if (m_pSeed)
        {
            RemoveSeed();
            return;
        }
        // The level is lowered in the instance info itself and never goes below 0.
        auto* pInstance = Base::DynamicCast<CVeveLandInstanceInfo>(GetInstanceInfo());
        if (pInstance && pInstance->m_uObstacleLevel > 0)
            --pInstance->m_uObstacleLevel;
    }

    void CVeveLand::Water()
    {
        if (m_hData.IsValidHandle())
            m_fWater = m_hData->m_fWaterAmount;
    }

    void CVeveLand::Spray()
    {
        if (m_pSeed)
            m_pSeed->Cure();
    }

    void CVeveLand::PlantSeed(const Engine::CResourceHandle& _hSeed)
    {
        if (!Base::Verify(_hSeed.IsValidHandle() && _hSeed.GetResource()->IsTypeOf(CSeedData::GetStaticType()),
                          "!_handle.IsValidHandle() || (*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
                          "Invalid handle implicit cast: '" + Engine::GetResourceName(_hSeed) +
                              "' is no seed data, nothing is planted"))
            return;
        Game::CWorldNode* pNode = GetNode();
        Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr;
        Game::CGame* pGame = Game::CGame::GetInstance();
        // This comes after the type check, so a bad handle is reported even on a plot that could
        // not plant anyway.
        if (m_pSeed || !pWorld || !pGame)
            return;

        const Maths::CRect<float> bounds = GetLocalBounds();
        Game::CGameObjectInstanceInfo info;
        // Half the width and height of the local bounds: with bounds from (0, 0) to (64, 48) the
        // crop is placed at (32, 24).
        info.m_vPosition = Maths::C2DVector<float>((bounds.right - bounds.left) * 0.5f, (bounds.bottom - bounds.top) * 0.5f);
        info.m_hData = _hSeed;
        info.m_strTypeName = "Seed";
        Game::CGameObject* pObject = pGame->CreateGameObject(info);
        CSeed* pSeed = dynamic_cast<CSeed*>(pObject);
        // An object of another class is deleted and the plot stays without crop.
        if (!pSeed)
        {
            delete pObject;
            return;
        }
        m_pSeed = pSeed;
        pSeed->Plant(*this);
        pWorld->AddObject(pNode, pSeed);
    }

    CProduct* CVeveLand::Harvest()
    {
        return m_pSeed ? m_pSeed->Harvest() : nullptr;
    }

    bool CVeveLand::ConsumeWater(float _fAmount)
    {
        // Example: 3 units less 5 clamps to 0 and returns false; 3 less 1 leaves 2 and returns
        // true. Using up exactly the rest also returns false.
        m_fWater -= _fAmount;
        if (m_fWater < 0.0f)
            m_fWater = 0.0f;
        return m_fWater > 0.0f;
    }

    void CVeveLand::RemoveSeed()
    {
        if (!m_pSeed)
            return;
        // The world is found through the crop's own node; a crop outside any world is not
        // destroyed, but the pointer is cleared either way.
        Game::CWorldNode* pNode = m_pSeed->Game::CGameObject::GetNode();
        if (Game::CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr)
            pWorld->DestroyObject(m_pSeed);
        m_pSeed = nullptr;
    }

    void CVeveLand::Infest()
    {
        if (m_pSeed && !m_pSeed->IsInfested())
            m_pSeed->Infest();
    }

    std::uint32_t CVeveLand::GetObstacleLevel() const
    {
        const auto* pInstance = Base::DynamicCast<CVeveLandInstanceInfo>(GetInstanceInfo());
        return pInstance ? pInstance->m_uObstacleLevel : 0;
    }

    bool CVeveLand::Contains(const Maths::C2DVector<float>& _vPoint) const
    {
        static const CVeveLandData s_Defaults;
        // Example: at world position (100, 50) with a patch centre of (32, 32) and the default
        // area, x from 100 to 164 and y from 50 to 114 are inside.
        const Maths::CRect<float>& area = m_hData.IsValidHandle() ? m_hData->m_InteractiveArea : s_Defaults.m_InteractiveArea;
        const Maths::C2DVector<float> vCentre = GetWorldPosition() + m_Picture.GetCentre();
        return vCentre.x + area.left <= _vPoint.x && _vPoint.x <= vCentre.x + area.right &&
               vCentre.y + area.top <= _vPoint.y && _vPoint.y <= vCentre.y + area.bottom;
    }

    Game::CGameObjectInstanceInfo* CVeveLand::CloneInstanceInfo() const
    {
        // Any other instance info goes through CreateInstanceInfo, so only data, name and type
        // name survive and the obstacle level is 0.
        if (const auto* pInstance = Base::DynamicCast<CVeveLandInstanceInfo>(GetInstanceInfo()))
            return new CVeveLandInstanceInfo(*pInstance);
        return CreateInstanceInfo(Info());
    }

    Game::CGameObjectInstanceInfo* CVeveLand::CreateInstanceInfo(const Game::CGameObjectInstanceInfo& _info) const
    {
        if (const auto* pInstance = Base::DynamicCast<CVeveLandInstanceInfo>(&_info))
            return new CVeveLandInstanceInfo(*pInstance);
        CVeveLandInstanceInfo* pInstance = new CVeveLandInstanceInfo();
        pInstance->m_hData = _info.m_hData;
        pInstance->m_strName = _info.m_strName;
        pInstance->m_strTypeName = _info.m_strTypeName;
        return pInstance;
    }

    void CVeveLand::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        // Without a patch nothing is drawn, not even the base content.
        if (!m_Picture.Get())
            return;
        m_Picture.Render(_pTarget);
        const std::uint32_t uLevel = GetObstacleLevel();
        // Level n uses entry n - 1, so level 2 needs at least two entries; a missing or invalid
        // entry skips the overlay.
        if (uLevel > 0 && _pTarget && m_hData.IsValidHandle() && uLevel <= m_hData->m_ObstacleMaterials.size() &&
            m_hData->m_ObstacleMaterials[uLevel - 1].IsValidHandle())
            _pTarget->DrawQuad(m_Picture.GetBounds(), m_hData->m_ObstacleMaterials[uLevel - 1], Base::CColor::White());
        Game::CGameObject::RenderContent(_pTarget);
    }
}
