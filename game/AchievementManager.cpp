/*
 * Owns the game's achievements as heap objects in a vector kept in creation order.
 * CreateAchievement loads the preview through the application's resource manager, when there is
 * one, and appends the new achievement. DestroyAchievement removes one achievement from the list
 * and deletes it. The three lookups scan the list from the front, so the first match wins.
 */
#include "game/AchievementManager.h"

#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"
#include "game/Achievement.h"

#include <algorithm>

namespace Game
{
    CAchievementManager::~CAchievementManager()
    {
        for (CAchievement* pAchievement : m_vecAchievements)
            delete pAchievement;
    }

    CAchievement* CAchievementManager::CreateAchievement(const Base::CString& _strName,
                                                         const Base::CString& _strNameIdentifier,
                                                         const Base::CString& _strDescriptionIdentifier,
                                                         const Base::CFileName& _previewMaterialFileName)
    {
        Engine::CTypedResourceHandle<Engine::CMaterial> hPreview;
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        // The application and its resource manager are looked up on each call; when either is
        // missing, the handle stays default-constructed and the achievement is still created.
        if (Engine::CResourceManager* pResources = pApplication ? pApplication->GetResourceManager() : nullptr)
            hPreview = pResources->LoadResource(_previewMaterialFileName);
        m_vecAchievements.push_back(new CAchievement(_strName, _strNameIdentifier, _strDescriptionIdentifier, hPreview));
        // The manager keeps ownership of the pointer it returns: callers give it back through
        // DestroyAchievement and never delete it themselves.
        return m_vecAchievements.back();
    }

    void CAchievementManager::DestroyAchievement(CAchievement* _pAchievement)
    {
        const auto it = std::find(m_vecAchievements.begin(), m_vecAchievements.end(), _pAchievement);
        if (it == m_vecAchievements.end() || !_pAchievement)
            return;
        // The entry is erased before the delete, so the list never holds a destroyed achievement,
        // even while its destructor unlinks it from the others.
        m_vecAchievements.erase(it);
        delete _pAchievement;
    }

    CAchievement* CAchievementManager::GetAchievementByName(const Base::CString& _strAchievementName) const
    {
        for (CAchievement* pAchievement : m_vecAchievements)
            if (pAchievement->GetName() == _strAchievementName)
                return pAchievement;
        return nullptr;
    }

    CAchievement* CAchievementManager::GetAchievementByID(std::uint32_t _ID) const
    {
        for (CAchievement* pAchievement : m_vecAchievements)
            if (pAchievement->GetID() == _ID)
                return pAchievement;
        return nullptr;
    }

    CAchievement* CAchievementManager::GetAchievementByIndex(std::uint32_t _index) const
    {
        // Example: with 3 achievements, indices 0 to 2 answer, and index 3 answers null.
        return _index < m_vecAchievements.size() ? m_vecAchievements[_index] : nullptr;
    }
}
