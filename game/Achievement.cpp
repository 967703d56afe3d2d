/*
 * Achievements that unlock once and can depend on one another. Each achievement lists the
 * achievements it needs and the ones that need it, and subscribes to each needed one's unlock
 * event. When the last needed one unlocks, the dependent unlocks too, which can set off further
 * unlocks. The destructor removes both links so that no list keeps a dangling pointer. Names and
 * descriptions are looked up through the application's localizer.
 */
#include "game/Achievement.h"

#include "base/CRCString.h"
#include "engine/application/Application.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"

#include <algorithm>

namespace Game
{
    namespace
    {
        const Base::CString& Localize(const Base::CString& _strIdentifier)
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            // With no application or no localizer, the result is the untranslated English text,
            // not the identifier itself.
            if (const Engine::CLocalizer* pLocalizer = pApplication ? pApplication->GetLocalizer() : nullptr)
                return pLocalizer->LocalizeText(_strIdentifier);
            return Engine::CLocalizedTexts::GetUntranslatedText(Engine::Language::English);
        }

        void Erase(std::vector<CAchievement*>& _vecAchievements, CAchievement* _pAchievement)
        {
            _vecAchievements.erase(std::remove(_vecAchievements.begin(), _vecAchievements.end(), _pAchievement),
                                   _vecAchievements.end());
        }
    }

    CAchievement::CAchievement(const Base::CString& _strName, const Base::CString& _strNameIdentifier,
                               const Base::CString& _strDescriptionIdentifier,
                               const Engine::CTypedResourceHandle<Engine::CMaterial>& _hPreviewMaterial)
        : m_NeededUnlockedSubscriber(this, &CAchievement::OnNeededUnlocked),
          m_strNameIdentifier(_strNameIdentifier),
          m_strDescriptionIdentifier(_strDescriptionIdentifier),
          m_strName(_strName),
          m_uID(Base::CCRCString(_strName).GetValue()),
          m_hPreviewMaterial(_hPreviewMaterial)
    {
    }

    CAchievement::~CAchievement()
    {
        // The subscriber is on a needed achievement's event at most once, and
        // not at all after that one notified it: Unsubscribe then does nothing.
        for (CAchievement* pNeeded : m_vecNeeded)
        {
            // Each needed achievement must drop this one from its event and its dependents, and
            // each dependent must drop it from its needed list.
            pNeeded->m_EventUnlocked.Unsubscribe(&m_NeededUnlockedSubscriber);
            Erase(pNeeded->m_vecDependents, this);
        }
        for (CAchievement* pDependent : m_vecDependents)
            Erase(pDependent->m_vecNeeded, this);
    }

    void CAchievement::Unlock()
    {
        // Repeat calls return here, so the unlock event is raised only once.
        if (!m_bLocked)
            return;
        m_bLocked = false;
        m_EventUnlocked.Raise(this);
    }

    const Base::CString& CAchievement::GetLocalizedName() const
    {
        return Localize(m_strNameIdentifier);
    }

    const Base::CString& CAchievement::GetLocalizedDescription() const
    {
        return Localize(m_strDescriptionIdentifier);
    }

    void CAchievement::AddAchievementNeeded(CAchievement* _pAchievement)
    {
        // Null and duplicate entries are ignored, which keeps the subscriber on each needed event
        // at most once.
        if (!_pAchievement || std::find(m_vecNeeded.begin(), m_vecNeeded.end(), _pAchievement) != m_vecNeeded.end())
            return;
        _pAchievement->m_EventUnlocked.Subscribe(&m_NeededUnlockedSubscriber);
        _pAchievement->m_vecDependents.push_back(this);
        m_vecNeeded.push_back(_pAchievement);
    }

    // Runs inside the raise of the needed achievement's event, so an unlock
    // here cascades depth-first before that event's later subscribers.
    void CAchievement::OnNeededUnlocked(CAchievement* _pNeeded)
    {
        // The subscriber leaves only the event that fired and stays on the events of needed
        // achievements still locked.
        _pNeeded->m_EventUnlocked.Unsubscribe(&m_NeededUnlockedSubscriber);
        const bool bAllUnlocked = std::none_of(m_vecNeeded.begin(), m_vecNeeded.end(),
                                               [](const CAchievement* _p) { return _p->IsLocked(); });
        if (bAllUnlocked)
            Unlock();
    }
}
