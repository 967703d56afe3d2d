/*
 * Moves textured quads along straight lines over a fixed time and draws them through the
 * application's third render layer. A CTravelerManager is an actor that creates each CTraveler,
 * registers it with that layer and updates all of its travelers every frame. A traveler that has
 * arrived asks its manager to queue it, and the manager deletes queued travelers at the start of
 * its next update, so no traveler is deleted while the manager is iterating. The manager owns
 * every traveler it created and deletes those still left when it is destroyed.
 */
#include "game/Traveler.h"

#include "base/Color.h"
#include "engine/application/Application.h"
#include "engine/render/RenderTarget.h"
#include "maths/Rect.h"

#include <algorithm>

namespace Game
{
    CTraveler::CTraveler(CTravelerManager* _pManager, const Maths::C2DVector<float>& _vStart,
                         const Maths::C2DVector<float>& _vEnd, float _fDuration)
        : m_vStart(_vStart), m_vEnd(_vEnd), m_fDuration(_fDuration), m_pManager(_pManager), m_vPosition(_vStart)
    {
    }

    void CTraveler::Update(float _fDt)
    {
        // Checked before moving, so a zero duration arrives on the first update without dividing
        // by zero.
        if (m_fElapsed >= m_fDuration)
        {
            m_vPosition = m_vEnd;
            m_EventArrived.Raise(m_uUserValue);
            if (m_bRemoveOnArrival && m_pManager)
                m_pManager->QueueRemoval(this);
            return;
        }
        // The position drawn is that of the time before this step.
        const float fT = m_fElapsed / m_fDuration;
        // With a duration of 1 and steps of 0.5, successive updates draw the start, then the
        // midpoint, then the end on the third update, which also raises the arrived event.
        m_vPosition = m_vStart + (m_vEnd - m_vStart) * fT;
        m_fElapsed += _fDt;
    }

    void CTraveler::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!_pTarget)
            return;
        // The position is the rectangle's first corner, and the size is added to x and y for the
        // opposite corner.
        const Maths::CRect<float> rect(m_vPosition.x, m_vPosition.y, m_vPosition.x + m_Size.width,
                                       m_vPosition.y + m_Size.height);
        _pTarget->DrawQuad(rect, m_hMaterial, Base::CColor::White());
    }

    CTravelerManager::CTravelerManager()
    {
        Activate();
    }

    CTravelerManager::~CTravelerManager()
    {
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        for (CTraveler* pTraveler : m_Travelers)
        {
            if (pApplication)
                pApplication->RemoveFromLayer3(pTraveler);
            delete pTraveler;
        }
    }

    bool CTravelerManager::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        // Done before any traveler moves, so one that queued itself in the last update is gone
        // first; QueueRemoval admits only owned pointers, so find never returns end here.
        for (CTraveler* pTraveler : m_RemovalQueue)
        {
            m_Travelers.erase(std::find(m_Travelers.begin(), m_Travelers.end(), pTraveler));
            delete pTraveler;
        }
        m_RemovalQueue.clear();
        // By index: an arrival handler may create travelers, which move from
        // the next update on.
        const std::size_t uCount = m_Travelers.size();
        for (std::size_t i = 0; i < uCount; ++i)
            m_Travelers[i]->Update(_fDt);
        return true;
    }

    CTraveler* CTravelerManager::CreateTraveler(const Maths::C2DVector<float>& _vStart,
                                                const Maths::C2DVector<float>& _vEnd, float _fDuration)
    {
        CTraveler* pTraveler = new CTraveler(this, _vStart, _vEnd, _fDuration);
        m_Travelers.push_back(pTraveler);
        // Without an application the traveler is still owned and updated, but nothing draws it.
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->AddToLayer3(pTraveler);
        return pTraveler;
    }

    // Queuing twice would delete the traveler twice.
    void CTravelerManager::QueueRemoval(CTraveler* _pTraveler)
    {
        if (!_pTraveler || std::find(m_RemovalQueue.begin(), m_RemovalQueue.end(), _pTraveler) != m_RemovalQueue.end())
            return;
        if (std::find(m_Travelers.begin(), m_Travelers.end(), _pTraveler) == m_Travelers.end())
            return;
        // Taken out of the layer at once, so it stops being drawn before its deletion.
        if (Engine::CApplication* pApplication = Engine::CApplication::GetInstance())
            pApplication->RemoveFromLayer3(_pTraveler);
        m_RemovalQueue.push_back(_pTraveler);
    }
}
