/*
 * Implements the base of every world object: the constructor keeps a copy of the construction info
 * and the data handle, and Init later installs a heap copy that Info() prefers from then on. Init
 * either calls OnDataLoaded at once or subscribes it to the data's ready event, and the destructor
 * undoes that subscription. Update counts the life time down and asks the node's world to destroy
 * the object when it runs out. Hit tests and draw order all go through GetWorldBounds, which
 * shifts the subclass's local bounds by a world position summed up the node chain.
 */
#include "game/GameObject.h"

#include "base/Assert.h"
#include "engine/render/RenderTarget.h"
#include "game/GameObjectHandle.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "maths/Matrix.h"

#include <algorithm>

namespace Game
{
    // The subscriber is bound to OnDataLoaded here but only registered by Init;
    // GameObjectLife::Begin is paired with End as the destructor's first step.
    CGameObject::CGameObject(const CGameObjectInstanceInfo& _info)
        : m_DataReadySubscriber(this, &CGameObject::OnDataLoaded), m_hData(_info.m_hData), m_ConstructionInfo(_info)
    {
        GameObjectLife::Begin(this);
    }

    CGameObject::~CGameObject()
    {
        GameObjectLife::End(this);
        // The subscriber is a member of this object, so it must leave the data's ready event
        // before the object's memory goes.
        if (m_hData.IsValidHandle())
            const_cast<CGameObjectData*>(m_hData.Get())->UnsubscribeReady(&m_DataReadySubscriber);
        // The property pointers are owned here and deleted one by one.
        for (Base::CProperty* pProperty : m_Properties)
            delete pProperty;
        m_Properties.clear();
        if (m_pNode)
        {
            // A node still linked would leave its parent, or its children,
            // pointing at freed memory; the child nodes stay with their objects.
            if (m_pNode->GetParent())
                m_pNode->GetParent()->RemoveChild(m_pNode);
            while (auto* pChild = m_pNode->GetFirstChild())
                m_pNode->RemoveChild(pChild);
            m_pNode->GetData() = nullptr;
            delete m_pNode;
            m_pNode = nullptr;
        }
        // m_pInstanceInfo is still null when Init never ran, and deleting null does nothing.
        delete m_pInstanceInfo;
        m_hData.Release();
    }

    // Before Init, writes through Info land in m_ConstructionInfo; Init then installs a copy of
    // its own argument, so those earlier writes carry over only if that argument holds them.
    const CGameObjectInstanceInfo& CGameObject::Info() const
    {
        return m_pInstanceInfo ? *m_pInstanceInfo : m_ConstructionInfo;
    }

    CGameObjectInstanceInfo& CGameObject::Info()
    {
        return m_pInstanceInfo ? *m_pInstanceInfo : m_ConstructionInfo;
    }

    void CGameObject::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (Info().m_bVisible && IsDataReady())
            RenderContent(_pTarget);
    }

    // The new info is built before the old one is deleted, so _info may be the object's current
    // instance info (Init(*GetInstanceInfo())) without being read after it is freed;
    // CreateInstanceInfo is virtual, so a subclass picks the copied type.
    void CGameObject::Init(const CGameObjectInstanceInfo& _info)
    {
        CGameObjectInstanceInfo* pInfo = CreateInstanceInfo(_info);
        delete m_pInstanceInfo;
        m_pInstanceInfo = pInfo;
        if (!m_hData.IsValidHandle())
            return;
        // Data that is already ready gets OnDataLoaded straight away, with no subscription made.
        if (m_hData->IsReady())
            OnDataLoaded();
        else
            const_cast<CGameObjectData*>(m_hData.Get())->SubscribeReady(&m_DataReadySubscriber);
    }

    // The base only drops the subscription, so a ready event reaches the object once.
    void CGameObject::OnDataLoaded()
    {
        if (m_hData.IsValidHandle())
            const_cast<CGameObjectData*>(m_hData.Get())->UnsubscribeReady(&m_DataReadySubscriber);
    }

    // Only a life time of 0 or more counts down; -1 and -10 stay as they are. Example: 0.5 with
    // three steps of 0.2 goes 0.3, 0.1, -0.1, and the last step asks the world to destroy the
    // object and stores -10, so IsAlive returns false. Without a node or world it is still marked
    // -10.
    bool CGameObject::Update(float _fDt)
    {
        float& fLifeTime = Info().m_fLifeTime;
        if (fLifeTime >= 0.0f)
        {
            fLifeTime -= _fDt;
            if (fLifeTime < 0.0f)
            {
                if (CWorld* pWorld = m_pNode ? m_pNode->GetWorld() : nullptr)
                    pWorld->DestroyObject(this);
                fLifeTime = s_fLifeTimeKilled;
            }
        }
        return IsAlive();
    }

    // Edges count as inside: a point exactly on bounds.right is contained.
    bool CGameObject::Contains(const Maths::C2DVector<float>& _vPoint) const
    {
        const Maths::CRect<float> bounds = GetWorldBounds();
        return bounds.left <= _vPoint.x && _vPoint.x <= bounds.right && bounds.top <= _vPoint.y &&
               _vPoint.y <= bounds.bottom;
    }

    bool CGameObject::IntersectsCircle(const Maths::C2DVector<float>& _vCentre, float _fRadius) const
    {
        const Maths::CRect<float> bounds = GetWorldBounds();
        // The closest point of the rectangle to the centre is found by clamping; std::max keeps
        // the upper limit at or above the lower one for an inverted rectangle, as std::clamp
        // requires. Example: bounds 0..10, centre (13, 5), radius 3: closest point (10, 5),
        // distance squared 9 <= 9, so true.
        const float fX = std::clamp(_vCentre.x, bounds.left, std::max(bounds.left, bounds.right));
        const float fY = std::clamp(_vCentre.y, bounds.top, std::max(bounds.top, bounds.bottom));
        const float fDx = _vCentre.x - fX;
        const float fDy = _vCentre.y - fY;
        return fDx * fDx + fDy * fDy <= _fRadius * _fRadius;
    }

    // Rectangles that only touch along an edge count as overlapping.
    bool CGameObject::Overlaps(const Maths::CRect<float>& _rect) const
    {
        const Maths::CRect<float> bounds = GetWorldBounds();
        return _rect.right >= bounds.left && _rect.left <= bounds.right && _rect.bottom >= bounds.top &&
               _rect.top <= bounds.bottom;
    }

    CGameObjectInstanceInfo* CGameObject::CloneInstanceInfo() const
    {
        // Copies Info(), so before Init this is the construction copy.
        return new CGameObjectInstanceInfo(Info());
    }

    CGameObjectInstanceInfo* CGameObject::CreateInstanceInfo(const CGameObjectInstanceInfo& _info) const
    {
        return new CGameObjectInstanceInfo(_info);
    }

    // Reports an index at or past the count and gives null.
    const Base::CProperty* CGameObject::GetProperty(std::uint32_t _uIndex) const
    {
        if (!Base::Verify(_uIndex < m_Properties.size(), "_uIndex < GetPropertyCount()", "Property index out of range"))
            return nullptr;
        return m_Properties[_uIndex];
    }

    Base::CProperty* CGameObject::GetProperty(std::uint32_t _uIndex)
    {
        if (!Base::Verify(_uIndex < m_Properties.size(), "_uIndex < GetPropertyCount()", "Property index out of range"))
            return nullptr;
        return m_Properties[_uIndex];
    }

    const Base::CString& CGameObject::GetName() const { return Info().m_strName; }
    void CGameObject::SetName(const Base::CString& _strName) { Info().m_strName = _strName; }

    void CGameObject::SetNode(CWorldNode* _pNode)
    {
        // The node is stored first so that an OnAttached override already sees it.
        m_pNode = _pNode;
        OnAttached();
    }

    const Maths::C2DVector<float>& CGameObject::GetPosition() const { return Info().m_vPosition; }

    void CGameObject::SetPosition(const Maths::C2DVector<float>& _vLocalPosition)
    {
        // An unchanged position returns early, so the world is not asked to re-file its tiles.
        if (_vLocalPosition == Info().m_vPosition)
            return;
        Info().m_vPosition = _vLocalPosition;
        NotifyMoved();
    }

    void CGameObject::SetPosX(float _fX) { SetPosition(Maths::C2DVector<float>(_fX, GetPosition().y)); }
    void CGameObject::SetPosY(float _fY) { SetPosition(Maths::C2DVector<float>(GetPosition().x, _fY)); }

    Maths::C2DVector<float> CGameObject::GetWorldPosition() const
    {
        // Iterative: a deep tree must not exhaust the call stack.
        Maths::C2DVector<float> vPosition = GetPosition();
        // The local position is summed with each ancestor object's position, stopping at the first
        // parent node without an object. Example: (2, 3) under a parent at (10, 0) whose own
        // parent node has no object gives (12, 3).
        for (const CWorldNode* pNode = m_pNode ? m_pNode->GetParentNode() : nullptr; pNode && pNode->GetObject();
             pNode = pNode->GetParentNode())
            vPosition = vPosition + pNode->GetObject()->GetPosition();
        return vPosition;
    }

    void CGameObject::SetWorldPosition(const Maths::C2DVector<float>& _vWorldPosition)
    {
        // The inverse of GetWorldPosition: a target of (12, 3) under a parent at world (10, 0)
        // stores local (2, 3).
        const CWorldNode* pParent = m_pNode ? m_pNode->GetParentNode() : nullptr;
        if (pParent && pParent->GetObject())
            SetPosition(_vWorldPosition - pParent->GetObject()->GetWorldPosition());
        else
            SetPosition(_vWorldPosition);
    }

    bool CGameObject::IsVisible() const { return Info().m_bVisible; }
    void CGameObject::SetVisible(bool _bVisible) { Info().m_bVisible = _bVisible; }
    float CGameObject::GetLifeTime() const { return Info().m_fLifeTime; }
    void CGameObject::SetLifeTime(float _fLifeTime) { Info().m_fLifeTime = _fLifeTime; }

    bool CGameObject::IsAlive() const
    {
        const float fLifeTime = Info().m_fLifeTime;
        // -1 is the one negative value that still counts as alive; -10, and any other negative
        // such as -0.5, counts as dead.
        return fLifeTime >= 0.0f || fLifeTime == s_fLifeTimeUnlimited;
    }

    std::uint32_t CGameObject::GetDepth() const { return Info().m_Depth; }
    DisplayLayer::Type CGameObject::GetDisplayLayer() const { return Info().m_DisplayLayer; }

    CGameObjectInstanceInfo* CGameObject::Kill()
    {
        // Outside a world nothing changes; the raw instance pointer is returned either way, which
        // is null before Init.
        if (CWorld* pWorld = m_pNode ? m_pNode->GetWorld() : nullptr)
        {
            pWorld->DestroyObject(this);
            Info().m_fLifeTime = s_fLifeTimeKilled;
        }
        return m_pInstanceInfo;
    }

    void CGameObject::NotifyMoved()
    {
        // Without a node or world this does nothing.
        if (CWorld* pWorld = m_pNode ? m_pNode->GetWorld() : nullptr)
            pWorld->UpdateObjectTiles(this);
    }

    Maths::CRect<float> CGameObject::GetWorldBounds() const
    {
        const Maths::CRect<float> local = GetLocalBounds();
        const Maths::C2DVector<float> vPosition = GetWorldPosition();
        return Maths::CRect<float>(local.left + vPosition.x, local.top + vPosition.y, local.right + vPosition.x,
                                   local.bottom + vPosition.y);
    }

    void CGameObject::PushTransform(Engine::CRenderTarget* _pTarget) const
    {
        Maths::CMatrix mTranslation;
        // The target's current transform is pushed and replaced by its top multiplied by a
        // translation to the world position; each call needs a matching PopTransform.
        mTranslation.SetTranslation(GetWorldPosition());
        const Maths::CMatrix mTop = _pTarget->PushTransform();
        _pTarget->SetTransform(mTop * mTranslation);
    }

    void CGameObject::PopTransform(Engine::CRenderTarget* _pTarget) const { _pTarget->PopTransform(); }

    bool CGameObject::IsDrawnAfter(const CGameObject& _other) const
    {
        const CGameObjectInstanceInfo& mine = Info();
        const CGameObjectInstanceInfo& theirs = _other.Info();
        if (mine.m_DisplayLayer != theirs.m_DisplayLayer)
            return mine.m_DisplayLayer > theirs.m_DisplayLayer;
        if (mine.m_Depth != theirs.m_Depth)
            return mine.m_Depth > theirs.m_Depth;
        // Last tie-break: with equal layer and depth, an object at world y 5 is drawn after one at
        // y 3.
        return GetWorldPosition().y > _other.GetWorldPosition().y;
    }
}
