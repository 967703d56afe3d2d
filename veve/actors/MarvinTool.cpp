/*
 * A tool lying in the world that Marvin picks up when it is visible and spends use by use; once
 * its uses run out, the holder drops it. Its data supplies the name, resource and use count. Its
 * picture sets the interaction point and is drawn over the base content.
 */
#include "veve/actors/MarvinTool.h"

#include "base/Assert.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"

namespace Orx
{
    // m_Picture is built from m_hData, so m_hData has to be initialized first.
    CMarvinTool::CMarvinTool(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CMarvinToolData>(_info.m_hData)),
          m_Picture(PatchOf(m_hData))
    {
    }

    CMarvinTool::~CMarvinTool() = default;

    void CMarvinTool::SetAsTarget(CMarvin& _marvin)
    {
        if (IsVisible())
            _marvin.SetTool(*this);
    }

    void CMarvinTool::Interact(CMarvin& _marvin)
    {
        // A visible tool has just been set as Marvin's by SetAsTarget, so it is picked up;
        // otherwise Drop is chosen.
        _marvin.ChangeState(_marvin.GetTool() == this ? MarvinState::PickUp : MarvinState::Drop);
        _marvin.CountUsefulDelivery();
    }

    Maths::C2DVector<float>& CMarvinTool::GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                              const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vPoint = GetWorldPosition();
        if (m_Picture.Get())
        {
            const Maths::CRect<float> bounds = m_Picture.GetBounds();
            // Example: bounds from (0, 0) to (20, 10) move the point by (10, 5) from the world
            // position.
            _vPoint += Maths::C2DVector<float>((bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f);
        }
        return _vPoint;
    }

    void CMarvinTool::Drop(CMarvin& _marvin)
    {
        (void)_marvin;
    }

    void CMarvinTool::Grab(CMarvin& _marvin)
    {
        (void)_marvin;
        Base::Verify(false, "0", "Ho h\xE9 ho");
    }

    void CMarvinTool::Use()
    {
        ++m_uUses;
        // Example: with 3 uses, the third call resets the count to 0 and drops the tool; without
        // data the count is 0, so every call drops it.
        const std::uint32_t uUsesCount = m_hData.IsValidHandle() ? m_hData->m_uUsesCount : 0;
        if (m_uUses < uUsesCount)
            return;
        m_uUses = 0;
        if (m_pHolder)
            m_pHolder->DropTool();
    }

    std::uint32_t CMarvinTool::GetRemainingUses() const
    {
        const std::uint32_t uUsesCount = m_hData.IsValidHandle() ? m_hData->m_uUsesCount : 0;
        return uUsesCount - m_uUses;
    }

    const Base::CString& CMarvinTool::GetName() const
    {
        return m_hData.IsValidHandle() ? m_hData->m_strName : Base::CString::Empty();
    }

    const Engine::CResourceHandle& CMarvinTool::GetResource() const
    {
        static const Engine::CResourceHandle s_None;
        return m_hData.IsValidHandle() ? m_hData->m_hResource : s_None;
    }

    void CMarvinTool::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameObject::RenderContent(_pTarget);
        m_Picture.Render(_pTarget);
    }
}
