// The generated data set: made twice the same, and every file read back
// through the game's own registrations.
#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/String.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/PngLoader.h"
#include "engine/resources/DataFileTestSupport.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"
#include "tools/sampledata/SampleDataSet.h"
#include "tools/sampledata/SampleDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Every file of the tree by its path inside it, with its bytes.
    std::map<std::string, std::string> TreeOf(const fs::path& _root)
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_root))
        {
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(_root).generic_string()] =
                    ::Test::ReadWholeFile(entry.path().string());
        }
        return files;
    }

    fs::path Texts()
    {
        return fs::path(::Test::SourceRoot()) / "tools" / "sampledata" / "texts";
    }

    // One generated tree for the whole program: making it takes a while.
    const fs::path& GeneratedData()
    {
        static ::Test::CTempDir s_Dir;
        static const fs::path s_Data = [] {
            const fs::path data = fs::path(s_Dir.GetPath()) / "Data";
            EXPECT_TRUE(Tools::MakeSampleData(fs::path(::Test::SourceRoot()) / "Data", Texts(), data));
            return data;
        }();
        return s_Data;
    }

    // Whether the file of the tree is a copy of the repository's Data.
    bool IsCopied(const std::string& _strName, const std::string& _strBytes)
    {
        const fs::path source = fs::path(::Test::SourceRoot()) / "Data" / _strName;
        return fs::exists(source) && ::Test::ReadWholeFile(source.string()) == _strBytes;
    }

    // The first clear pixel (alpha 0) of the RGBA rows beside a drawn one
    // (alpha above 0) whose colour is not that of the first drawn pixel of
    // its eight neighbours in reading order, the nearest drawn pixel as the
    // generator spreads them; empty when there is none. _uChecked counts
    // the clear pixels beside drawn ones.
    std::string FringeOf(const std::uint8_t* _pPixels, std::uint32_t _uWidth, std::uint32_t _uHeight,
                         std::uint32_t& _uChecked)
    {
        const auto at = [&](std::int64_t _iX, std::int64_t _iY) {
            return _pPixels + (static_cast<std::size_t>(_iY) * _uWidth + static_cast<std::size_t>(_iX)) * 4;
        };
        for (std::int64_t iY = 0; iY < _uHeight; ++iY)
            for (std::int64_t iX = 0; iX < _uWidth; ++iX)
            {
                const std::uint8_t* pPixel = at(iX, iY);
                if (pPixel[3] != 0)
                    continue;
                for (std::int64_t iN = 0; iN < 9; ++iN)
                {
                    const std::int64_t iNx = iX + iN % 3 - 1;
                    const std::int64_t iNy = iY + iN / 3 - 1;
                    if (iN == 4 || iNx < 0 || iNy < 0 || iNx >= _uWidth || iNy >= _uHeight || at(iNx, iNy)[3] == 0)
                        continue;
                    ++_uChecked;
                    const std::uint8_t* pDrawn = at(iNx, iNy);
                    if (!std::equal(pPixel, pPixel + 3, pDrawn))
                        return "(" + std::to_string(iX) + ", " + std::to_string(iY) + ") is " +
                               std::to_string(pPixel[0]) + " " + std::to_string(pPixel[1]) + " " +
                               std::to_string(pPixel[2]) + ", its drawn neighbour (" + std::to_string(iNx) + ", " +
                               std::to_string(iNy) + ") " + std::to_string(pDrawn[0]) + " " +
                               std::to_string(pDrawn[1]) + " " + std::to_string(pDrawn[2]);
                    break;
                }
            }
        return std::string();
    }

    // The names in the folder, sorted.
    std::vector<std::string> NamesIn(const fs::path& _folder)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TEST(SampleDataTest, TwoRunsMakeTheSameBytes)
    {
        ::Test::CTempDir dir;
        const fs::path second = fs::path(dir.GetPath()) / "Data";
        // The output of an older run, with a file no longer made; the
        // partial folder of a killed run beside it.
        fs::create_directories(second);
        ::Test::WriteWholeFile((second / "MasterFile.kvsmasterfile").string(), "older");
        ::Test::WriteWholeFile((second / "Gone.txt").string(), "older");
        fs::create_directories(dir.File(".Data.hm_sampledata-partial/Levels"));
        ASSERT_TRUE(Tools::MakeSampleData(fs::path(::Test::SourceRoot()) / "Data", Texts(), second));
        EXPECT_EQ(NamesIn(dir.GetPath()), (std::vector<std::string>{"Data"}));
        EXPECT_FALSE(fs::exists(second / "Gone.txt"));
        const std::map<std::string, std::string> first = TreeOf(GeneratedData());
        const std::map<std::string, std::string> again = TreeOf(second);
        ASSERT_EQ(first.size(), again.size());
        for (const auto& [strName, strBytes] : first)
        {
            ASSERT_TRUE(again.count(strName)) << strName;
            EXPECT_TRUE(again.at(strName) == strBytes) << strName << " differs between two runs";
        }
        EXPECT_TRUE(first.count("MasterFile.kvsmasterfile"));
        for (const char* szName : {"Entities/Marvin/SFX/TicOrder.ogg", "Levels/Story.ahsprogression",
                                   "Levels/Level1.ahslevelinfo", "Levels/Level2.ahslevelinfo"})
            EXPECT_TRUE(first.count(szName)) << szName;
    }

    TEST(SampleDataTest, ARunOverAFolderOfOtherFilesLeavesThemAlone)
    {
        ::Test::CTempDir dir;
        fs::create_directories(dir.File("Mine"));
        ::Test::WriteWholeFile(dir.File("Mine/notes.txt"), "mine");
        EXPECT_FALSE(
            Tools::MakeSampleData(fs::path(::Test::SourceRoot()) / "Data", Texts(), fs::path(dir.GetPath()) / "Mine"));
        EXPECT_EQ(::Test::ReadWholeFile(dir.File("Mine/notes.txt")), "mine");
    }

    // The run fails midway, after the copies: the previous output stays as
    // it was and nothing of the failed run is left.
    TEST(SampleDataTest, ATextOfATypeTheGeneratorSavesIsRefusedAndThePreviousOutputStays)
    {
        ::Test::CTempDir dir;
        fs::create_directories(dir.File("Texts/Materials"));
        ::Test::WriteWholeFile(dir.File("Texts/Materials/Hand.ahsmaterial"), "ROOT\n{\n}\n");
        fs::create_directories(dir.File("Out/Data/Levels"));
        ::Test::WriteWholeFile(dir.File("Out/Data/MasterFile.kvsmasterfile"), "previous");
        ::Test::WriteWholeFile(dir.File("Out/Data/Levels/Level1.ahslevelinfo"), "previous level");
        const std::map<std::string, std::string> before = TreeOf(dir.File("Out/Data"));

        EXPECT_FALSE(Tools::MakeSampleData(fs::path(::Test::SourceRoot()) / "Data", dir.File("Texts"),
                                           fs::path(dir.GetPath()) / "Out" / "Data"));
        EXPECT_EQ(TreeOf(dir.File("Out/Data")), before);
        EXPECT_EQ(NamesIn(dir.File("Out")), (std::vector<std::string>{"Data"}));
        // Without a previous output, none is made.
        EXPECT_FALSE(Tools::MakeSampleData(fs::path(::Test::SourceRoot()) / "Data", dir.File("Texts"),
                                           fs::path(dir.GetPath()) / "New"));
        EXPECT_FALSE(fs::exists(dir.File("New")));
    }

    // The game's registrations over the generated folder.
    class CGeneratedDataTest : public ::Test::CDataFileFixture
    {
    public:
        // The generator starts a resource manager of its own: it runs before
        // the fixture's, never beside it.
        static void SetUpTestSuite() { GeneratedData(); }

    protected:
        CGeneratedDataTest()
        {
            Tools::RegisterGameFileTypes(Manager());
            Manager().SetDataDirectory(Base::CDirName(GeneratedData().string() + "/"));
            Engine::AddStandardHandlers(m_Player);
            m_Application.SetAnimationPlayer(&m_Player);
        }
        ~CGeneratedDataTest() override
        {
            Tools::UnregisterGameFileTypes(Manager());
            m_Application.SetAnimationPlayer(nullptr);
        }

        template <class T>
        Engine::CTypedResourceHandle<T> Load(const std::string& _strName)
        {
            Base::CString strError;
            const Engine::CResourceHandle hResource =
                Manager().TryLoadResource(Base::CFileName(_strName.c_str()), &strError);
            EXPECT_TRUE(hResource.IsValidHandle()) << _strName << ": " << strError;
            return Engine::CTypedResourceHandle<T>(hResource);
        }

        // The files that start with a resource file header, by their game
        // names ("Data/...").
        static std::vector<std::string> HeaderFiles()
        {
            std::vector<std::string> names;
            for (const auto& [strName, strBytes] : TreeOf(GeneratedData()))
            {
                Base::CBuffer bytes(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
                Base::CStreamReader reader(&bytes);
                Engine::CResourceFileHeader header(true);
                Base::CString strError;
                if (header.TryRead(reader, strError))
                    names.push_back("Data/" + strName);
            }
            return names;
        }

        Engine::CAnimationPlayer m_Player;
    };

    TEST_F(CGeneratedDataTest, EveryHeaderFileLoadsWithItsRegisteredVersionAndSavesBackToItsBytes)
    {
        const std::vector<std::string> names = HeaderFiles();
        ASSERT_FALSE(names.empty());
        ::Test::CTempDir saved;
        int iSaved = 0;
        for (const std::string& strName : names)
        {
            SCOPED_TRACE(strName);
            // Worlds, and the levels and animal complexes that load them, need
            // the farm application (SampleLevelsTest reads them under it);
            // the GUI's style and creation instructions need a GUI manager
            // (GameScriptsTest starts the game on them and finds no report).
            const std::string strExtension = fs::path(strName).extension().string();
            if (strExtension == ".ahsworld" || strExtension == ".ahslevel" || strExtension == ".ahsanimalcomplex" ||
                strExtension == ".ahskviss" || strExtension == ".ahskvcci")
                continue;
            const Base::CFileName fileName(strName.c_str());
            const Engine::CResourceInfo* pInfo = Manager().GetLoaderManager()->FindResourceInfo(fileName);
            ASSERT_NE(pInfo, nullptr) << "no loader";
            ASSERT_TRUE(pInfo->m_bHasHeader);

            const std::string strBytes = ::Test::ReadWholeFile((GeneratedData() / strName.substr(5)).string());
            Base::CBuffer bytes(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
            Base::CStreamReader reader(&bytes);
            Engine::CResourceFileHeader header(true);
            Base::CString strError;
            ASSERT_TRUE(header.TryRead(reader, strError));
            EXPECT_EQ(header.GetDataVersion(), pInfo->m_Version);
            EXPECT_EQ(header.GetTypeString(), pInfo->m_strFormat + pInfo->m_strTypeName);

            ::Test::CLogCapture log;
            Engine::CResourceHandle hResource = Manager().TryLoadResource(fileName, &strError);
            ASSERT_TRUE(hResource.IsValidHandle()) << strError;
            EXPECT_TRUE(log.GetLines().empty()) << log.GetLines().front();

            // Files copied from the repository's Data keep the form their
            // own tool gives them; the generator's files are its savers'.
            const bool bCopied = IsCopied(strName.substr(5), strBytes);
            const Engine::CResourceInfo* pSaver = Manager().GetSaverManager()->FindResourceInfo(fileName);
            if (!bCopied && pSaver && pSaver->m_pSaver)
            {
                const std::string strCopy = saved.File(std::to_string(&strName - names.data()) + "." +
                                                       fs::path(strName).extension().string().substr(1));
                Manager().TrySave(hResource, Base::CFileName(strCopy.c_str()), &strError);
                ++iSaved;
                EXPECT_TRUE(::Test::ReadWholeFile(strCopy) == strBytes) << "saved again differently";
            }
        }
        EXPECT_GT(iSaved, 0);
    }

    // No edge of a generated picture is blended with black by the filter:
    // its clear pixels beside drawn ones have the colour of the nearest
    // drawn one. Every generated material blends by alpha (none is
    // Additive, whose clear pixels would have to stay black).
    TEST_F(CGeneratedDataTest, EveryGeneratedPicturesClearPixelsHaveTheColourOfTheNearestDrawnOne)
    {
        std::uint32_t uPictures = 0;
        std::uint32_t uMaterials = 0;
        std::uint32_t uChecked = 0;
        for (const auto& [strName, strBytes] : TreeOf(GeneratedData()))
        {
            SCOPED_TRACE(strName);
            const std::string strExtension = fs::path(strName).extension().string();
            if (IsCopied(strName, strBytes))
                continue;
            if (strExtension == ".ahsmaterial")
            {
                const auto hMaterial = Load<Engine::CMaterial>("Data/" + strName);
                ASSERT_TRUE(hMaterial.IsValidHandle());
                EXPECT_EQ(hMaterial->GetFlags() & Engine::MaterialFlag::Additive, 0u);
                ++uMaterials;
            }
            if (strExtension != ".png")
                continue;
            const Base::CBuffer file(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
            Engine::CPngDecoder decoder;
            ASSERT_TRUE(decoder.Decode(file, strName.c_str()));
            ASSERT_EQ(decoder.GetDesc().m_uFormat, Engine::TextureFormat::R8G8B8A8);
            EXPECT_EQ(FringeOf(decoder.GetPixels().GetData(), decoder.GetDesc().m_uWidth,
                               decoder.GetDesc().m_uHeight, uChecked),
                      "");
            ++uPictures;
        }
        EXPECT_GT(uPictures, 40u);
        EXPECT_GT(uMaterials, 40u);
        EXPECT_GT(uChecked, 10000u);
    }

    // The states the actors play, the joints the game looks up on their
    // skins, and an action's effect well before the action ends.
    TEST_F(CGeneratedDataTest, TheActorsHaveTheirNamedAnimationsAndJoints)
    {
        struct CActor
        {
            std::string m_strName;
            std::vector<std::string> m_vAnimations;
            std::vector<std::string> m_vJoints;
        };
        const std::vector<std::string> vActions = {"Fix",     "Spray", "Operate", "Activate", "Drop",
                                                   "Harvest", "HarvestRotten",    "Dig",      "Seed",
                                                   "Water",   "Shake", "Grab",    "PickUp",   "Cure"};
        std::vector<CActor> actors = {
            {"Marvin", {"Idle", "Move"}, {"Pivot"}},
            {"Carrot", {}, {"Pivot"}},
            {"Tobrin", {"Idle", "ReceiveProduct", "DestroyProduct"}, {"Pivot"}},
            {"Juicer", {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"}, {"Pivot"}}};
        actors[0].m_vAnimations.insert(actors[0].m_vAnimations.end(), vActions.begin(), vActions.end());
        for (int i = 0; i <= 5; ++i)
        {
            actors[1].m_vAnimations.push_back("Idle" + std::to_string(i));
            actors[1].m_vAnimations.push_back("Eaten" + std::to_string(i));
            if (i > 0)
                actors[1].m_vAnimations.push_back("Transition" + std::to_string(i));
        }
        for (int i = 0; i < 4; ++i)
        {
            for (const char* szPrefix : {"DUMMY_IN_0_", "DUMMY_SIGN_0_", "DUMMY_OUT_"})
                actors[3].m_vJoints.push_back(szPrefix + std::to_string(i));
            actors[1].m_vJoints.push_back("DUMMY_ALERT_" + std::to_string(i));
        }
        // The sound each action of Marvin's plays with its effect; none for
        // those the sample levels never use.
        const std::map<std::string, std::string> actionSounds = {
            {"Drop", "PutIn"}, {"Harvest", "Harvest"}, {"HarvestRotten", "Harvest"}, {"Seed", "Sow"},
            {"Water", "Water"}, {"Grab", "TakeOut"}, {"PickUp", "PickUp"}};

        for (const CActor& actor : actors)
        {
            SCOPED_TRACE(actor.m_strName);
            const std::string strFolder = "Data/Entities/" + actor.m_strName + "/";
            const auto hSkin = Load<Engine::CSkinData>(strFolder + actor.m_strName + ".ahsskin");
            ASSERT_TRUE(hSkin.IsValidHandle());
            EXPECT_TRUE(hSkin->GetMaterial().IsValidHandle());
            const Engine::CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
            for (const std::string& strJoint : actor.m_vJoints)
                EXPECT_NE(pRoot->FindDescendantByLeafName(strJoint.c_str()), nullptr) << strJoint;

            for (const std::string& strAnimation : actor.m_vAnimations)
            {
                SCOPED_TRACE(strAnimation);
                const auto hAnimation =
                    Load<Engine::CAnimation>(strFolder + "Animations/" + strAnimation + ".ahsanimation");
                ASSERT_TRUE(hAnimation.IsValidHandle());
                EXPECT_GT(hAnimation->GetLength(), 0.0f);
                const bool bAction = actor.m_strName == "Marvin" &&
                                     std::find(vActions.begin(), vActions.end(), strAnimation) != vActions.end();
                if (!bAction)
                    continue;
                const auto sound = actionSounds.find(strAnimation);
                ASSERT_EQ(hAnimation->GetMessageCount(), sound == actionSounds.end() ? 1u : 2u);
                const Engine::CAnimationMessage& event = hAnimation->GetMessage(hAnimation->GetMessageCount() - 1);
                EXPECT_EQ(event.m_iTypeId, Engine::AnimationMessageType::DoEvent);
                EXPECT_LE(event.m_fTime, hAnimation->GetLength() / 2.0f);
                if (sound == actionSounds.end())
                    continue;
                const Engine::CAnimationMessage& play = hAnimation->GetMessage(0);
                EXPECT_EQ(play.m_iTypeId, Engine::AnimationMessageType::PlaySound);
                EXPECT_EQ(play.m_fTime, event.m_fTime);
                ASSERT_EQ(play.m_ParamArray.size(), 1u);
                EXPECT_EQ(std::string(play.m_ParamArray[0]), "Data/Sounds/" + sound->second + ".ogg");
            }
        }
    }
}
