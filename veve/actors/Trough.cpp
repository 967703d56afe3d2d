/*
 * Runs troughs. A portion count starts at the data's capacity, is lowered by Consume and set back
 * by Refill, and decides what RenderContent draws. The water and food kinds keep a second, typed
 * handle to the same data resource for their own keys. They use it in Interact to choose Marvin's
 * state through AnswerMarvin. Only the food trough refills itself, in Drop, by consuming a carried
 * product; the water trough leaves Drop and Grab empty.
 */
#include "veve/actors/Trough.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "engine/render/RenderTarget.h"
#include "engine/sound/SoundPlayer.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"

namespace Orx
{
    namespace
    {
        // The same resource as the trough's own handle, without a second
        // report when it is of another class.
        template <class T>
        Engine::CTypedResourceHandle<T> KindData(const Engine::CTypedResourceHandle<CTroughData>& _hData)
        {
            // The type is checked before the unchecked cast. A trough whose data is of the base
            // class gets an empty handle, so its kind's Interact always answers Idle.
            if (!_hData.IsValidHandle() || !_hData->IsTypeOf(Base::CTypeInfo<T>::GetID()))
                return Engine::CTypedResourceHandle<T>();
            return Engine::CTypedResourceHandle<T>::CastUnchecked(_hData);
        }
    }

    // m_hData is declared first, so both the picture and the starting quantity read the cast
    // handle.
    CTrough::CTrough(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CTroughData>(_info.m_hData)),
          m_Picture(PatchOf(m_hData)), m_uQuantity(m_hData.IsValidHandle() ? m_hData->m_uCapacity : 0)
    {
    }

    CTrough::~CTrough()
    {
        m_hData.Release();
    }

    bool CTrough::IsFull() const
    {
        // Without data, capacity and quantity are both 0, so such a trough is full and empty at
        // once.
        return m_uQuantity == (m_hData.IsValidHandle() ? m_hData->m_uCapacity : 0);
    }

    Maths::C2DVector<float> CTrough::GetGrabbingPoint() const
    {
        const Maths::C2DVector<float> vOffset =
            m_hData.IsValidHandle() ? m_hData->m_vGrabbingPosition : Maths::C2DVector<float>(0.0f, 0.0f);
        return GetWorldPosition() + vOffset;
    }

    void CTrough::Consume()
    {
        // Several drinks on one empty trough must not wrap the count.
        if (m_uQuantity == 0)
            return;
        --m_uQuantity;
        // The sound plays only on the step to zero: going from 1 to 0 plays it, going from 3 to 2
        // does not.
        if (m_uQuantity != 0 || !m_hData.IsValidHandle() || !m_hData->m_hAlertSound.IsValidHandle())
            return;
        // Without a sound player the trough empties silently.
        if (Engine::CSoundPlayer* pPlayer = Engine::CApplication::GetInstance()->GetSoundPlayer())
            pPlayer->Play(m_hData->m_hAlertSound, false, 0.0f);
    }

    void CTrough::Refill()
    {
        m_uQuantity = m_hData.IsValidHandle() ? m_hData->m_uCapacity : 0;
    }

    Maths::C2DVector<float>& CTrough::GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                          const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vOut = GetWorldPosition();
        if (m_Picture.Get())
            _vOut = _vOut + CentreOf(m_Picture.GetBounds());
        return _vOut;
    }

    void CTrough::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameObject::RenderContent(_pTarget);
        m_Picture.Render(_pTarget);
        // Without a target or data, only the base and the patch are drawn.
        if (!_pTarget || !m_hData.IsValidHandle())
            return;
        const CTroughData& data = *m_hData;
        if (m_uQuantity == 0)
        {
            _pTarget->DrawQuad(data.m_AlertArea, data.m_hAlertMaterial, Base::CColor::White());
            return;
        }
        // When FillPicture returns null, no content is drawn.
        if (const Engine::CTypedResourceHandle<Engine::CMaterial>* pMaterial =
                FillPicture(data.m_QuantityMaterials, m_uQuantity))
            _pTarget->DrawQuad(data.m_ContentArea, *pMaterial, Base::CColor::White());
    }

    void CTrough::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    // The base constructor has already cast the data, so GetTroughData is ready here.
    CWaterTrough::CWaterTrough(const Game::CGameObjectInstanceInfo& _info)
        : CTrough(_info), m_hWaterData(KindData<CWaterTroughData>(GetTroughData()))
    {
    }

    CWaterTrough::~CWaterTrough()
    {
        m_hWaterData.Release();
    }

    void CWaterTrough::Interact(CMarvin& _marvin)
    {
        // This only chooses Marvin's state; the quantity is not changed here.
        const bool bRefills =
            !IsFull() && m_hWaterData.IsValidHandle() && CarriesTool(_marvin, m_hWaterData->m_strRefillToolName);
        AnswerMarvin(_marvin, bRefills ? MarvinState::Water : MarvinState::Idle);
    }

    CFoodTrough::CFoodTrough(const Game::CGameObjectInstanceInfo& _info)
        : CTrough(_info), m_hFoodData(KindData<CFoodTroughData>(GetTroughData()))
    {
    }

    CFoodTrough::~CFoodTrough()
    {
        m_hFoodData.Release();
    }

    void CFoodTrough::Interact(CMarvin& _marvin)
    {
        const bool bCarries = m_hFoodData.IsValidHandle() && FindCarried(_marvin, m_hFoodData->m_hRefillingProduct);
        AnswerMarvin(_marvin, bCarries ? MarvinState::Drop : MarvinState::Idle);
    }

    void CFoodTrough::Drop(CMarvin& _marvin)
    {
        // A full trough returns before any product is looked up, so Marvin keeps it.
        if (IsFull() || !m_hFoodData.IsValidHandle())
            return;
        // One product fills the trough whatever its amount: a trough of capacity 5 at quantity 1
        // goes to 5.
        if (ConsumeCarried(_marvin, m_hFoodData->m_hRefillingProduct))
            Refill();
    }

    void CFoodTrough::Grab(CMarvin& _marvin)
    {
        (void)_marvin;
        Base::Verify(false, "0", "Marvin cannot grab from a food trough");
    }
}
