/*
 * Tests the tutorial loader on text files. Scenes from a dictionary of transitions are looked up
 * by name and copied in before and after each scene that names them. Top-level entries fill the
 * script, the init and release functions, the world, the skip type and the cached resources. A
 * reference that is missing or a file name that is bad refuses the whole file, with an exception
 * that names the file. The fixture registers loaders for tutorials, an empty world, game objects
 * and kvass scripts, then loads text through LoadText under a chosen resource name.
 */
#include "game/TutorialData.h"

#include "base/Exception.h"
#include "engine/resources/LoaderSupport.h"
#include "game/GameDataFixture.h"
#include "game/GameDataLoaders.h"
#include "scripting/AngelScriptLoaders.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using TutorialHandle = Engine::CTypedResourceHandle<Game::CTutorialData>;

    // Makes empty world data: the world file format is not read here.
    class CEmptyWorldLoader : public Game::CAhsDataLoader<Game::CWorldData>
    {
    protected:
        // Ignores the node, so a referenced world loads with no content and only its handle and
        // name are checked.
        void Read(Game::CWorldData&, const Engine::CAhsNode&) override {}
    };

    class TutorialDataTest : public ::Test::CGameDataFixture
    {
    protected:
        TutorialDataTest()
        {
            Add("tutorial", new Game::CAhsTutorialLoader());
            Add("world", new CEmptyWorldLoader());
            Add("gameobject", new Game::CAhsGameObjectLoader());
            AddPlain("kvass", new Scripting::CAngelScriptSourceLoader());
        }

        // Without a name, every load goes to the same resource, Intro.ahstutorial.
        TutorialHandle Load(const std::string& _strText, const std::string& _strName = "Intro.ahstutorial")
        {
            return TutorialHandle(LoadText("ahstutorial", _strName, _strText));
        }

        static std::vector<std::string> SceneNames(const Game::CTutorialData& _data)
        {
            std::vector<std::string> names;
            for (const Game::CTutorialData::SScene& scene : _data.m_Scenes)
                names.push_back(scene.m_strName);
            return names;
        }
    };

    // Holds four entries: two named T1, where the later one has Length 3 and an enter function;
    // T2; and one that no scene names.
    const char* const s_szDictionary =
        "\tDictionnary\n\t{\n\t\tScenes\n\t\t{\n"
        "\t\t\tT\n\t\t\t{\n\t\t\t\tName T1\n\t\t\t\tLength 1\n\t\t\t}\n"
        "\t\t\tT\n\t\t\t{\n\t\t\t\tName T2\n\t\t\t\tLength 2\n\t\t\t}\n"
        "\t\t\tT\n\t\t\t{\n\t\t\t\tName T1\n\t\t\t\tLength 3\n\t\t\t\tScriptEnterFunction EnterT1\n\t\t\t}\n"
        "\t\t\tT\n\t\t\t{\n\t\t\t\tName Unused\n\t\t\t}\n"
        "\t\t}\n\t}\n";

    TEST_F(TutorialDataTest, TransitionsAreCopiedAroundTheirScenes)
    {
        const TutorialHandle hTutorial = Load(
            std::string("ROOT\n{\n") + s_szDictionary +
            "\tScenes\n\t{\n"
            "\t\tFirst\n\t\t{\n\t\t\tName A\n\t\t\tTransitionOut T2\n\t\t\tTransitionIn T1\n"
            "\t\t\tLength 5.5\n\t\t\tSkipType ByClick\n\t\t\tScriptEnterFunction EnterA\n"
            "\t\t\tScriptUpdateFunction UpdateA\n\t\t\tScriptExitFunction ExitA\n\t\t}\n"
            "\t\tAnyName\n\t\t{\n\t\t\tName B\n\t\t\tSkipType byclick\n\t\t}\n"
            "\t\tThird\n\t\t{\n\t\t\tName C\n\t\t\tTransitionIn T1\n\t\t}\n"
            "\t}\n}\n");
        // Each scene is preceded by a copy of its TransitionIn and followed by a copy of its
        // TransitionOut. A gets T1 before and T2 after, B gets none, and C gets T1 before, which
        // makes six scenes.
        ASSERT_EQ(SceneNames(*hTutorial), (std::vector<std::string>{"T1", "A", "T2", "B", "T1", "C"}));
        const std::vector<Game::CTutorialData::SScene>& scenes = hTutorial->m_Scenes;
        // The later of two dictionary scenes of one name.
        EXPECT_EQ(scenes[0].m_fLength, 3.0f);
        EXPECT_EQ(scenes[0].m_strEnterFunction, "EnterT1");
        EXPECT_EQ(scenes[1].m_fLength, 5.5f);
        EXPECT_EQ(scenes[1].m_eSkipType, Game::SkipType::ByClick);
        EXPECT_EQ(scenes[1].m_strEnterFunction, "EnterA");
        EXPECT_EQ(scenes[1].m_strUpdateFunction, "UpdateA");
        EXPECT_EQ(scenes[1].m_strExitFunction, "ExitA");
        EXPECT_EQ(scenes[3].m_fLength, -1.0f) << "no Length";
        EXPECT_EQ(scenes[3].m_eSkipType, Game::SkipType::None) << "only the exact ByClick";
        EXPECT_EQ(scenes[3].m_strEnterFunction, "");
        // Each use of a transition is a copy of its own.
        EXPECT_NE(&scenes[0], &scenes[4]);
        // The second T1 copy carries the same values as the first: the length 3 from the later
        // dictionary entry.
        EXPECT_EQ(scenes[4].m_fLength, 3.0f);
    }

    TEST_F(TutorialDataTest, TopLevelEntriesAndTheWorld)
    {
        ::Test::CLogFile log;
        const TutorialHandle hTutorial = Load(
            "ROOT\n{\n\tScriptFileName Data/Scripts/Intro.kvass\n\tInitFunctionName Start\n"
            "\tReleaseFunctionName Stop\n\tWorld ingameworld.ahsworld\n\tSkipType ByClick\n"
            "\tResourceCached\n\t{\n\t\tR Data/Rock.ahsgameobject\n\t\tR Data/Tree.ahsgameobject\n\t}\n}\n");
        ASSERT_TRUE(hTutorial->m_hScript.IsValidHandle());
        // The forward slashes of the script path come back as backslashes in the resource name, as
        // they also do for the cached resources.
        EXPECT_EQ(hTutorial->m_hScript->GetName(), "Data\\Scripts\\Intro.kvass");
        EXPECT_EQ(hTutorial->m_strInitFunction, "Start");
        EXPECT_EQ(hTutorial->m_strReleaseFunction, "Stop");
        ASSERT_TRUE(hTutorial->m_hWorld.IsValidHandle()) << "only the exact InGameWorld is the game's world";
        EXPECT_EQ(hTutorial->m_hWorld->GetName(), "ingameworld.ahsworld");
        EXPECT_EQ(hTutorial->m_eSkipType, Game::SkipType::ByClick);
        ASSERT_EQ(hTutorial->m_CachedResources.size(), 2u);
        EXPECT_EQ(Engine::GetResourceName(hTutorial->m_CachedResources[1]), "Data\\Tree.ahsgameobject");
        EXPECT_TRUE(hTutorial->m_Scenes.empty());

        // Here World InGameWorld gives no world handle. A game-object file given as ScriptFileName
        // gives no script handle, and the test expects the log to report an invalid implicit
        // handle cast.
        const TutorialHandle hInGame = Load("ROOT\n{\n\tWorld InGameWorld\n\tScriptFileName Data/Rock.ahsgameobject\n}\n",
                                            "InGame.ahstutorial");
        EXPECT_FALSE(hInGame->m_hWorld.IsValidHandle());
        EXPECT_FALSE(hInGame->m_hScript.IsValidHandle()) << "a script file of another class is left out";
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
        EXPECT_EQ(Game::SkipType::ToString(Game::SkipType::ByClick), "ByClick");
    }

    TEST_F(TutorialDataTest, AMissingTransitionOrFileNameRefusesTheWholeFile)
    {
        const struct
        {
            const char* m_szText;
            const char* m_szReport;
        } cases[] = {
            {"\tScenes\n\t{\n\t\tS\n\t\t{\n\t\t\tName A\n\t\t\tTransitionIn T9\n\t\t}\n\t}\n",
             "TransitionIn named 'T9' not found in scene dictionnary"},
            {"\tScenes\n\t{\n\t\tS\n\t\t{\n\t\t\tName A\n\t\t\tTransitionOut T1\n\t\t}\n\t}\n",
             "TransitionOut named 'T1' not found in scene dictionnary"},
            {"\tScenes\n\t{\n\t\tS\n\t\t{\n\t\t\tName A\n\t\t}\n\t}\n\tWorld Data/W?rld.ahsworld\n",
             "is not a valid file name"},
        };
        // The first case names T9, which the dictionary lacks. The second has no dictionary at
        // all, so T1 is missing. The third has a '?' in the world file name.
        for (const auto& testCase : cases)
        {
            ::Test::CLogFile log;
            // The handle is taken before the load, so that after the refusal the test can check
            // that the resource of the same name kept no scenes and no init function.
            const TutorialHandle hTutorial(Manager().GetOrCreateResource<Game::CTutorialData>("Broken.ahstutorial"));
            try
            {
                // Each case starts with InitFunctionName Start, so an empty init function
                // afterwards shows that the refused text left nothing behind.
                Load(std::string("ROOT\n{\n\tInitFunctionName Start\n") + testCase.m_szText + "}\n",
                     "Broken.ahstutorial");
                ADD_FAILURE() << testCase.m_szReport;
            }
            catch (const Base::CException& exception)
            {
                EXPECT_NE(exception.GetMessage().find("Broken.ahstutorial"), std::string::npos);
            }
            EXPECT_TRUE(log.Contains(testCase.m_szReport)) << testCase.m_szReport;
            EXPECT_TRUE(hTutorial->m_Scenes.empty());
            EXPECT_EQ(hTutorial->m_strInitFunction, "") << "the data keeps nothing of the file";
        }
        ::Test::CLogFile log;
        try
        {
            Load("ROOT\n{\n\tScenes\n\t{\n\t\tS\n\t\t{\n\t\t\tTransitionIn T9\n\t\t}\n\t}\n}\n", "T9.ahstutorial");
        }
        catch (const Base::CException&)
        {
        }
        // The log records the text of the failed check, not only the message.
        EXPECT_TRUE(log.Contains("oIter != sceneDictionnary.End()"));

        // A long scene name is given by its start in the refusal.
        const std::string strLong(5000, 'L');
        try
        {
            Load("ROOT\n{\n\tScenes\n\t{\n\t\tS\n\t\t{\n\t\t\tTransitionIn " + strLong + "\n\t\t}\n\t}\n}\n",
                 "Long.ahstutorial");
            ADD_FAILURE() << "the long name was accepted";
        }
        catch (const Base::CException& exception)
        {
            // The refusal quotes the first 200 characters of the name and then its length; the
            // whole message stays under 1000 characters.
            EXPECT_NE(exception.GetMessage().find("'TransitionIn' names the scene \"" + strLong.substr(0, 200) +
                                                  "\" (5000 characters), which the dictionary lacks"),
                      std::string::npos)
                << exception.GetMessage().substr(0, 1000);
            EXPECT_LT(exception.GetMessage().size(), 1000u);
        }
    }
}
