/*
 * Stores an actor's named animation and sound handles in keyed maps, with a loop flag on each
 * sound. Lookups of a missing name return a static null handle, so callers always receive a
 * reference rather than a pointer to check.
 */
#include "game/GameObjectData.h"

namespace Game
{
    CGameActorData::~CGameActorData()
    {
        m_hSkin.Release();
        m_hCollisionData.Release();
        m_hExtraData.Release();
        m_Animations.clear();
        m_Sounds.clear();
        m_AddedTextIndices.clear();
        m_PendingTexts.clear();
    }

    const Engine::CTypedResourceHandle<Engine::CAnimation>& CGameActorData::GetNullAnimation()
    {
        // A function-local static outlives every caller, so returning a reference to it never
        // dangles, unlike a temporary would.
        static const Engine::CTypedResourceHandle<Engine::CAnimation> s_hNull;
        return s_hNull;
    }

    const Engine::CTypedResourceHandle<Engine::CAnimation>& CGameActorData::GetAnimation(const Base::CString& _strName) const
    {
        const auto oIter = m_Animations.find(_strName);
        return oIter != m_Animations.end() ? oIter->second : GetNullAnimation();
    }

    const Engine::CTypedResourceHandle<Engine::CSound>& CGameActorData::GetSound(const Base::CString& _strName,
                                                                               bool* _pbLoop) const
    {
        static const Engine::CTypedResourceHandle<Engine::CSound> s_hNull;
        const auto oIter = m_Sounds.find(_strName);
        if (oIter == m_Sounds.end())
            return s_hNull;
        // For a missing name, *_pbLoop is left untouched, so callers should initialise it.
        if (_pbLoop)
            *_pbLoop = oIter->second.m_bLoop;
        return oIter->second.m_hSound;
    }

    void CGameActorData::SetAnimation(const Base::CString& _strName,
                                      const Engine::CTypedResourceHandle<Engine::CAnimation>& _hAnimation)
    {
        m_Animations[_strName] = _hAnimation;
    }

    void CGameActorData::SetSound(const Base::CString& _strName, const Engine::CTypedResourceHandle<Engine::CSound>& _hSound,
                                  bool _bLoop)
    {
        // operator[] creates the entry for a new name and overwrites both fields for an existing
        // one.
        CSoundEntry& entry = m_Sounds[_strName];
        entry.m_hSound = _hSound;
        entry.m_bLoop = _bLoop;
    }

    std::uint32_t CGameActorData::RemoveAnimation(const Base::CString& _strName)
    {
        // The map holds each key once, so this returns 1 when the name was present and 0
        // otherwise.
        return static_cast<std::uint32_t>(m_Animations.erase(_strName));
    }

    std::uint32_t CGameActorData::RemoveSound(const Base::CString& _strName)
    {
        return static_cast<std::uint32_t>(m_Sounds.erase(_strName));
    }
}
