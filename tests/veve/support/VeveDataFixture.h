#pragma once

#include "engine/resources/ResourceSaverManager.h"
#include "game/AhsWorldLoader.h"
#include "game/GameDataFixture.h"
#include "game/TutorialData.h"
#include "veve/levels/VeveInitActions.h"

#include <algorithm>
#include <string>

namespace Test
{
    // The data-file application with the farm's file types registered as
    // the start-up registers them, and the game's world and tutorial
    // loaders for the files a level names.
    class CVeveDataFixture : public CGameDataFixture
    {
    protected:
        CVeveDataFixture()
        {
            Orx::AddFileTypes(Manager(), Orx::GetFileTypes());
            Add("world", new Game::CAhsWorldLoader());
            Add("tutorial", new Game::CAhsTutorialLoader());
        }
        ~CVeveDataFixture() override { Orx::RemoveFileTypes(Manager()); }

        // The text the registered saver of the extension writes, its line
        // ends as "\n".
        std::string SaveText(const std::string& _strExtension, const Engine::CResourceHandle& _handle)
        {
            const Engine::CResourceInfo* pInfo =
                Manager().GetSaverManager()->FindResourceInfo(Base::CCRCString(_strExtension));
            EXPECT_TRUE(pInfo && pInfo->m_pSaver) << _strExtension;
            std::string strText = pInfo && pInfo->m_pSaver ? SaveWith(*pInfo->m_pSaver, _handle) : std::string();
            strText.erase(std::remove(strText.begin(), strText.end(), '\r'), strText.end());
            return strText;
        }
    };
}
