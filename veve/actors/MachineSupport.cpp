/*
 * Helpers shared by the farm machines. They find a skin's corner joints and turn them into zones
 * or drawn quads, pick a fill picture by count, create and hand out products, map state names to
 * ids, and reach the running level. The functions keep no state of their own: they work through
 * the skin, Marvin's cargo and the game singletons. ComputeOutputZone builds on FindCornerDummies
 * and hands back the joints it found, so DrawThroughDummies can reuse them. IsInZone tests points
 * against such a zone after moving it to a world position.
 */
#include "veve/actors/MachineSupport.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "engine/render/RenderTarget.h"
#include "game/Game.h"
#include "game/GameObject.h"
#include "game/GameObjectInstanceInfo.h"
#include "maths/MathUtils.h"
#include "maths/Matrix.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/Product.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"

namespace Orx
{
    namespace
    {
        // The helpers here work in the plane, so the pivot's depth is dropped.
        Maths::C2DVector<float> PivotOf(const Engine::CSkin& _skin)
        {
            const Maths::C3DVector vPivot = _skin.GetPivot();
            return Maths::C2DVector<float>(vPivot.x, vPivot.y);
        }
    }

    std::vector<Engine::CJoint*> FindCornerDummies(const Engine::CSkin& _skin, const Base::CString& _strPrefix,
                                                   std::vector<Maths::C2DVector<float>>* _pPoints)
    {
        std::vector<Engine::CJoint*> dummies;
        const Engine::CSkeleton* pSkeleton = _skin.GetSkeleton();
        const Engine::CJoint* pRoot = pSkeleton ? pSkeleton->GetRootJoint() : nullptr;
        // For a joint that is not rotated, this point lands at the joint's origin minus the pivot:
        // a joint at (40, 10) with pivot (16, 16) gives (24, -6), the same corner
        // DrawThroughDummies computes.
        const Maths::C2DVector<float> vReference = -PivotOf(_skin);
        // The result always has four slots, so index j stays matched to "<prefix>j" even with
        // nulls. Points are appended only for joints found, so their indices can shift.
        for (std::uint32_t j = 0; j < 4; ++j)
        {
            // Without a skeleton or root joint every slot is null and no point is added.
            Engine::CJoint* pJoint = pRoot ? pRoot->FindDescendantByLeafName(_strPrefix + Base::ConvertToString(j)) : nullptr;
            dummies.push_back(pJoint);
            if (pJoint && _pPoints)
            {
                Maths::C2DVector<float> vPoint;
                pJoint->GetWorldMatrix().TransformPoint(&vPoint, vReference);
                _pPoints->push_back(vPoint);
            }
        }
        return dummies;
    }

    Maths::CRect<float> ComputeOutputZone(const Engine::CSkin& _skin, std::vector<Engine::CJoint*>& _dummies)
    {
        std::vector<Maths::C2DVector<float>> points;
        _dummies = FindCornerDummies(_skin, "DUMMY_OUT_", &points);
        // A box needs at least three corners. With corners (0,0), (100,0) and (0,50) it is left 0,
        // right 100, top 0, bottom 50, even when the fourth joint is missing.
        return points.size() >= 3 ? Maths::ComputeBoundingBox(points) : Maths::CRect<float>::Zero();
    }

    Maths::C2DVector<float> CentreOf(const Maths::CRect<float>& _zone)
    {
        // The zone above gives (50, 25).
        return Maths::C2DVector<float>((_zone.left + _zone.right) / 2.0f, (_zone.top + _zone.bottom) / 2.0f);
    }

    bool IsInZone(const Maths::CRect<float>& _zone, const Maths::C2DVector<float>& _vWorldPosition,
                  const Maths::C2DVector<float>& _vPoint)
    {
        // The zone is relative to the object. Zone (0,0,100,50) at world position (200,300) covers
        // x 200..300 and y 300..350, and point (300,350) counts as inside because the edges are
        // inclusive.
        const Maths::CRect<float> moved = _zone.Offset(_vWorldPosition);
        return _vPoint.x >= moved.left && _vPoint.x <= moved.right && _vPoint.y >= moved.top &&
               _vPoint.y <= moved.bottom;
    }

    void DrawThroughDummies(Engine::CRenderTarget* _pTarget, const Engine::CSkin& _skin,
                            const std::vector<Engine::CJoint*>& _dummies,
                            const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial)
    {
        // All four slots must exist. The function returns quietly otherwise, as it does without a
        // target.
        if (!_pTarget || !_hMaterial.IsValidHandle() || _dummies.size() < 4)
            return;
        Maths::C2DVector<float> corners[4];
        const Maths::C2DVector<float> vPivot = PivotOf(_skin);
        for (std::size_t j = 0; j < 4; ++j)
        {
            // One missing joint cancels the whole quad, so no partial shape is drawn.
            if (!_dummies[j])
                return;
            const Maths::C3DVector vOrigin = _dummies[j]->GetWorldMatrix().GetTranslation();
            corners[j] = Maths::C2DVector<float>(vOrigin.x, vOrigin.y) - vPivot;
        }
        _pTarget->DrawQuadrilateral(corners[0], corners[1], corners[2], corners[3], _hMaterial, Base::CColor::White());
    }

    const Engine::CTypedResourceHandle<Engine::CMaterial>* FillPicture(
        const std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>>& _materials, std::size_t _uCount)
    {
        // With three pictures, a count of 3 gives material 2, a count of 4 gives null, and a count
        // of 0 gives null.
        if (_uCount == 0 || _uCount > _materials.size())
            return nullptr;
        return &_materials[_uCount - 1];
    }

    CProduct* MakeProduct(const Game::CGameObject& _maker, const Engine::CTypedResourceHandle<CProductData>& _hKind)
    {
        Game::CGame* pGame = Game::CGame::GetInstance();
        if (!_hKind.IsValidHandle() || !pGame)
            return nullptr;
        Game::CGameObjectInstanceInfo info;
        info.m_vPosition = _maker.GetPosition();
        info.m_fLifeTime = Game::CGameObject::s_fLifeTimeUnlimited;
        info.m_hData = _hKind;
        info.m_Depth = _maker.GetDepth();
        info.m_DisplayLayer = _maker.GetDisplayLayer();
        info.m_strTypeName = "Product";
        info.m_bVisible = true;
        info.m_bActive = true;
        return Base::DynamicCast<CProduct>(pGame->CreateGameObject(info), true);
    }

    void GiveNewest(std::vector<CProduct*>& _store, CMarvin& _marvin)
    {
        if (_store.empty())
            return;
        // The last entry leaves first, so the store behaves as a stack of the products pushed into
        // it.
        CProduct* pProduct = _store.back();
        _store.pop_back();
        // From here on Marvin holds the product. The store no longer refers to it, so
        // DeleteProducts will not free it.
        _marvin.AddProduct(pProduct);
    }

    void DeleteProducts(std::vector<CProduct*>& _store)
    {
        // The store owns its products, so they are deleted before the pointers are dropped.
        for (CProduct* pProduct : _store)
            delete pProduct;
        _store.clear();
    }

    Base::CString StateNameOf(const char* const* _pNames, std::int32_t _iCount, std::int32_t _iId,
                              const char* _szMessage)
    {
        // Both ends are checked because the id is signed.
        if (_iId < 0 || _iId >= _iCount)
        {
            Base::ReportFatal("0", _szMessage, __FILE__, __LINE__);
            Base::EndProcess();
        }
        return _pNames[_iId];
    }

    std::int32_t StateIdOf(const char* const* _pNames, std::int32_t _iCount, const Base::CString& _strName,
                           const char* _szWhat)
    {
        for (std::int32_t i = 0; i < _iCount; ++i)
        {
            // The comparison is exact. The first match wins, so a name listed twice maps to the
            // lower id.
            if (_strName == _pNames[i])
                return i;
        }
        Base::ReportFatal("0", "Cannot convert string '" + _strName + "' to " + _szWhat, __FILE__, __LINE__);
        Base::EndProcess();
    }

    bool CarriesTool(const CMarvin& _marvin, const Base::CString& _strToolName)
    {
        const CMarvinTool* pTool = _marvin.GetTool();
        // The empty-name test keeps a tool whose name is empty from matching.
        return pTool && !_strToolName.IsEmpty() && pTool->GetName() == _strToolName;
    }

    void AnswerMarvin(CMarvin& _marvin, std::int32_t _iState)
    {
        _marvin.ChangeState(_iState);
        // Idle ends the streak that CountUsefulDelivery builds toward its boost.
        if (_iState == MarvinState::Idle)
            _marvin.ResetUsefulDeliveries();
        else
            _marvin.CountUsefulDelivery();
    }

    CProduct* FindCarried(const CMarvin& _marvin, const Engine::CTypedResourceHandle<CProductData>& _hKind)
    {
        if (!_hKind.IsValidHandle())
            return nullptr;
        // The search runs from the oldest cargo entry. Products still in flight are not in the
        // cargo and are never found.
        for (std::uint32_t i = 0; i < _marvin.GetProductCount(); ++i)
        {
            CProduct* pProduct = _marvin.GetProduct(i);
            // Products match by their data handle, that is, by kind.
            if (pProduct && pProduct->GetData() == _hKind)
                return pProduct;
        }
        return nullptr;
    }

    bool ConsumeCarried(CMarvin& _marvin, const Engine::CTypedResourceHandle<CProductData>& _hKind)
    {
        CProduct* pProduct = FindCarried(_marvin, _hKind);
        if (!pProduct)
            return false;
        // The product leaves the cargo before it is deleted, so the CargoChanged handlers never
        // see a freed pointer in it.
        _marvin.RemoveProduct(pProduct);
        delete pProduct;
        return true;
    }

    namespace
    {
        CLevel* RunningLevel()
        {
            CHaldrun* pGame = GetGame();
            // Null when the game or its current level is missing.
            return pGame ? pGame->GetCurrentLevel() : nullptr;
        }
    }

    bool IsRunningLevelActive()
    {
        const CLevel* pLevel = RunningLevel();
        return pLevel && pLevel->IsActive();
    }

    void AddEntropyToRunningLevel(float _fValue)
    {
        if (CLevel* pLevel = RunningLevel())
            pLevel->AddEntropy(_fValue);
    }
}
