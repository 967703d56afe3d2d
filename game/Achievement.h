#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/Uncopyable.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // A named goal of the player. It starts locked. An achievement that needs
    // others unlocks itself, with its event, once every one of them has been
    // unlocked through its event after it was added; silent unlocks (a
    // profile being applied) never cascade.
    class CAchievement : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CAchievement, Base::IUncopyable)
    public:
        using UnlockedEvent = Base::CEvent<void(CAchievement*)>;
        using UnlockedSubscriber = Base::CEventSubscriber<void(CAchievement*)>;

        // The ID is the CRC-32 of the name's exact bytes.
        CAchievement(const Base::CString& _strName, const Base::CString& _strNameIdentifier,
                     const Base::CString& _strDescriptionIdentifier,
                     const Engine::CTypedResourceHandle<Engine::CMaterial>& _hPreviewMaterial);
        // Leaves the events of the achievements it still waits for and the
        // needed lists of those that wait for it: nothing refers to it after.
        ~CAchievement() override;

        // Raises the event only when it was locked; subscribers already see
        // it unlocked.
        void Unlock();
        void UnlockSilently() { m_bLocked = false; }
        void Lock() { m_bLocked = true; }
        bool IsLocked() const { return m_bLocked; }

        const Base::CString& GetName() const { return m_strName; }
        // The localizer's texts; without a localizer the untranslated text.
        const Base::CString& GetLocalizedName() const;
        const Base::CString& GetLocalizedDescription() const;
        const Engine::CTypedResourceHandle<Engine::CMaterial>& GetPreviewMaterial() const { return m_hPreviewMaterial; }
        std::uint32_t GetID() const { return m_uID; }

        // Each needed achievement is kept once; null is ignored. Its state is
        // not looked at: one unlocked already counts only when it is unlocked
        // again through Unlock.
        void AddAchievementNeeded(CAchievement* _pAchievement);
        const std::vector<CAchievement*>& GetAchievementsNeeded() const { return m_vecNeeded; }

        void RegisterToEventUnlocked(UnlockedSubscriber* _achivementEventHandler)
        {
            m_EventUnlocked.Subscribe(_achivementEventHandler);
        }
        void UnregisterFromEventUnlocked(UnlockedSubscriber* _achivementEventHandler)
        {
            m_EventUnlocked.Unsubscribe(_achivementEventHandler);
        }

        // Called by the event of a needed achievement that was unlocked.
        void OnNeededUnlocked(CAchievement* _pNeeded);

    private:
        std::vector<CAchievement*> m_vecNeeded;
        UnlockedEvent m_EventUnlocked;
        Base::CEventMemberSubscriber<CAchievement, void(CAchievement*)> m_NeededUnlockedSubscriber;
        bool m_bLocked = true;
        Base::CString m_strNameIdentifier;
        Base::CString m_strDescriptionIdentifier;
        Base::CString m_strName;
        std::uint32_t m_uID;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hPreviewMaterial;
        // The achievements whose needed lists hold this one, so that it can
        // leave them when it is destroyed.
        std::vector<CAchievement*> m_vecDependents;
    };
}
