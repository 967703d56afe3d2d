// Where the sample game's display puts its texts, checked on the running
// game: every story level's goal banner holds its whole text and covers none
// of the objects the player clicks in that level.
#include "game/GameState.h"
#include "game/World.h"
#include "game/WorldContainer.h"
#include "gui/core/Window.h"
#include "gui/widgets/Text.h"
#include "tools/sampledata/SampleLevels.h"
#include "tools/support/GameRun.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/levels/Level.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Rect = Maths::CRect<float>;

    struct CNamedRect
    {
        std::string m_strName;
        Rect m_Rect;
    };

    std::string Describe(const Rect& _rect)
    {
        std::ostringstream text;
        text << "(" << _rect.left << ", " << _rect.top << ") - (" << _rect.right << ", " << _rect.bottom << ")";
        return text.str();
    }

    bool Meet(const Rect& _a, const Rect& _b)
    {
        return _a.left < _b.right && _b.left < _a.right && _a.top < _b.bottom && _b.top < _a.bottom;
    }

    // The screen rectangle of every object of the world (and of the worlds
    // it holds, such as an animal pen's) that takes the player's clicks,
    // and of the areas animals wander in, where they can be clicked too.
    void CollectClickable(::Test::CGameRun& _run, const Game::CWorld& _world, std::vector<CNamedRect>& _rects)
    {
        for (std::uint32_t i = 0; i < _world.GetObjectCount(); ++i)
        {
            const Game::CGameObject* pObject = _world.GetObjectAt(i);
            if (!pObject)
                continue;
            if (const auto* pContainer = dynamic_cast<const Game::CWorldContainer*>(pObject))
            {
                if (pContainer->GetWorld())
                    CollectClickable(_run, *pContainer->GetWorld(), _rects);
            }
            const std::string strName(pObject->GetName());
            if (!dynamic_cast<const Orx::IInteractiveStuff*>(pObject) && strName != "WanderArea")
                continue;
            const Rect world = pObject->GetWorldBounds();
            const Maths::C2DVector<float> vTopLeft = _run.ScreenOfWorld(Maths::C2DVector<float>(world.left, world.top));
            const Maths::C2DVector<float> vBottomRight =
                _run.ScreenOfWorld(Maths::C2DVector<float>(world.right, world.bottom));
            _rects.push_back({strName, Rect(vTopLeft, vBottomRight)});
        }
    }

    // Every story level at its first gameplay frame: the goal banner is up,
    // its text laid out whole inside its box, and neither the box nor the
    // text meets an object the player may want to click first.
    TEST(PlaythroughLayoutTest, EveryLevelsGoalBannerHoldsItsTextAndCoversNoClickableObject)
    {
        for (int iLevel = 1; iLevel <= Tools::StoryLevelCount; ++iLevel)
        {
            SCOPED_TRACE("level " + std::to_string(iLevel));
            ::Test::CStoryLevelRun level(iLevel);
            ASSERT_EQ(level.Start(), "");
            const GUI::CWindow* pBanner = ::Test::CGameRun::FindWindow("InGame", "GoalForm", "");
            const auto* pText =
                Base::DynamicCast<GUI::CText>(::Test::CGameRun::FindWindow("InGame", "GoalForm", "GoalText"));
            ASSERT_NE(pBanner, nullptr);
            ASSERT_NE(pText, nullptr);
            EXPECT_TRUE(pBanner->IsVisible());
            EXPECT_EQ(::Test::TextCut(*pText), "") << pText->GetText();

            std::vector<CNamedRect> clickable;
            CollectClickable(level.Run(), *level.Run().GetLevel()->GetWorld(), clickable);
            EXPECT_GT(clickable.size(), 3u);
            const Rect banner = pBanner->GetAbsoluteRect();
            for (const CNamedRect& object : clickable)
                EXPECT_FALSE(Meet(banner, object.m_Rect))
                    << object.m_strName << " at " << Describe(object.m_Rect) << " under the banner at " << Describe(banner);
            EXPECT_EQ(level.Run().GetErrorLines(), "");
        }
    }
}
