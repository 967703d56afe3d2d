/*
 * The actor form of a game object. It builds a skin from its actor data when that data names one,
 * plays animations and sounds looked up through the data, and answers hit tests with the data's
 * collision shapes, falling back to the game object's own tests without them. The skin reports
 * animation messages back through a subscriber. One message type runs the action of the state
 * being entered or the current actor state; another spawns an effect object next to the actor in
 * its world. Looping sounds are kept by name, so a repeat request for the same sound is skipped
 * and a different one replaces it.
 */
#include "game/GameActor.h"

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Convert.h"
#include "engine/animation/2DCollisionData.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Skin.h"
#include "engine/application/Application.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundTrack.h"
#include "game/Game.h"
#include "game/GameResourceData.h"
#include "game/GameVfx.h"
#include "game/World.h"
#include "game/WorldNode.h"

namespace Game
{
    namespace
    {
        // The type ids OnAnimationMessage compares m_iTypeId against; messages with any other id
        // are ignored.
        constexpr std::int32_t s_iMessageDoEvent = 5;
        constexpr std::int32_t s_iMessagePlayVfx = 6;

        // The clock alone can repeat within one microsecond (or under a
        // fixed clock), and a repeated name would hand the second effect the
        // first one's data resource.
        Base::CString UniqueVfxDataName()
        {
            static std::uint64_t s_uCounter = 0;
            // The clock value and the counter are joined by an underscore: a clock of 1000 on the
            // third call gives "1000_3".
            return Base::ConvertToString(static_cast<unsigned long long>(Base::GetTimeMicroseconds())) + "_" +
                   Base::ConvertToString(static_cast<unsigned long long>(++s_uCounter));
        }

        // Null when there is no application or it has no sound player; PlaySfx then plays nothing.
        Engine::CSoundPlayer* SoundPlayer()
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            return pApplication ? pApplication->GetSoundPlayer() : nullptr;
        }

        // Data of another type fails the Verify and gives an empty handle, so the actor behaves as
        // one without data: no skin, no sounds, base collision tests.
        Engine::CTypedResourceHandle<CGameActorData> ActorDataOf(const CGameObjectInstanceInfo& _info)
        {
            if (!_info.m_hData.IsValidHandle())
                return {};
            if (!Base::Verify(_info.m_hData.GetResource()->IsTypeOf(Base::CTypeInfo<CGameActorData>::GetID()),
                              "(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID())", "Invalid handle explicit cast"))
                return {};
            return Engine::CTypedResourceHandle<CGameActorData>::CastUnchecked(_info.m_hData);
        }
    }

    // A skin exists only when the data is valid and names one, which is why every skin-based
    // method checks m_pSkin for null.
    CGameActor::CGameActor(const CGameObjectInstanceInfo& _info)
        : CGameObject(_info), m_hActorData(ActorDataOf(_info)), m_MessageSubscriber(this, &CGameActor::OnAnimationMessage)
    {
        if (m_hActorData.IsValidHandle() && m_hActorData->m_hSkin.IsValidHandle())
        {
            m_pSkin = new Engine::CSkin(m_hActorData->m_hSkin);
            m_pSkin->SubscribeAnimationMessage(&m_MessageSubscriber);
        }
    }

    // The subscriber is removed before the skin is deleted; looping tracks in m_PlayingSounds are
    // only forgotten here, not stopped.
    CGameActor::~CGameActor()
    {
        if (m_pSkin)
        {
            m_pSkin->UnsubscribeAnimationMessage(&m_MessageSubscriber);
            delete m_pSkin;
            m_pSkin = nullptr;
        }
        m_PlayingSounds.clear();
        m_hActorData.Release();
    }

    // The base actor's update runs first; a false from it skips the game object's update and is
    // returned as is.
    bool CGameActor::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        return CGameObject::Update(_fDt);
    }

    // The two ids are tested separately. The action runs only while a state is being entered or is
    // current; a state that is not a CGameActorBaseState fails the Verify and nothing runs.
    void CGameActor::OnAnimationMessage(const Engine::CAnimationMessage& _message)
    {
        if (_message.m_iTypeId == s_iMessageDoEvent && (m_pEnteringState || GetCurrentState()))
        {
            if (CGameActorBaseState* pActorState = GetMessageState())
                pActorState->Action();
            else
                Base::Verify(false, "pState", "Invalid cast");
        }
        if (_message.m_iTypeId == s_iMessagePlayVfx)
            LaunchVfx(_message);
    }

    // The state being entered takes priority, so a message sent during its enter step reaches the
    // new state rather than the one it replaces.
    CGameActorBaseState* CGameActor::GetMessageState() const
    {
        if (m_pEnteringState)
            return m_pEnteringState;
        return Base::DynamicCast<CGameActorBaseState>(GetCurrentState());
    }

    // Without a node in a world, or without a resource manager, nothing is spawned. Parameter 1
    // gives the layer and parameter 2 the depth: {"a","Front","3"} gives
    // DisplayLayerFromString("Front") and depth 3, while a single parameter keeps Normal and 0.
    void CGameActor::LaunchVfx(const Engine::CAnimationMessage& _message)
    {
        CWorldNode* pNode = CGameObject::GetNode();
        CWorld* pWorld = pNode ? pNode->GetWorld() : nullptr;
        CGame* pGame = dynamic_cast<CGame*>(Engine::CApplication::GetInstance());
        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        if (!pWorld || !pManager)
            return;

        DisplayLayer::Type eLayer = DisplayLayer::Normal;
        if (_message.m_ParamArray.size() >= 2)
            eLayer = DisplayLayerFromString(_message.m_ParamArray[1]);
        std::uint32_t uDepth = 0;
        if (_message.m_ParamArray.size() >= 3)
            uDepth = Base::ConvertToUInt(_message.m_ParamArray[2]);

        // Each effect gets its own newly named data resource, marked ready and pointing at the
        // message's resource; the new object receives it through info.m_hData.
        const Engine::CTypedResourceHandle<CGameResourceData> hData =
            pManager->GetOrCreateResource<CGameResourceData>(UniqueVfxDataName());
        CGameResourceData* pData = const_cast<CGameResourceData*>(hData.Get());
        pData->SetReady();
        pData->m_hResource = _message.m_ResourceUsed;

        CGameObjectInstanceInfo info;
        info.m_hData = hData;
        info.m_fLifeTime = -1.0f;
        info.m_bActive = true;
        info.m_bVisible = true;
        info.m_DisplayLayer = eLayer;
        info.m_Depth = uDepth;
        info.m_vPosition = GetPosition();
        info.m_strTypeName = "Vfx";

        // A null result from the factory ends the launch. An object that is not a CGameVfx was
        // never added to a world, so it is deleted here.
        CGameObject* pObject = pGame->CreateGameObject(info);
        if (!pObject)
            return;
        CGameVfx* pVfx = Base::DynamicCast<CGameVfx>(pObject);
        if (!Base::Verify(pVfx != nullptr, "pVfx", "Invalid cast"))
        {
            delete pObject;
            return;
        }
        // The effect is added under the actor's parent node, beside the actor at its position, not
        // as its child.
        pWorld->AddObject(pNode->GetParentNode(), pVfx);
        pVfx->Launch();
    }

    // Returns the animation's length, or 0 without a skin, without data or when the name maps to
    // no animation. The skin's animation is replaced only when it differs; playing the same one
    // again only calls PlayAnimation.
    float CGameActor::SetAnimation(const Base::CString& _strAnimationName)
    {
        if (!m_pSkin || !m_hActorData.IsValidHandle())
            return 0.0f;
        const Engine::CTypedResourceHandle<Engine::CAnimation>& hAnimation =
            m_hActorData->GetAnimation(GetAnimationName(_strAnimationName));
        if (!hAnimation.IsValidHandle())
            return 0.0f;
        if (hAnimation != m_pSkin->GetAnimation())
            m_pSkin->SetAnimation(hAnimation, true);
        m_pSkin->PlayAnimation(true);
        return hAnimation->GetLength();
    }

    void CGameActor::StopAnimation()
    {
        if (!Base::Verify(m_pSkin != nullptr, "m_pSkin", "Trying to stop animation on NULL Skin"))
            return;
        m_pSkin->StopAnimation();
    }

    // The loop flag comes from the data. The map is keyed by the raw name, while the lookup uses
    // GetAnimationName of it. A tracked name with the same handle returns without playing; with
    // another handle the old track is erased and stopped first. Only looping tracks are stored, so
    // StopSfx cannot stop one-shot sounds.
    void CGameActor::PlaySfx(const Base::CString& _strSfxName)
    {
        if (!m_hActorData.IsValidHandle())
            return;
        bool bLoop = false;
        const Engine::CTypedResourceHandle<Engine::CSound>& hSound =
            m_hActorData->GetSound(GetAnimationName(_strSfxName), &bLoop);
        if (!hSound.IsValidHandle())
            return;
        const auto oIter = m_PlayingSounds.find(_strSfxName);
        if (oIter != m_PlayingSounds.end())
        {
            if (oIter->second->GetSoundHandle() == hSound)
                return;
            Engine::CSoundTrack* pTrack = oIter->second;
            m_PlayingSounds.erase(oIter);
            pTrack->Stop(0.0f);
        }
        Engine::CSoundPlayer* pPlayer = SoundPlayer();
        if (!pPlayer)
            return;
        Engine::CSoundTrack* pTrack = pPlayer->Play(hSound, bLoop, 0.0f);
        if (bLoop && pTrack)
            m_PlayingSounds[_strSfxName] = pTrack;
    }

    // Unknown names do nothing; the entry is erased before its track is stopped.
    void CGameActor::StopSfx(const Base::CString& _strSfxName)
    {
        const auto oIter = m_PlayingSounds.find(_strSfxName);
        if (oIter == m_PlayingSounds.end())
            return;
        Engine::CSoundTrack* pTrack = oIter->second;
        m_PlayingSounds.erase(oIter);
        pTrack->Stop(0.0f);
    }

    void CGameActor::SetAnimationCursor(float _fTime)
    {
        if (m_pSkin)
            m_pSkin->SetAnimationTime(_fTime);
    }

    // Gives 0.5 when there is no skin or no animation set.
    float CGameActor::GetAnimationLength() const
    {
        if (!m_pSkin || !m_pSkin->GetAnimation().IsValidHandle())
            return 0.5f;
        return m_pSkin->GetAnimation()->GetLength();
    }

    void CGameActor::SetAnimationSpeedRatio(float _fRatio)
    {
        if (m_pSkin)
            m_pSkin->SetAnimationSpeed(_fRatio);
    }

    // Each call flips the flag and undoes the previous one. With pivot x 10, the first call adds
    // 20 to m12 and negates m0, and the second adds -20 and negates it back. NotifyMoved runs even
    // without a skin.
    void CGameActor::Mirror()
    {
        m_bMirrored = !m_bMirrored;
        if (m_pSkin && m_pSkin->GetSkeleton() && m_pSkin->GetSkeleton()->GetRootJoint())
        {
            const float fFactor = m_bMirrored ? 2.0f : -2.0f;
            const Maths::C3DVector vPivot = m_pSkin->GetPivot();
            Maths::CMatrix& mLocal = m_pSkin->GetSkeleton()->GetRootJoint()->EditLocalMatrix();
            mLocal.m12 += fFactor * vPivot.x;
            mLocal.m0 = -mLocal.m0;
        }
        NotifyMoved();
    }

    void CGameActor::Scale(float _fScale)
    {
        if (m_pSkin)
            m_pSkin->Scale(_fScale);
    }

    float CGameActor::GetScale() const { return m_pSkin ? m_pSkin->GetScale() : 1.0f; }

    Maths::CRect<float> CGameActor::GetLocalBounds() const
    {
        return m_pSkin ? m_pSkin->GetBounds() : Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The offset is the pivot minus the world position. A world position of (100,50) and a pivot
    // of (8,16) give (-92,-34), which maps a world point into the collision data's space.
    Maths::C2DVector<float> CGameActor::CollisionOffset() const
    {
        Maths::C2DVector<float> vOffset(0.0f, 0.0f);
        vOffset = vOffset - GetWorldPosition();
        if (m_pSkin)
        {
            const Maths::C3DVector vPivot = m_pSkin->GetPivot();
            vOffset = vOffset + Maths::C2DVector<float>(vPivot.x, vPivot.y);
        }
        return vOffset;
    }

    // Without actor data or collision data, the game object's own test decides; the same fallback
    // applies in the two tests below.
    bool CGameActor::Contains(const Maths::C2DVector<float>& _vPoint) const
    {
        if (!m_hActorData.IsValidHandle() || !m_hActorData->m_hCollisionData.IsValidHandle())
            return CGameObject::Contains(_vPoint);
        return m_hActorData->m_hCollisionData->Contains(_vPoint + CollisionOffset());
    }

    bool CGameActor::IntersectsCircle(const Maths::C2DVector<float>& _vCentre, float _fRadius) const
    {
        if (!m_hActorData.IsValidHandle() || !m_hActorData->m_hCollisionData.IsValidHandle())
            return CGameObject::IntersectsCircle(_vCentre, _fRadius);
        return m_hActorData->m_hCollisionData->IntersectsDisk(
            Engine::CCollisionDisk(_vCentre + CollisionOffset(), _fRadius));
    }

    bool CGameActor::Overlaps(const Maths::CRect<float>& _rect) const
    {
        if (!m_hActorData.IsValidHandle() || !m_hActorData->m_hCollisionData.IsValidHandle())
            return CGameObject::Overlaps(_rect);
        return m_hActorData->m_hCollisionData->Intersects(_rect.Offset(CollisionOffset()));
    }

    // The game object's content is rendered first, then the skin.
    void CGameActor::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        CGameObject::RenderContent(_pTarget);
        if (m_pSkin)
            m_pSkin->Render(_pTarget);
    }
}
