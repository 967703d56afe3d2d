/*
 * Owns the registered effects through raw pointers in two lists, live and finished. Effects are
 * deleted only here, in batches, and each destructor takes itself out again through Remove.
 */
#include "engine/animation/VfxManager.h"

#include "engine/animation/Vfx.h"

#include <algorithm>

namespace Engine
{
    CVfxManager::~CVfxManager()
    {
        DeleteAll();
    }

    void CVfxManager::Add(CVfx* _pVfx)
    {
        // The linear search keeps each effect at most once in the live list.
        if (std::find(m_LiveEffects.begin(), m_LiveEffects.end(), _pVfx) == m_LiveEffects.end())
            m_LiveEffects.push_back(_pVfx);
    }

    void CVfxManager::Remove(CVfx* _pVfx)
    {
        auto itLive = std::find(m_LiveEffects.begin(), m_LiveEffects.end(), _pVfx);
        if (itLive != m_LiveEffects.end())
            m_LiveEffects.erase(itLive);
        auto itFinished = std::find(m_FinishedEffects.begin(), m_FinishedEffects.end(), _pVfx);
        if (itFinished != m_FinishedEffects.end())
            m_FinishedEffects.erase(itFinished);
    }

    void CVfxManager::MarkFinished(CVfx* _pVfx)
    {
        auto it = std::find(m_LiveEffects.begin(), m_LiveEffects.end(), _pVfx);
        // An effect already finished or never registered is ignored, so it never lands twice in
        // the finished list.
        if (it == m_LiveEffects.end())
            return;
        m_LiveEffects.erase(it);
        m_FinishedEffects.push_back(_pVfx);
    }

    // Each effect's destructor calls Remove: the list is taken first, so
    // nothing is erased from under the loop.
    void CVfxManager::DeleteFinished()
    {
        std::vector<CVfx*> finished;
        finished.swap(m_FinishedEffects);
        for (CVfx* pVfx : finished)
            delete pVfx;
    }

    void CVfxManager::DeleteAll()
    {
        DeleteFinished();
        // Live effects are swapped out like the finished ones, since each deletion calls Remove.
        std::vector<CVfx*> live;
        live.swap(m_LiveEffects);
        for (CVfx* pVfx : live)
            delete pVfx;
    }

    bool CVfxManager::Update(float _fDt)
    {
        // When the base actor's update reports false, nothing is deleted this frame.
        if (!CActor::Update(_fDt))
            return false;
        DeleteFinished();
        return true;
    }
}
