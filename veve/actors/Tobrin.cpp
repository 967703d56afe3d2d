/*
 * Runs the buyer, who takes every product Marvin carries. Interact sets both Marvin's state and
 * Tobrin's, depending on whether the running level needs any carried product. Marvin's Drop state
 * then leads to Drop, which delivers each product to the level and deletes it. The receive and
 * destroy states go back to Idle once their animation has run. One name table serves state
 * registration and both text conversions.
 */
#include "veve/actors/Tobrin.h"

#include "base/Assert.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/Product.h"
#include "veve/actors/StateNames.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"


namespace Orx
{
    namespace
    {
        // The table is indexed by TobrinState ids, so its order must follow the enum.
        const char* const s_aszNames[TobrinState::Count] = {"Idle", "ReceiveProduct", "DestroyProduct"};

        CLevel* CurrentLevel()
        {
            // Without a game there is no level. Interact then is never pleased, and Drop only
            // deletes.
            CHaldrun* pGame = GetGame();
            return pGame ? pGame->GetCurrentLevel() : nullptr;
        }
    }

    Base::CString ConvertToString(TobrinState::Type _eState)
    {
        return StateNameOf(s_aszNames, _eState, "TobrinState");
    }

    TobrinState::Type ConvertToTobrinState(const Base::CString& _strText)
    {
        return static_cast<TobrinState::Type>(StateIdOf(s_aszNames, _strText, "Tobrin State"));
    }

    CTobrin::CTobrin(const Game::CGameObjectInstanceInfo& _info) : Game::CGameActor(_info)
    {
        // The states are registered before Activate, because OnActivated changes to Idle, which
        // must already be known.
        RegisterState<CTobrinIdleState>(TobrinState::Idle, s_aszNames[TobrinState::Idle]);
        RegisterState<CTobrinReceiveProductState>(TobrinState::ReceiveProduct, s_aszNames[TobrinState::ReceiveProduct]);
        RegisterState<CTobrinDestroyProductState>(TobrinState::DestroyProduct, s_aszNames[TobrinState::DestroyProduct]);
        Activate();
    }

    void CTobrin::OnActivated()
    {
        // A state that is already running is kept when the buyer is activated again.
        if (!GetCurrentState())
            ChangeState(TobrinState::Idle);
    }

    void CTobrin::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    void CTobrin::Interact(CMarvin& _marvin)
    {
        const std::uint32_t uCount = _marvin.GetProductCount();
        const CLevel* pLevel = CurrentLevel();
        bool bPleased = false;
        // The loop stops at the first needed product. With three products where only the second is
        // needed, it ends after i = 1.
        for (std::uint32_t i = 0; i < uCount && pLevel && !bPleased; ++i)
        {
            const CProduct* pProduct = _marvin.GetProduct(i);
            bPleased = pProduct && pLevel->IsProductNeeded(pProduct->GetData());
        }
        if (bPleased)
        {
            _marvin.CountUsefulDelivery();
            ChangeState(TobrinState::ReceiveProduct);
        }
        else
        {
            _marvin.ResetUsefulDeliveries();
        }
        // Products are dropped even when none is needed; they are then destroyed, not received.
        // With no products, Tobrin's own state is left as it is.
        if (uCount > 0)
        {
            _marvin.ChangeState(MarvinState::Drop);
            if (!bPleased)
                ChangeState(TobrinState::DestroyProduct);
        }
        else
        {
            _marvin.ChangeState(MarvinState::Idle);
        }
    }

    Maths::C2DVector<float>& CTobrin::GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                          const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vPoint = GetPosition();
        return _vPoint;
    }

    void CTobrin::Drop(CMarvin& _marvin)
    {
        // The position is taken once, so every product is delivered at the same point.
        const Maths::C2DVector<float> vWhere = GetWorldPosition();
        while (_marvin.GetProductCount() > 0)
        {
            CProduct* pProduct = _marvin.GetProduct(0);
            if (CLevel* pLevel = CurrentLevel())
                pLevel->DeliverProduct(pProduct->GetData(), vWhere.x, vWhere.y);
            _marvin.RemoveProduct(pProduct);
            // A product is deleted only after it leaves Marvin's cargo, and it is deleted even
            // when there is no level to deliver to.
            delete pProduct;
        }
    }

    void CTobrin::Grab(CMarvin& _marvin)
    {
        (void)_marvin;
        Base::Verify(false, "0", "Wat now?!");
    }

    bool CTobrinState::UpdateOnce(float _fDt)
    {
        // The qualified call runs the inherited Update. An unqualified call would reach the
        // derived override, which calls UpdateOnce again.
        CTobrinState::Update(_fDt);
        if (m_pOwner && GetElapsedTime() > m_fAnimationLength)
            m_pOwner->ChangeState(TobrinState::Idle);
        return true;
    }
}
