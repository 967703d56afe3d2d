/*
 * Drives the AHS world loader and saver on files written by the fixture. AHS block text is loaded
 * into CWorldData and checked for tile settings and for the tree of placed instance infos, then
 * saved and loaded back. A tagged instance-info class and a counting object are registered under
 * the type "Tagged", so tests can see which info class the loader picked and whether it started
 * any object. Object builds the text of one placed object, LoadInto feeds text to a fresh loader
 * against an existing handle, and Describe flattens a tree into lines that can be compared. The
 * counters on CTaggedObject are static, so the fixture resets them before each test.
 */
#include "game/AhsWorldLoader.h"

#include "base/Exception.h"
#include "base/PosixPath.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/WorldFileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using InstanceNode = Game::CWorldData::InstanceNode;
    using WorldHandle = Engine::CTypedResourceHandle<Game::CWorldData>;

    // An instance info with one key of its own.
    class CTaggedInfo : public Game::CGameObjectInstanceInfo
    {
        // Gives the class the static type that the IsTypeOf check in the placed-object test
        // compares against.
        BASE_DECLARE_TYPE(CTaggedInfo, Game::CGameObjectInstanceInfo)
    public:
        // Copies the base fields from any info, but copies the tag only when the source is itself
        // a CTaggedInfo; otherwise m_strTag stays empty. CreateInstanceInfo relies on this to turn
        // a plain info into a tagged one.
        explicit CTaggedInfo(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObjectInstanceInfo(_info)
        {
            if (const auto* pTagged = dynamic_cast<const CTaggedInfo*>(&_info))
                m_strTag = pTagged->m_strTag;
        }
        // Reads the base keys first; Tag is optional, and when it is absent m_strTag keeps
        // whatever it already held.
        void Load(const Engine::CAhsNode* _pNode) override
        {
            Game::CGameObjectInstanceInfo::Load(_pNode);
            if (const Engine::CAhsNode* pTag = _pNode->FindChild(Base::CCRCString("Tag")))
                m_strTag = pTag->GetValue();
        }
        // Writes the base keys first and then always adds a Tag child, even an empty one, so a
        // saved tagged object always carries a Tag line.
        void Save(Engine::CAhsNode* _pNode) const override
        {
            Game::CGameObjectInstanceInfo::Save(_pNode);
            _pNode->AddChild("Tag")->SetValue(m_strTag);
        }

        // Text taken from the Tag key; Describe prints it as "tag=..." so a round trip that lost
        // the info class would show up as a difference.
        Base::CString m_strTag;
    };

    // An object of its own instance-info class that counts its starts.
    class CTaggedObject : public ::Test::CJournalObject
    {
    public:
        // Counts every construction, including objects built only to ask for their instance-info
        // class.
        explicit CTaggedObject(const Game::CGameObjectInstanceInfo& _info) : ::Test::CJournalObject(_info) { ++s_iBuilt; }
        // Counts starts; the placed-object test expects zero, which shows that loading a world
        // never calls Init on the object it builds.
        void Init(const Game::CGameObjectInstanceInfo& _info) override
        {
            ++s_iStarted;
            ::Test::CJournalObject::Init(_info);
        }
        // Gives the loader a newly allocated CTaggedInfo for objects of type Tagged, built from
        // the plain info it passes in.
        Game::CGameObjectInstanceInfo* CreateInstanceInfo(const Game::CGameObjectInstanceInfo& _info) const override
        {
            return new CTaggedInfo(_info);
        }

        // Shared by all tests because they are static; only the fixture constructor resets them.
        static int s_iBuilt;
        static int s_iStarted;
    };
    int CTaggedObject::s_iBuilt = 0;
    int CTaggedObject::s_iStarted = 0;

    class AhsWorldLoaderTest : public ::Test::CWorldFileFixture
    {
    protected:
        AhsWorldLoaderTest()
        {
            // The factory is registered before any world is loaded, so the loader can find
            // CTaggedObject by the type name "Tagged".
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CTaggedObject, Game::CGameObjectData>(Base::CCRCString("Tagged")));
            // Reset here because static counts would otherwise carry over from earlier tests.
            CTaggedObject::s_iBuilt = 0;
            CTaggedObject::s_iStarted = 0;
            // One game-object file and one 64 by 32 game zone; Object uses the zone for the type
            // Zone and the rock for every other type.
            m_strRock = WriteObject("Rock");
            m_strZone = Write("Pen.ahsgamezone", "gamezone", 1, "ROOT\n{\n\tSize 64 32\n}\n");
        }

        // A placed object in file text.
        std::string Object(const std::string& _strType, const std::string& _strKeys, const std::string& _strNested = "",
                           const std::string& _strNodeName = "Node") const
        {
            // Builds "<node name> <type>", an opening brace, the caller's key lines and a Resource
            // line. For example, Object("Journal", "Name A\n") gives "Node Journal\n{\nName
            // A\nResource <rock>\n}\n".
            std::string strText = _strNodeName + " " + _strType + "\n{\n" + _strKeys +
                                  "Resource " + (_strType == "Zone" ? m_strZone : m_strRock) + "\n";
            // A Nodes block is added only when there are nested objects, which matches how the
            // saver writes leaves.
            if (!_strNested.empty())
                strText += "Nodes\n{\n" + _strNested + "}\n";
            return strText + "}\n";
        }

        // Feeds the text to the world loader as more data for the handle.
        void LoadInto(const Engine::CResourceHandle& _handle, const std::string& _strText)
        {
            // A fresh loader is used each time; it loads into the given handle, so tests can check
            // what an existing world keeps after a load fails.
            Game::CAhsWorldLoader loader;
            Base::CBuffer data(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
            Base::CStreamReader reader(&data);
            loader.Load(_handle, reader, static_cast<std::uint32_t>(_strText.size()));
        }

        // One line per instance, depth first, indented by its depth.
        static std::string Describe(const Game::CWorldData& _data)
        {
            std::ostringstream out;
            // Uses an explicit stack of (node, depth) pairs instead of recursion; roots are pushed
            // in reverse so the first root is popped first.
            std::vector<std::pair<const InstanceNode*, int>> vecStack;
            for (auto it = _data.GetRootNodes().rbegin(); it != _data.GetRootNodes().rend(); ++it)
                vecStack.emplace_back(*it, 0);
            while (!vecStack.empty())
            {
                const InstanceNode* pNode = vecStack.back().first;
                const int iDepth = vecStack.back().second;
                vecStack.pop_back();
                const Game::CGameObjectInstanceInfo& info = *pNode->GetData();
                // The line holds the indent, then type|name|x,y|lifetime|depth|layer|, then the
                // two flags printed as 0 or 1 digits, then the data name or "-". For example, a
                // visible but inactive object shows "10".
                out << std::string(static_cast<std::size_t>(iDepth), ' ') << info.m_strTypeName << "|" << info.m_strName
                    << "|" << info.m_vPosition.x << "," << info.m_vPosition.y << "|" << info.m_fLifeTime << "|"
                    << info.m_Depth << "|" << info.m_DisplayLayer << "|" << info.m_bVisible << info.m_bActive << "|"
                    << (info.m_hData.IsValidHandle() ? info.m_hData->GetName() : Base::CString("-"));
                // The tag is printed only for CTaggedInfo objects.
                if (const auto* pTagged = dynamic_cast<const CTaggedInfo*>(&info))
                    out << "|tag=" << pTagged->m_strTag;
                out << "\n";
                // Children are gathered first and pushed in reverse, so the first child is popped
                // next and the output follows file order, parent before children.
                std::vector<const InstanceNode*> vecChildren;
                for (const InstanceNode* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                    vecChildren.push_back(pChild);
                for (auto it = vecChildren.rbegin(); it != vecChildren.rend(); ++it)
                    vecStack.emplace_back(*it, iDepth + 1);
            }
            return out.str();
        }

        std::string m_strRock;
        std::string m_strZone;
    };

    TEST_F(AhsWorldLoaderTest, TileKeysAreFoundAnywhereAndKeepTheirDefaults)
    {
        // A world whose only content is an empty Nodes block gets the defaults: 4096 by 4096
        // tiles, a 1 by 1 count and no root nodes.
        const WorldHandle hOnlyNodes = LoadWorld(WriteWorld("OnlyNodes", "ROOT\n{\n\tNodes\n\t{\n\t}\n}\n"));
        ASSERT_TRUE(hOnlyNodes->IsReady());
        EXPECT_EQ(hOnlyNodes->m_TileSize.width, 4096.0f);
        EXPECT_EQ(hOnlyNodes->m_TileSize.height, 4096.0f);
        EXPECT_EQ(hOnlyNodes->m_TileCount.width, 1u);
        EXPECT_EQ(hOnlyNodes->m_TileCount.height, 1u);
        EXPECT_TRUE(hOnlyNodes->GetRootNodes().empty());

        // TileCount given alone changes only the count.
        const WorldHandle hCount = LoadWorld(WriteWorld("Count", "ROOT\n{\n\tTileCount 10 20\n}\n"));
        EXPECT_EQ(hCount->m_TileCount.width, 10u);
        EXPECT_EQ(hCount->m_TileCount.height, 20u);

        // Depth first: the one below "Settings" comes before the later top-level one.
        const WorldHandle hDeep = LoadWorld(WriteWorld(
            "Deep", "ROOT\n{\n\tSettings\n\t{\n\t\tGrid\n\t\t{\n\t\t\tTileSize 128 64\n\t\t}\n\t}\n\tTileSize 1 1\n}\n"));
        EXPECT_EQ(hDeep->m_TileSize.width, 128.0f);
        EXPECT_EQ(hDeep->m_TileSize.height, 64.0f);

        // A missing number keeps its default.
        const WorldHandle hShort = LoadWorld(WriteWorld("Short", "ROOT\n{\n\tTileSize 256\n\tTileCount 3\n}\n"));
        EXPECT_EQ(hShort->m_TileSize.width, 256.0f);
        EXPECT_EQ(hShort->m_TileSize.height, 4096.0f);
        EXPECT_EQ(hShort->m_TileCount.width, 3u);
        EXPECT_EQ(hShort->m_TileCount.height, 1u);
    }

    TEST_F(AhsWorldLoaderTest, PlacedObjectsKeepFileOrderAndTheirTypesInstanceInfoClass)
    {
        // Parent holds First and a Tagged Second, followed by a top-level block named Thing
        // instead of Node.
        const WorldHandle hWorld = LoadWorld(WriteWorld(
            "Placed", "ROOT\n{\nNodes\n{\n" +
                          Object("Journal", "Name Parent\n",
                                 Object("Journal", "Name First\n") + Object("Tagged", "Name Second\nTag blue\n")) +
                          Object("Dummy", "Name Odd\n", "", "Thing") + "}\n}\n"));
        // Nested objects become children rather than roots, so only Parent and Odd are roots.
        ASSERT_EQ(hWorld->GetRootNodes().size(), 2u);
        const InstanceNode* pParent = hWorld->GetRootNodes()[0];
        EXPECT_EQ(pParent->GetData()->m_strName, "Parent");
        ASSERT_EQ(pParent->GetChildCount(), 2u);
        EXPECT_EQ(pParent->GetFirstChild()->GetData()->m_strName, "First");
        const Game::CGameObjectInstanceInfo* pSecond = pParent->GetLastChild()->GetData();
        EXPECT_EQ(pSecond->m_strName, "Second");
        // Second got the info class its factory's object supplies, and CTaggedInfo::Load read its
        // Tag key.
        ASSERT_TRUE(pSecond->IsTypeOf(CTaggedInfo::GetStaticType()));
        EXPECT_EQ(static_cast<const CTaggedInfo*>(pSecond)->m_strTag, "blue");
        EXPECT_EQ(pSecond->m_strTypeName, "Tagged");
        // The Resource line resolves to the rock file, and its name is kept as the data's name.
        EXPECT_EQ(pSecond->m_hData->GetName(), m_strRock);
        // A node not named "Node" reads alike.
        const Game::CGameObjectInstanceInfo* pOdd = hWorld->GetRootNodes()[1]->GetData();
        EXPECT_EQ(pOdd->m_strName, "Odd");
        EXPECT_EQ(pOdd->m_strTypeName, "Dummy");
        // The type was asked through a throw-away object that never started.
        EXPECT_EQ(CTaggedObject::s_iBuilt, 1);
        EXPECT_EQ(CTaggedObject::s_iStarted, 0);
    }

    TEST_F(AhsWorldLoaderTest, AGeneratedWorldSavesAndLoadsBackEqualAndSavesTheSameBytes)
    {
        std::string strNodes;
        // Each pass adds Top, Zone, Leaf, Tag and Plain, so 15 objects in all. Zone holds Leaf and
        // Tag, and Top holds Zone and Plain.
        for (int i = 0; i < 3; ++i)
        {
            const std::string strIndex = std::to_string(i);
            std::string strGrandChildren =
                Object("Dummy", "Name Leaf" + strIndex + "\nPosition 1.5 -2\nLifeTime 4.5\n") +
                Object("Tagged", "Name Tag" + strIndex + "\nTag t" + strIndex + "\nDisplayLayer Sky\n");
            std::string strChildren = Object("Zone", "Name Zone" + strIndex + "\nDepth 77\nVisible false\n",
                                             strGrandChildren) +
                                      Object("Journal", "Name Plain" + strIndex + "\nActive false\n");
            // "Position " + strIndex + "0 5" gives "Position 20 5" when i is 2.
            strNodes += Object("Journal", "Name Top" + strIndex + "\nPosition " + strIndex + "0 5\n", strChildren);
        }
        const WorldHandle hWorld =
            LoadWorld(WriteWorld("Generated", "ROOT\n{\nTileSize 512 256\nTileCount 4 2\nNodes\n{\n" + strNodes + "}\n}\n"));
        ASSERT_EQ(hWorld->GetRootNodes().size(), 3u);

        // Round trip: the saved text is written to a new file and loaded. Describe must match line
        // for line, and saving the reloaded world must give the same text again.
        const std::string strSaved = SaveWorld(hWorld);
        const WorldHandle hBack = LoadWorld(WriteWorld("Back", strSaved));
        EXPECT_EQ(Describe(*hBack), Describe(*hWorld));
        EXPECT_EQ(hBack->m_TileSize.width, 512.0f);
        EXPECT_EQ(hBack->m_TileCount.height, 2u);
        EXPECT_EQ(SaveWorld(hBack), strSaved);

        // The saved layout: keys, then "Resource", then "Nodes" only with children.
        Engine::CAhsParser parser;
        Base::CBuffer buffer(strSaved.data(), static_cast<std::uint32_t>(strSaved.size()));
        Base::CStreamReader reader(&buffer);
        parser.Parse(reader, static_cast<std::uint32_t>(strSaved.size()));
        std::vector<std::string> vecTop;
        for (const Engine::CAhsNode* pChild = parser.GetRoot()->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            vecTop.push_back(pChild->GetName());
        // Top-level keys come out in this order, and Nodes follows the tile keys.
        EXPECT_EQ(vecTop, (std::vector<std::string>{"TileSize", "TileCount", "Nodes"}));
        const Engine::CAhsNode* pTop = parser.GetRoot()->FindChild(Base::CCRCString("Nodes"))->GetFirstChild();
        EXPECT_EQ(pTop->GetName(), "Node");
        EXPECT_EQ(pTop->GetValue(), "Journal");
        std::vector<std::string> vecKeys;
        for (const Engine::CAhsNode* pChild = pTop->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            vecKeys.push_back(pChild->GetName());
        // Every key is written for Top in this fixed order, even the ones that only held defaults:
        // the text gave Top just Name and Position.
        EXPECT_EQ(vecKeys, (std::vector<std::string>{"Visible", "Active", "Name", "Position", "LifeTime", "Depth",
                                                     "DisplayLayer", "Resource", "Nodes"}));
        // Two FindDescendant steps reach a block of Top children, whose last child is Plain: a
        // Journal without children, so it has a Resource but no Nodes block.
        const Engine::CAhsNode* pLeaf = parser.GetRoot()->FindDescendant("Nodes")->FindDescendant("Nodes")->GetLastChild();
        EXPECT_EQ(pLeaf->GetValue(), "Journal");
        EXPECT_EQ(pLeaf->FindChild(Base::CCRCString("Nodes")), nullptr);
        EXPECT_EQ(pLeaf->FindChild(Base::CCRCString("Resource"))->GetValue(), m_strRock);
    }

    TEST_F(AhsWorldLoaderTest, AMalformedPlacedObjectFailsTheLoadAndTheDataKeepsNothingOfIt)
    {
        // A good world holding only "Kept" is loaded first; each failed load below must leave it
        // unchanged.
        const WorldHandle hWorld = LoadWorld(WriteWorld("Kept", "ROOT\n{\nNodes\n{\n" + Object("Journal", "Name Kept\n") + "}\n}\n"));
        ASSERT_EQ(hWorld->GetRootNodes().size(), 1u);
        // Confirms the bad resource name fails the file-name check, so the second case really
        // tests how the loader handles it.
        ASSERT_FALSE(Base::CFileName::IsValidText("Data/Bad|Name\\.ahsgameobject"));
        // Each case pairs a bad placed object with text the log must contain: no Resource, an
        // invalid file name, an unknown extension, and a type with no factory.
        const struct
        {
            const char* m_szObject;
            const char* m_szReport;
        } cases[] = {
            {"Node Journal\n{\nName Lost\n}\n", "World node without a game object"},
            {"Node Journal\n{\nName Lost\nResource Data/Bad|Name\\.ahsgameobject\n}\n", "is not a valid file name"},
            {"Node Journal\n{\nName Lost\nResource Data/Rock.unknowntype\n}\n", "names a file of no known type"},
            {"Node Nobody\n{\nName Lost\nResource ROCK\n}\n", "Factory not found for gameObject"},
        };
        for (const auto& c : cases)
        {
            std::string strObject = c.m_szObject;
            // The text ROCK is replaced with the rock file path, so in the last case only the type
            // is unknown.
            const std::size_t uRock = strObject.find("ROCK");
            if (uRock != std::string::npos)
                strObject.replace(uRock, 4, m_strRock);
            // The bad object stands below a good one, after another good one.
            const std::string strText = "ROOT\n{\nTileSize 1 2\nNodes\n{\n" + Object("Journal", "Name Early\n") +
                                        Object("Journal", "Name Parent\n", strObject) + "}\n}\n";
            ::Test::CLogCapture log;
            bool bThrown = false;
            try
            {
                // Loads into the existing handle rather than creating a new world.
                LoadInto(hWorld, strText);
            }
            catch (const Base::CException& _exception)
            {
                bThrown = true;
                // The exception message must name both the world file and the bad object.
                EXPECT_NE(_exception.GetMessage().find(hWorld->GetName()), std::string::npos) << _exception.GetMessage();
                EXPECT_NE(_exception.GetMessage().find("Lost"), std::string::npos) << _exception.GetMessage();
            }
            EXPECT_TRUE(bThrown) << c.m_szReport;
            EXPECT_TRUE(log.HasContaining(c.m_szReport)) << c.m_szReport;
            // After each failure the data still holds only Kept, and the tile width is still the
            // default 4096 even though the text said TileSize 1 2. The failed load therefore
            // leaves the data as it was before it started.
            ASSERT_EQ(hWorld->GetRootNodes().size(), 1u) << c.m_szReport;
            EXPECT_EQ(hWorld->GetRootNodes()[0]->GetData()->m_strName, "Kept");
            EXPECT_EQ(hWorld->m_TileSize.width, 4096.0f);
        }
        ::Test::CLogCapture log;
        try
        {
            // A Node block with no type and no keys; the test only requires the log to contain
            // "pNode failed" and ignores any exception.
            LoadInto(hWorld, "ROOT\n{\nNodes\n{\nNode Journal\n{\n}\n}\n}\n");
        }
        catch (const Base::CException&)
        {
        }
        EXPECT_TRUE(log.HasContaining("pNode failed"));
    }

    // Matched word for word against the log, so it must keep the exact text of the failing cast
    // check.
    const char s_szCastCheck[] =
        "!_handle.IsValidHandle() || (*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())";

    // A world whose every object gives an unknown layer and too deep a depth,
    // or data of another class, tells each fault for ten objects, then once
    // how many more, naming the file; every object is read.
    TEST_F(AhsWorldLoaderTest, AFaultInEveryObjectIsToldTenTimesThenHowManyMore)
    {
        // Thirty objects, each with the unknown layer q and a depth of 9000.
        std::string strNodes;
        for (int i = 0; i < 30; ++i)
            strNodes += Object("Journal", "Name O" + std::to_string(i) + "\nDisplayLayer q\nDepth 9000\n");
        // Objects whose data is a world's, not a game object's.
        const std::string strInner = WriteWorld("Inner", "ROOT\n{\n}\n");
        // Thirty more objects whose Resource is a world file, so their data has the wrong class.
        for (int i = 0; i < 30; ++i)
            strNodes += "Node Journal\n{\nName W" + std::to_string(i) + "\nResource " + strInner + "\n}\n";
        ::Test::CLogCapture log;
        const WorldHandle hWorld = LoadWorld(WriteWorld("Faulty", "ROOT\n{\nNodes\n{\n" + strNodes + "}\n}\n"));
        ASSERT_TRUE(hWorld.IsValidHandle());
        // All 60 objects still load. For an object with wrong-class data, m_hData is not valid,
        // and a depth of 9000 is kept as 9000 % 8192 = 808.
        ASSERT_EQ(hWorld->GetRootNodes().size(), 60u);
        EXPECT_FALSE(hWorld->GetRootNodes()[59]->GetData()->m_hData.IsValidHandle());
        EXPECT_EQ(hWorld->GetRootNodes()[29]->GetData()->m_Depth, 9000u % 8192u);

        // Every report line ends with this suffix naming the world's OS path.
        const std::string strLoading = "\nwhile loading " + std::string(Base::ToOsPath(hWorld->GetName()));
        const std::string strWhile = " \nin  at line 0" + strLoading;
        const struct
        {
            std::string m_strTold;
            std::string m_strUntold;
        } kinds[] = {
            {::Test::ReportLine("0", "q is an unkown layer type"),
             "[][Error] 0 failed\n Unknown layer types in 20 more places" + strWhile},
            {::Test::ReportLine("m_Depth < (1 << Game::DisplayWeight::TypeLayer)", "Depth should be < 8192"),
             "[][Error] m_Depth < (1 << Game::DisplayWeight::TypeLayer) failed\n Depth should be < 8192 in 20 more places" +
                 strWhile},
            {::Test::ReportLine(s_szCastCheck, "Invalid handle implicit cast"),
             "[][Error] " + std::string(s_szCastCheck) + " failed\n Invalid handle implicit cast in 20 more places" +
                 strWhile},
        };
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(kind.m_strTold);
            // Each kind of fault happens 30 times: 10 full reports and then one summary for the
            // other 20, since 10 + 20 = 30.
            EXPECT_EQ(log.Count(kind.m_strTold + strLoading), 10);
            EXPECT_TRUE(log.Has(kind.m_strUntold)) << ::testing::PrintToString(log.GetLines());
        }
    }

    // A long type or name of a placed object is given by its start in the
    // failure of the load.
    TEST_F(AhsWorldLoaderTest, AFailureGivesALongObjectNameByItsStart)
    {
        // Used as both the type and the name of the placed object.
        const std::string strLong(50000, 'L');
        const WorldHandle hWorld = LoadWorld(WriteWorld("LongNames", "ROOT\n{\n}\n"));
        ::Test::CLogCapture log;
        try
        {
            LoadInto(hWorld, "ROOT\n{\nNodes\n{\nNode " + strLong + "\n{\nName " + strLong +
                                 "\nResource Data/Bad|Name.ahsgameobject\n}\n}\n}\n");
            ADD_FAILURE() << "the load went through";
        }
        catch (const Base::CException& _exception)
        {
            // Each long text is shown as its first 200 characters in quotes followed by "(50000
            // characters)", and the whole message stays under 2000 characters.
            const std::string strShown = "\"" + strLong.substr(0, 200) + "\" (50000 characters)";
            EXPECT_NE(_exception.GetMessage().find("the placed object " + strShown + " named " + strShown +
                                                   " is not a valid file name"),
                      std::string::npos)
                << _exception.GetMessage().substr(0, 1000);
            EXPECT_LT(_exception.GetMessage().size(), 2000u);
        }
    }

    // Each level of nodes takes two blocks of the text ("Node" and its
    // "Nodes"), below the root's and the top "Nodes": the deepest world the
    // text can hold loads, saves and loads back whole.
    TEST_F(AhsWorldLoaderTest, AWorldAsDeepAsItsTextMayNestLoadsAndSavesBack)
    {
        // Two levels go to the root block and the top Nodes block, and each object level takes two
        // more; with a MaxDepth of 10, for example, this gives 4 levels.
        const int iDepth = static_cast<int>(Engine::CAhsParser::MaxDepth - 2) / 2;
        std::string strText = "ROOT\n{\nNodes\n{\n";
        for (int i = 0; i < iDepth; ++i)
            strText += "Node Dummy\n{\nResource " + m_strRock + "\nNodes\n{\n";
        for (int i = 0; i < iDepth; ++i)
            strText += "}\n}\n";
        strText += "}\n}\n";
        const WorldHandle hWorld = LoadWorld(WriteWorld("DeepTree", strText));
        int iLevels = 0;
        // Counts levels by following first children down to the end of the chain.
        for (const InstanceNode* pNode = hWorld->GetRootNodes()[0]; pNode; pNode = pNode->GetFirstChild())
            ++iLevels;
        EXPECT_EQ(iLevels, iDepth);
        const WorldHandle hBack = LoadWorld(WriteWorld("DeepBack", SaveWorld(hWorld)));
        iLevels = 0;
        for (const InstanceNode* pNode = hBack->GetRootNodes()[0]; pNode; pNode = pNode->GetFirstChild())
            ++iLevels;
        EXPECT_EQ(iLevels, iDepth);
    }

    // A chain of instance nodes without instance infos, as code may make one.
    InstanceNode* MakeChain(int _iLevels)
    {
        // Builds a straight chain of _iLevels nodes without data; a count of 1 or less gives only
        // the top node, which the caller owns.
        InstanceNode* pTop = new InstanceNode();
        InstanceNode* pNode = pTop;
        for (int i = 1; i < _iLevels; ++i)
            pNode = pNode->NewChildOnEnd();
        return pTop;
    }

    // A world made in code far deeper than its text may nest: its save is
    // refused whole (nothing written), and its trees go with no stack frame
    // per level, whether the world goes or a tree is destroyed on its own.
    TEST_F(AhsWorldLoaderTest, AVeryDeepWorldMadeInCodeIsNotSavedAndGoesWithoutRecursion)
    {
        // Far deeper than the nesting limit the saver reports in the log.
        const int iDepth = 100000;
        const WorldHandle hWorld = m_pManager->GetOrCreateResource<Game::CWorldData>("Deep.ahsworld");
        hWorld->AddRootNode(MakeChain(iDepth));
        Game::CAhsWorldSaver saver;
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            EXPECT_FALSE(saver.Save(hWorld, writer));
        }
        EXPECT_TRUE(buffer.IsEmpty());
        EXPECT_TRUE(m_Log.HasContaining("Blocks would nest deeper than 256 levels"));

        // Destroys a lone chain directly, then a world holding one. Both must finish without one
        // stack frame per level, which at 100000 levels could overflow the stack.
        Game::CWorldData::DestroyTree(MakeChain(iDepth));
        auto pWorld = std::make_unique<Game::CWorldData>();
        pWorld->AddRootNode(MakeChain(iDepth));
        pWorld.reset();
    }
}
