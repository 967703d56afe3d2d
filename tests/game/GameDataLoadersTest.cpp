/*
 * Tests the loaders and savers for the game's data files (actor, object, world container and
 * progression step) by loading text in the "ahs" node format through a fixture that registers each
 * loader under its extension. The tests load text with LoadText and then check which keys are
 * found at which depth and how duplicate keys resolve. They also check how "Loop" is parsed, how
 * bad file references are logged and shortened, and whether localized texts stay pending or go to
 * the localizer's table. Savers are checked by loading their output again, or by parsing it with
 * CAhsParser and walking the nodes.
 */
#include "game/GameDataLoaders.h"

#include "base/Buffer.h"
#include "base/StreamWriter.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/application/Localizer.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceSaverManager.h"
#include "game/GameObjectData.h"
#include "game/ProgressionStepData.h"
#include "game/WorldContainerData.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    using ActorHandle = Engine::CTypedResourceHandle<Game::CGameActorData>;

    // Makes empty world data: the world file format is not read here.
    class CEmptyWorldLoader : public Engine::CResourceLoader
    {
    public:
        // Load reads nothing, so a reference to an .ahsworld file resolves to an empty CWorldData
        // created under that name.
        void Load(const Engine::CResourceHandle&, Base::CStreamReader&, std::uint32_t) override {}
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<Game::CWorldData>(_strName);
        }
    };

    // The data-file application with the game's four data types registered
    // as the game's start-up registers them, and a localizer the test may
    // give a text table.
    class GameDataLoadersTest : public ::Test::CDataFileFixture
    {
    protected:
        // Registers the four game loaders plus the stub world loader, so that world references in
        // container files name a known type.
        GameDataLoadersTest()
        {
            Add("ahsgameactor", "gameactor", new Game::CAhsGameActorLoader());
            Add("ahsgameobject", "gameobject", new Game::CAhsGameObjectLoader());
            Add("ahsworldcontainer", "worldcontainer", new Game::CAhsWorldContainerLoader());
            Add("ahsprogressionstep", "progressionstep", new Game::CAhsProgressionStepLoader());
            Add("ahsworld", "world", new CEmptyWorldLoader());
            m_Application.SetLocalizer(&m_Localizer);
        }
        // This extension list has to match the five registered in the constructor, or a loader
        // would outlive the fixture.
        ~GameDataLoadersTest() override
        {
            m_Localizer.SetTexts(Engine::CTypedResourceHandle<Engine::CLocalizedTexts>());
            m_Application.SetLocalizer(nullptr);
            for (const char* szExtension :
                 {"ahsgameactor", "ahsgameobject", "ahsworldcontainer", "ahsprogressionstep", "ahsworld"})
                Manager().GetLoaderManager()->RemoveLoader(Base::CCRCString(szExtension));
        }

        // Every type is registered with format "ahs", version 1 and the header flag true; the
        // extension and the type name are passed separately.
        void Add(const char* _szExtension, const char* _szType, Engine::CResourceLoader* _pLoader)
        {
            Manager().GetLoaderManager()->AddLoader(
                Base::CCRCString(_szExtension), new Engine::CResourceInfo(0, "ahs", _szType, 1, true, _pLoader, nullptr));
        }

        // Gives the localizer an empty, ready text table.
        Engine::CLocalizedTexts* GiveTexts()
        {
            const Engine::CTypedResourceHandle<Engine::CLocalizedTexts> hTexts(
                Manager().GetOrCreateResource<Engine::CLocalizedTexts>("Texts"));
            // The table stays empty; actor and step loads add their texts to it, and the tests
            // read them back through the returned pointer.
            hTexts->SetReady();
            m_Localizer.SetTexts(hTexts);
            // The typed handle yields a const pointer, hence the const_cast; the table stays owned
            // through the resource manager, not by the caller.
            return const_cast<Engine::CLocalizedTexts*>(hTexts.Get());
        }

        static std::string SaveWith(Engine::CResourceSaver& _saver, const Engine::CResourceHandle& _handle)
        {
            Base::CBuffer buffer;
            {
                Base::CStreamWriter writer(&buffer);
                _saver.Save(_handle, writer);
            }
            return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
        }

        // The caller owns the returned parser; the tests wrap it in a unique_ptr. The text length
        // is passed both to the buffer and to Parse.
        static Engine::CAhsParser* ParseText(const std::string& _strText)
        {
            auto* pParser = new Engine::CAhsParser();
            Base::CBuffer data(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
            Base::CStreamReader reader(&data);
            pParser->Parse(reader, static_cast<std::uint32_t>(_strText.size()));
            return pParser;
        }

        Engine::CLocalizer m_Localizer;
    };

    // The Body block holds an "Animations" block ahead of the top-level one, and it lists "Walk"
    // twice. In SFX, each entry's key (A to D) is arbitrary and its value names the sound: "Step"
    // appears twice, and "Silent" has no FileName. AdditionalResource has two entries with
    // different keys.
    const char* const s_szActor =
        "ROOT\n{\n"
        "\tSkin Data/Skins/Hero.ahsskin\n"
        "\tBody\n\t{\n\t\tAnimations\n\t\t{\n"
        "\t\t\tWalk Data/Anims/Walk.ahsanimation\n"
        "\t\t\tRun Data/Anims/Run.ahsanimation\n"
        "\t\t\tWalk Data/Anims/Walk2.ahsanimation\n"
        "\t\t}\n\t}\n"
        "\tAnimations\n\t{\n\t\tIgnored Data/Anims/Ignored.ahsanimation\n\t}\n"
        "\tSFX\n\t{\n"
        "\t\tA Step\n\t\t{\n\t\t\tFileName Data/Sfx/Step.wav\n\t\t\tLoop tRuE\n\t\t}\n"
        "\t\tB Bell\n\t\t{\n\t\t\tFileName Data/Sfx/Bell.wav\n\t\t\tLoop 1\n\t\t}\n"
        "\t\tC Silent\n\t\t{\n\t\t\tLoop true\n\t\t}\n"
        "\t\tD Step\n\t\t{\n\t\t\tFileName Data/Sfx/Step2.wav\n\t\t}\n"
        "\t}\n"
        "\tCollisionData Data/Hero.ahs2dcollision\n"
        "\tAdditionalResource\n\t{\n\t\tR Data/Extra/One.ahsmaterial\n\t\tAny Data/Extra/Two.ahsvfx\n\t}\n"
        "\tAdditionnalTexts\n\t{\n\t\tLanguage English\n\t\t{\n"
        "\t\t\tLocalizedText\n\t\t\t{\n\t\t\t\tIdentifier HeroName\n\t\t\t\tValue Hero\n\t\t\t}\n"
        "\t\t}\n\t}\n"
        "}\n";

    TEST_F(GameDataLoadersTest, ActorKeysAreReadWhereTheyStandAndTheLaterEntryWins)
    {
        const ActorHandle hActor(LoadText("ahsgameactor", "Hero.ahsgameactor", s_szActor));
        ASSERT_TRUE(hActor.IsValidHandle());
        const Game::CGameActorData& actor = *hActor;
        ASSERT_TRUE(actor.m_hSkin.IsValidHandle());
        // The forward slashes in the file come back as backslashes in the resource name.
        EXPECT_EQ(actor.m_hSkin->GetName(), "Data\\Skins\\Hero.ahsskin");
        // The first "Animations" in depth-first order wins; its later "Walk" replaces the earlier.
        ASSERT_EQ(actor.GetAnimations().size(), 2u);
        EXPECT_EQ(actor.GetAnimation("Walk")->GetName(), "Data\\Anims\\Walk2.ahsanimation");
        EXPECT_EQ(actor.GetAnimation("Run")->GetName(), "Data\\Anims\\Run.ahsanimation");
        // Animation lookup is case-sensitive: "run" does not find "Run".
        EXPECT_FALSE(actor.GetAnimation("run").IsValidHandle());
        // Sounds by their value; the entry without "FileName" is skipped.
        ASSERT_EQ(actor.GetSounds().size(), 2u);
        bool bLoop = true;
        // "Step" is defined by A and by D. D comes later and wins, and since D has no Loop line
        // the flag reads false.
        EXPECT_EQ(actor.GetSound("Step", &bLoop)->GetName(), "Data\\Sfx\\Step2.wav");
        EXPECT_FALSE(bLoop);
        EXPECT_EQ(actor.GetSound("Bell", &bLoop)->GetName(), "Data\\Sfx\\Bell.wav");
        EXPECT_FALSE(bLoop) << "\"1\" reads false";
        bLoop = true;
        EXPECT_FALSE(actor.GetSound("Silent", &bLoop).IsValidHandle());
        EXPECT_TRUE(bLoop) << "an absent sound leaves the flag alone";
        EXPECT_EQ(actor.m_hCollisionData->GetName(), "Data\\Hero.ahs2dcollision");
        ASSERT_TRUE(actor.m_hExtraData.IsValidHandle());
        // The extra data is named after the file plus "ExtraData", and it holds one handle per
        // AdditionalResource entry whatever the entry's key.
        EXPECT_EQ(actor.m_hExtraData->GetName(), "Hero.ahsgameactorExtraData");
        EXPECT_EQ(actor.m_hExtraData->GetHandleCount(), 2u);
        // No text table: the texts wait as pending texts.
        ASSERT_EQ(actor.m_PendingTexts.size(), 1u);
        EXPECT_EQ(actor.m_PendingTexts[0].m_strIdentifier, "HeroName");
        EXPECT_TRUE(actor.m_AddedTextIndices.empty());
    }

    TEST_F(GameDataLoadersTest, LoopIsTrueOnlyForTrueInAnyCase)
    {
        const struct
        {
            const char* m_szValue;
            bool m_bLoop;
        } cases[] = {{"TRUE", true}, {"true", true}, {"True", true}, {"1", false}, {"yes", false}, {"", false}};
        int iFile = 0;
        for (const auto& testCase : cases)
        {
            // Each case uses its own file name, so every case is a separate resource.
            const ActorHandle hActor(LoadText("ahsgameactor", "loop" + std::to_string(++iFile) + ".ahsgameactor",
                                              std::string("ROOT {\n SFX {\n S Rain {\n FileName Data/Rain.wav\n Loop ") +
                                                  testCase.m_szValue + "\n }\n }\n}\n"));
            // The flag starts at the opposite of the expected value, so a GetSound call that left
            // it untouched would fail the check.
            bool bLoop = !testCase.m_bLoop;
            EXPECT_TRUE(hActor->GetSound("Rain", &bLoop).IsValidHandle());
            EXPECT_EQ(bLoop, testCase.m_bLoop) << testCase.m_szValue;
        }
    }

    TEST_F(GameDataLoadersTest, SkinBelowTheRootsChildrenIsNotFound)
    {
        const ActorHandle hActor(
            LoadText("ahsgameactor", "deep.ahsgameactor", "ROOT {\n Body {\n Skin Data/Skins/Hero.ahsskin\n }\n}\n"));
        EXPECT_FALSE(hActor->m_hSkin.IsValidHandle());
        EXPECT_TRUE(hActor->GetAnimations().empty());
        // With no AdditionalResource block at root level, no extra data resource is made.
        EXPECT_FALSE(hActor->m_hExtraData.IsValidHandle());
    }

    TEST_F(GameDataLoadersTest, BadReferencesAreReportedNamingTheFileAndLeftOut)
    {
        ::Test::CLogFile log;
        // The entries cover each failure kind: the skin and "Jump" name a vfx file, the collision
        // value holds "|" and "?", "Walk" is "<bad>", and "Run" has an unknown extension.
        const ActorHandle hActor(LoadText("ahsgameactor", "bad.ahsgameactor",
                                          "ROOT {\n Skin Data/Vfx/Puff.ahsvfx\n CollisionData a|b?.ahs2dcollision\n"
                                          " Animations {\n Walk <bad>\n Run Data/Run.unknowntype\n"
                                          " Jump Data/Vfx/Puff.ahsvfx\n }\n}\n"));
        EXPECT_FALSE(hActor->m_hSkin.IsValidHandle());
        EXPECT_FALSE(hActor->GetAnimation("Jump").IsValidHandle());
        EXPECT_TRUE(log.Contains("bad.ahsgameactor: 'Jump' names a file of another class"));
        EXPECT_FALSE(hActor->m_hCollisionData.IsValidHandle());
        EXPECT_FALSE(hActor->GetAnimation("Walk").IsValidHandle());
        EXPECT_FALSE(hActor->GetAnimation("Run").IsValidHandle());
        EXPECT_TRUE(log.Contains("bad.ahsgameactor: value of 'Run' names a file of no known type: Data/Run.unknowntype"));
        // This report comes from the handle cast itself, besides the per-entry message naming the
        // file.
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
        EXPECT_TRUE(log.Contains("bad.ahsgameactor: 'Skin' names a file of another class"));
    }

    // A long entry name or file name is given by its start and its length.
    TEST_F(GameDataLoadersTest, BadReferencesGiveALongNameByItsStart)
    {
        const std::string strLong(5000, 'L');
        const std::string strShown = "\"" + strLong.substr(0, 200) + "\" (5000 characters)";
        ::Test::CLogFile log;
        // "Walk" is "|" plus 4999 L's, and "Run" is "Data/" plus 4993 L's plus ".x", so both
        // values are 5000 characters. The third entry's key is 5000 L's with the short value "|x".
        const ActorHandle hActor(LoadText("ahsgameactor", "long.ahsgameactor",
                                          "ROOT {\n Animations {\n Walk |" + strLong.substr(1) + "\n Run Data/" +
                                              strLong.substr(7) + ".x\n " + strLong + " |x\n }\n}\n"));
        // The shown start is 200 characters: "|" plus 199 L's, followed by the full length.
        EXPECT_TRUE(log.Contains("long.ahsgameactor: value of 'Walk' is not a valid file name: \"|" +
                                 strLong.substr(0, 199) + "\" (5000 characters)"));
        // Here the 200 characters are "Data/" plus 195 L's.
        EXPECT_TRUE(log.Contains("long.ahsgameactor: value of 'Run' names a file of no known type: \"Data/" +
                                 strLong.substr(0, 195) + "\" (5000 characters)"));
        // Only the long part is shortened; the short value "|x" is shown whole.
        EXPECT_TRUE(log.Contains("long.ahsgameactor: value of " + strShown + " is not a valid file name: |x"));
        for (const std::string& strLine : log.ReadLines())
            EXPECT_LT(strLine.size(), 1000u);
    }

    // Every animation naming a file of another class: the cast's report is
    // told ten times, then once how many more.
    TEST_F(GameDataLoadersTest, AFileOfAnotherClassInEveryEntryIsToldTenTimesThenHowManyMore)
    {
        std::string strAnimations;
        for (int i = 0; i < 25; ++i)
            strAnimations += " Jump" + std::to_string(i) + " Data/Vfx/Puff.ahsvfx\n";
        ::Test::CLogFile log;
        const ActorHandle hActor(
            LoadText("ahsgameactor", "many.ahsgameactor", "ROOT {\n Animations {\n" + strAnimations + " }\n}\n"));
        // All 25 keys are kept even though every cast fails.
        EXPECT_EQ(hActor->GetAnimations().size(), 25u);
        EXPECT_EQ(log.Count("Invalid handle implicit cast \n"), 10u);
        // After ten reports, the remaining 25 - 10 = 15 are told in one summary line.
        EXPECT_EQ(log.Count("Invalid handle implicit cast in 15 more places \n"), 1u);
    }

    TEST_F(GameDataLoadersTest, ActorTextsGoToTheLocalizersTableWhenItHasOne)
    {
        Engine::CLocalizedTexts* pTexts = GiveTexts();
        const ActorHandle hActor(LoadText("ahsgameactor", "Hero.ahsgameactor", s_szActor));
        ASSERT_EQ(hActor->m_AddedTextIndices.size(), 1u);
        EXPECT_TRUE(hActor->m_PendingTexts.empty());
        // The text is stored under English, the language named in the actor's AdditionnalTexts
        // block.
        EXPECT_EQ(pTexts->GetText(Engine::Language::English, "HeroName"), "Hero");
    }

    TEST_F(GameDataLoadersTest, ActorDataSavedAndLoadedGivesItsContentBack)
    {
        // The table is given first, so both the original and the copy add their text to it rather
        // than keeping it pending.
        GiveTexts();
        const ActorHandle hFirst(LoadText("ahsgameactor", "Hero.ahsgameactor", s_szActor));
        Game::CAhsGameActorSaver saver;
        const std::string strSaved = SaveWith(saver, hFirst);
        const ActorHandle hSecond(LoadText("ahsgameactor", "Copy.ahsgameactor", strSaved));
        const Game::CGameActorData& first = *hFirst;
        const Game::CGameActorData& second = *hSecond;
        // The handles compare equal because both loads resolve the same file names to the same
        // resources.
        EXPECT_TRUE(second.m_hSkin == first.m_hSkin);
        EXPECT_TRUE(second.m_hCollisionData == first.m_hCollisionData);
        ASSERT_EQ(second.GetAnimations().size(), first.GetAnimations().size());
        for (const auto& entry : first.GetAnimations())
            EXPECT_TRUE(second.GetAnimation(entry.first) == entry.second) << entry.first;
        ASSERT_EQ(second.GetSounds().size(), 2u);
        for (const auto& entry : first.GetSounds())
        {
            bool bLoop = !entry.second.m_bLoop;
            EXPECT_TRUE(second.GetSound(entry.first, &bLoop) == entry.second.m_hSound) << entry.first;
            EXPECT_EQ(bLoop, entry.second.m_bLoop) << entry.first;
        }
        ASSERT_EQ(second.m_hExtraData->GetHandleCount(), 2u);
        // The extra handles come back in their saved order.
        for (std::uint32_t i = 0; i < 2; ++i)
            EXPECT_TRUE(second.m_hExtraData->GetHandle(i) == first.m_hExtraData->GetHandle(i));
        ASSERT_EQ(second.m_AddedTextIndices.size(), 1u);
    }

    // Even with nothing set, the saver writes an AdditionnalTexts block with no children as the
    // root's only child.
    TEST_F(GameDataLoadersTest, EmptyActorDataWritesOnlyAnEmptyTextBlock)
    {
        const ActorHandle hActor(Manager().GetOrCreateResource<Game::CGameActorData>("Empty"));
        Game::CAhsGameActorSaver saver;
        std::unique_ptr<Engine::CAhsParser> pParser(ParseText(SaveWith(saver, hActor)));
        const Engine::CAhsNode* pRoot = pParser->GetRoot();
        ASSERT_EQ(pRoot->GetChildCount(), 1u);
        EXPECT_EQ(pRoot->GetFirstChild()->GetName(), "AdditionnalTexts");
        EXPECT_EQ(pRoot->GetFirstChild()->GetChildCount(), 0u);
    }

    // Given a game object instead of their own class, both savers write an empty root, and the
    // failed cast is logged.
    TEST_F(GameDataLoadersTest, SaversOfAnotherClassWriteNothing)
    {
        ::Test::CLogFile log;
        const Engine::CTypedResourceHandle<Game::CGameObjectData> hObject(
            Manager().GetOrCreateResource<Game::CGameObjectData>("Plain"));
        Game::CAhsGameActorSaver actorSaver;
        Game::CAhsWorldContainerSaver containerSaver;
        std::unique_ptr<Engine::CAhsParser> pActor(ParseText(SaveWith(actorSaver, hObject)));
        std::unique_ptr<Engine::CAhsParser> pContainer(ParseText(SaveWith(containerSaver, hObject)));
        EXPECT_EQ(pActor->GetRoot()->GetChildCount(), 0u);
        EXPECT_EQ(pContainer->GetRoot()->GetChildCount(), 0u);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
    }

    TEST_F(GameDataLoadersTest, WorldContainerRoundTrip)
    {
        const Engine::CTypedResourceHandle<Game::CWorldContainerData> hContainer(
            LoadText("ahsworldcontainer", "Box.ahsworldcontainer", "ROOT {\n World Data/Worlds/Inner.ahsworld\n}\n"));
        Game::CAhsWorldContainerSaver saver;
        ASSERT_TRUE(hContainer->m_hWorld.IsValidHandle());
        const std::string strSaved = SaveWith(saver, hContainer);
        const Engine::CTypedResourceHandle<Game::CWorldContainerData> hCopy(
            LoadText("ahsworldcontainer", "Copy.ahsworldcontainer", strSaved));
        EXPECT_TRUE(hCopy->m_hWorld == hContainer->m_hWorld);

        // A nested "World" is not read; without a world nothing is written.
        const Engine::CTypedResourceHandle<Game::CWorldContainerData> hEmpty(LoadText(
            "ahsworldcontainer", "Deep.ahsworldcontainer", "ROOT {\n A {\n World Data/Worlds/Inner.ahsworld\n }\n}\n"));
        EXPECT_FALSE(hEmpty->m_hWorld.IsValidHandle());
        std::unique_ptr<Engine::CAhsParser> pParser(ParseText(SaveWith(saver, hEmpty)));
        EXPECT_EQ(pParser->GetRoot()->GetChildCount(), 0u);
    }

    TEST_F(GameDataLoadersTest, ProgressionStepReadsItsKeysAndTextsOnlyWithATextTable)
    {
        // The keys sit inside a "Step" block and are still read, yet the saver writes them
        // directly under the root, as checked below.
        const char* const szStep =
            "ROOT {\n Step {\n NameIdentifier StepName\n DescriptionIdentifier StepText\n"
            " StepFileName Data/Levels/One.ahslevel\n Preview Data/Preview.ahsmaterial\n }\n"
            " AdditionnalTexts {\n Language English {\n LocalizedText {\n Identifier StepName\n Value First\n }\n"
            " LocalizedResource {\n Identifier Pic\n Value Data/Pic.png\n }\n }\n }\n}\n";
        using StepHandle = Engine::CTypedResourceHandle<Game::CProgressionStepData>;
        const StepHandle hWithout(LoadText("ahsprogressionstep", "a.ahsprogressionstep", szStep));
        EXPECT_EQ(hWithout->m_strNameIdentifier, "StepName");
        EXPECT_EQ(hWithout->m_strDescriptionIdentifier, "StepText");
        EXPECT_EQ(hWithout->m_StepFileName.GetFullFileName(), "Data\\Levels\\One.ahslevel");
        EXPECT_EQ(hWithout->m_hPreview->GetName(), "Data\\Preview.ahsmaterial");
        // Without a text table the step records no added indices for its text or its resource.
        EXPECT_TRUE(hWithout->m_AddedTextIndices.empty());
        EXPECT_TRUE(hWithout->m_AddedResourceIndices.empty());

        GiveTexts();
        const StepHandle hWith(LoadText("ahsprogressionstep", "b.ahsprogressionstep", szStep));
        EXPECT_EQ(hWith->m_AddedTextIndices.size(), 1u);
        EXPECT_EQ(hWith->m_AddedResourceIndices.size(), 1u);

        Engine::CAhsParser parser;
        // SaveProgressionStepData writes into the parser's own root, so no text round trip is
        // needed to inspect the output.
        Game::SaveProgressionStepData(*hWith, parser.GetRoot());
        const Engine::CAhsNode* pRoot = parser.GetRoot();
        const char* const aszKeys[] = {"NameIdentifier", "DescriptionIdentifier", "StepFileName", "Preview",
                                       "AdditionnalTexts"};
        ASSERT_EQ(pRoot->GetChildCount(), 5u);
        const Engine::CAhsNode* pChild = pRoot->GetFirstChild();
        for (const char* szKey : aszKeys)
        {
            EXPECT_EQ(pChild->GetName(), szKey);
            pChild = pChild->GetNextSibling();
        }
        EXPECT_NE(pRoot->FindDescendant("LocalizedResource"), nullptr);
        // The first "Value" found is the text's "First", which precedes the resource's value in
        // the saved tree.
        EXPECT_EQ(pRoot->FindDescendant("Value")->GetValue(), "First");
    }
}
