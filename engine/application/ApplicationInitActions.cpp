/*
 * Orders the application's init actions by dependency and priority, then hands them to the
 * initializer. AddInitAction places an action after everything it depends on, or parks it in a
 * delayed list. PerformInitActions retries the parked actions until a pass makes no progress, then
 * pushes the queue onto the initializer. RemoveInitAction also removes, recursively, every queued
 * action that depends on the removed one.
 */
#include "engine/application/Application.h"

#include "base/Assert.h"
#include "engine/application/InitAction.h"
#include "engine/application/MainActor.h"

#include <algorithm>

namespace Engine
{
    bool CApplication::AddInitAction(CInitAction* _pAction)
    {
        const CInitAction::Dependencies& dependencies = _pAction->GetDependencies();
        std::vector<bool> found(dependencies.size(), false);
        // With no dependencies the walk never moves, and the insertion scan below still starts
        // past the first queued action.
        bool bAllFound = dependencies.empty();

        // Walk to the position just after the action that completes the
        // dependencies (the first position when there are none).
        auto it = m_InitActions.begin();
        while (it != m_InitActions.end() && !bAllFound)
        {
            const std::int32_t iId = (*it)->GetId();
            for (std::size_t i = 0; i < dependencies.size(); ++i)
            {
                if (dependencies[i] == iId)
                    found[i] = true;
            }
            bAllFound = std::all_of(found.begin(), found.end(), [](bool _bFound) { return _bFound; });
            ++it;
        }

        if (!bAllFound)
        {
            // PerformInitActions retries parked actions through this method, so this check keeps
            // an action that fails again from being parked twice.
            if (std::find(m_DelayedInitActions.begin(), m_DelayedInitActions.end(), _pAction) ==
                m_DelayedInitActions.end())
                m_DelayedInitActions.push_back(_pAction);
            return false;
        }

        // The action where the walk stopped is passed over without being
        // compared; the new one goes before the first later action of lower
        // priority.
        if (it != m_InitActions.end())
        {
            ++it;
            // Example: dependencies {1, 2} and queue ids 1, 2, 3, 4. The walk stops before id 3,
            // which is passed over. With priority 5 for id 4 and 3 for the new action, 5 >= 3
            // moves past id 4, so the new action is appended.
            while (it != m_InitActions.end() && (*it)->GetPriority() >= _pAction->GetPriority())
                ++it;
        }
        m_InitActions.insert(it, _pAction);
        return true;
    }

    void CApplication::RemoveInitAction(std::int32_t _iId)
    {
        auto it = std::find_if(m_InitActions.begin(), m_InitActions.end(),
                               [_iId](const CInitAction* _pAction) { return _pAction->GetId() == _iId; });
        if (it == m_InitActions.end())
            return;
        m_InitActions.erase(it);

        // The search restarts after each removal because the recursive call erases from the vector
        // and invalidates iterators; removed actions are not deleted here.
        for (;;)
        {
            auto dependent = std::find_if(m_InitActions.begin(), m_InitActions.end(), [_iId](const CInitAction* _pAction) {
                const CInitAction::Dependencies& dependencies = _pAction->GetDependencies();
                return std::find(dependencies.begin(), dependencies.end(), _iId) != dependencies.end();
            });
            if (dependent == m_InitActions.end())
                break;
            RemoveInitAction((*dependent)->GetId());
        }
    }

    void CApplication::PerformInitActions()
    {
        while (!m_DelayedInitActions.empty())
        {
            const std::size_t uParked = m_DelayedInitActions.size();
            for (std::size_t i = 0; i < m_DelayedInitActions.size();)
            {
                if (AddInitAction(m_DelayedInitActions[i]))
                    m_DelayedInitActions.erase(m_DelayedInitActions.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
            // A pass that adds nothing ends the retries. Example: parked C needs B, and parked B
            // needs queued A. The first pass adds B only, and the second adds C.
            if (m_DelayedInitActions.size() == uParked)
                break;
        }
        Base::Verify(m_DelayedInitActions.empty(), "m_DelayedInitActions.GetSize() == 0",
                     "Init actions could not be performed due to dependencies problems");

        // Without an initializer the sorted actions stay queued.
        if (!m_pInitializer)
            return;
        // The first queued action ends on top. From here the initializer owns
        // the actions.
        for (auto it = m_InitActions.rbegin(); it != m_InitActions.rend(); ++it)
            m_pInitializer->PushState(*it);
        m_InitActions.clear();
        m_pInitializer->Activate();
    }
}
