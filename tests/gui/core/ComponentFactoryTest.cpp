#include "gui/core/ComponentFactory.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/CreationCommand.h"
#include "gui/core/GenericCreationCommand.h"

#include "gui/GuiCommandFixture.h"
#include "support/FatalEnd.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
    using Test::WindowPtr;

    class ComponentFactoryTest : public Test::CGuiCommandFixture
    {
    protected:
        // A command tree written as (depth, command text) pairs in file
        // order; an empty text leaves the node without command. The source
        // and whether it is a file on disk as AddType takes them.
        void AddTree(const char* _szName, const std::vector<std::pair<int, std::string>>& _lines,
                     const char* _szSource = "", bool _bOnDisk = false)
        {
            GUI::CCommandNode root;
            std::vector<GUI::CCommandNode*> vecPath;
            for (const auto& line : _lines)
            {
                vecPath.resize(static_cast<std::size_t>(line.first));
                GUI::CCommandNode* pNode = vecPath.empty() ? &root : vecPath.back()->NewChildOnEnd();
                if (!line.second.empty())
                {
                    pNode->GetData() = Interpreter().CreateGuiCommand(line.second);
                    EXPECT_NE(pNode->GetData(), nullptr) << line.second;
                }
                vecPath.push_back(pNode);
            }
            Factory().AddType(Base::CCRCString(_szName), root, _szSource, Base::CString(), _bOnDisk);
            root.DestroyAllChildren();
        }

        // A type of a frame holding _uChildren instances of the type.
        void AddHolder(const char* _szName, const std::string& _strChildType, std::uint32_t _uChildren)
        {
            std::vector<std::pair<int, std::string>> vecLines{{0, "GenericCreationCommand Frame"}};
            for (std::uint32_t i = 0; i < _uChildren; ++i)
                vecLines.emplace_back(1, "GenericCreationCommand " + _strChildType + " C");
            AddTree(_szName, vecLines);
        }

        WindowPtr RunGeneric(const std::string& _strText, const char* _szContextName)
        {
            ::Test::CommandPtr pCommand = Command(_strText);
            GUI::CGuiCommandContext context;
            context.SetName(Base::CCRCString(_szContextName));
            const bool bResult = pCommand->Execute(context);
            EXPECT_EQ(bResult, context.GetCurrentWindow() != nullptr);
            return WindowPtr(context.GetCurrentWindow());
        }
    };

    // Records the order in which windows are deleted.
    class CTracedWindow : public GUI::CWindow
    {
    public:
        CTracedWindow(const char* _szName, std::vector<std::string>& _vecLog)
            : GUI::CWindow(Base::CCRCString(_szName)), m_strName(_szName), m_vecLog(_vecLog)
        {
        }
        ~CTracedWindow() override { m_vecLog.push_back(m_strName); }

    private:
        std::string m_strName;
        std::vector<std::string>& m_vecLog;
    };

    TEST_F(ComponentFactoryTest, BuiltInTypesMakeOneNamedWindowOfTheirClass)
    {
        // The 29 built-in types, then the 13 templates of the built-in
        // creation instructions the GUI manager loads.
        EXPECT_EQ(Factory().GetTypeCount(), 29u + 13u);
        WindowPtr pLogo = Create("Image", "Logo");
        ASSERT_NE(pLogo, nullptr);
        EXPECT_EQ(pLogo->GetType(), GUI::CImage::GetStaticType());
        EXPECT_EQ(pLogo->GetName(), Base::CCRCString("Logo"));
        EXPECT_EQ(pLogo->GetParent(), nullptr);
        EXPECT_EQ(pLogo->GetChildCount(), 0u);

#define HM_TEST_BUILT_IN(Keyword, WidgetClass)                                  \
    {                                                                           \
        WindowPtr pWindow = Create(#Keyword, "W");                              \
        ASSERT_NE(pWindow, nullptr) << #Keyword;                                \
        EXPECT_EQ(pWindow->GetType(), GUI::WidgetClass::GetStaticType()) << #Keyword; \
    }
        HM_GUI_BUILT_IN_TYPES(HM_TEST_BUILT_IN)
#undef HM_TEST_BUILT_IN
        EXPECT_NE(Base::DynamicCast<GUI::CButtonBase>(Create("CheckBox", "C").get()), nullptr);
        EXPECT_NE(Base::DynamicCast<GUI::CButton>(Create("SubMenuItem", "S").get()), nullptr);
        EXPECT_NE(Base::DynamicCast<GUI::CListBoxItem>(Create("ComboBoxItem", "C").get()), nullptr);
        EXPECT_EQ(Create("Widget", "W"), nullptr);
    }

    TEST_F(ComponentFactoryTest, GenericCommandNamesByItselfOrByTheContext)
    {
        WindowPtr pByContext = RunGeneric("GenericCreationCommand Button", "OkButton");
        ASSERT_NE(pByContext, nullptr);
        EXPECT_EQ(pByContext->GetType(), GUI::CButton::GetStaticType());
        EXPECT_EQ(pByContext->GetName(), Base::CCRCString("OkButton"));

        WindowPtr pOwnName = RunGeneric("GenericCreationCommand Button OkButton", "Other");
        ASSERT_NE(pOwnName, nullptr);
        EXPECT_EQ(pOwnName->GetName(), Base::CCRCString("OkButton"));

        WindowPtr pThreeWords = RunGeneric("GenericCreationCommand Button OkButton x", "Context");
        ASSERT_NE(pThreeWords, nullptr);
        EXPECT_EQ(pThreeWords->GetName(), Base::CCRCString("Context"));

        // An empty type word, then Button as the instance name.
        EXPECT_EQ(RunGeneric("GenericCreationCommand  Button", "Context"), nullptr);
        EXPECT_EQ(RunGeneric("GenericCreationCommand Unknown", "Context"), nullptr);

        ::Test::CLogFile log;
        EXPECT_EQ(RunGeneric("GenericCreationCommand", "Context"), nullptr);
        EXPECT_TRUE(log.Contains("Create command with multiple params or without param."));
    }

    // A type nothing registered, asked for from outside any type (a
    // script, a widget), is reported with the sources loaded, and kept for
    // an error block under the load of each of them that is a file: one of
    // them may have lost the type's description. A line that asks for one
    // makes its own report, with the line, and no other.
    TEST_F(ComponentFactoryTest, ATypeNobodyDescribesIsReportedWithTheSourcesLoaded)
    {
        const std::vector<std::pair<int, std::string>> frame{{0, "GenericCreationCommand Frame"}};
        AddTree("One", frame, "/data/One.ahskvcci", true);
        AddTree("Two", frame, "/data/Two.ahskvcci", true);
        AddTree("Two2", frame, "/data/Two.ahskvcci", true);
        AddTree("Held", frame, "Held", false);
        AddTree("Asks", {{0, "GenericCreationCommand Frame"}, {1, "GenericCreationCommand Missing M"}});

        const std::string strUnknown = "Component type Missing is unknown: the creation instructions loaded (";
        ::Test::CLogFile log;
        Base::SetEarlierReportsKept(true);
        EXPECT_EQ(Factory().CreateComponent(Base::CCRCString("Missing"), Base::CCRCString("M"), "Missing"), nullptr);
        EXPECT_TRUE(log.Contains(::Test::ReportLine(
            "FindType(_typeName)",
            strUnknown + "/data/One.ahskvcci, /data/Two.ahskvcci, DefaultCCI, Held) do not describe it")))
            << ::testing::PrintToString(log.ReadLines());
        const std::string strBlock = Base::FormatErrorBlock("Null pointer access", {}, {}, "d");
        Base::SetEarlierReportsKept(false);
        for (const char* szFile : {"/data/One.ahskvcci", "/data/Two.ahskvcci"})
            EXPECT_NE(strBlock.find(std::string("after an error while loading ") + szFile + ": " + strUnknown),
                      std::string::npos)
                << strBlock;
        EXPECT_EQ(strBlock.find("while loading Held"), std::string::npos) << strBlock;
        EXPECT_EQ(strBlock.find("while loading DefaultCCI"), std::string::npos) << strBlock;

        // A source is named while it holds a type.
        Factory().RemoveType(Base::CCRCString("Two"));
        EXPECT_EQ(Factory().CreateComponent(Base::CCRCString("Missing"), Base::CCRCString("M"), "Missing"), nullptr);
        EXPECT_EQ(log.Count(strUnknown + "/data/One.ahskvcci, /data/Two.ahskvcci, DefaultCCI, Held)"), 2u);
        Factory().RemoveType(Base::CCRCString("Two2"));
        EXPECT_EQ(Factory().CreateComponent(Base::CCRCString("Missing"), Base::CCRCString("M"), "Missing"), nullptr);
        EXPECT_EQ(log.Count(strUnknown + "/data/One.ahskvcci, DefaultCCI, Held)"), 1u);

        // Without the caller's text the name is its CRC; no name, no report.
        const std::size_t uReports = log.Count("FindType(_typeName) failed");
        EXPECT_EQ(Create("Missing", "M"), nullptr);
        EXPECT_TRUE(log.Contains("Component type " +
                                 Base::ConvertToHexString(Base::CCRCString("Missing").GetValue()) + " is unknown: "));
        EXPECT_EQ(Create("", "M"), nullptr);
        EXPECT_EQ(log.Count("FindType(_typeName) failed"), uReports + 1);

        // Asked for by a line.
        WindowPtr pAsks = Create("Asks", "A");
        ASSERT_NE(pAsks, nullptr);
        EXPECT_EQ(log.Count("FindType(_typeName) failed"), uReports + 1);
        EXPECT_TRUE(log.Contains(": child type Missing is unknown"));

        // A factory of no sources says so.
        GUI::CComponentFactory bare;
        bare.Init();
        EXPECT_EQ(bare.CreateComponent(Base::CCRCString("Missing"), Base::CCRCString("M"), "Missing"), nullptr);
        EXPECT_TRUE(log.Contains("Component type Missing is unknown: no creation instructions are loaded"));
    }

    TEST_F(ComponentFactoryTest, DestroyComponentDeletesChildrenFirst)
    {
        std::vector<std::string> vecLog;
        GUI::CWindow parent(Base::CCRCString("Parent"));
        auto* pWindow = new CTracedWindow("Window", vecLog);
        auto* pChild = new CTracedWindow("Child", vecLog);
        auto* pOther = new CTracedWindow("Other", vecLog);
        pChild->AddChildOnEnd(new CTracedWindow("Grandchild", vecLog));
        pWindow->AddChildOnEnd(pChild);
        pWindow->AddChildOnEnd(pOther);
        parent.AddChildOnEnd(pWindow);

        GUI::CComponentFactory::DestroyComponent(pWindow);
        EXPECT_EQ(vecLog, (std::vector<std::string>{"Grandchild", "Child", "Other", "Window"}));
        EXPECT_EQ(parent.GetChildCount(), 0u);
        GUI::CComponentFactory::DestroyComponent(nullptr);
    }

    TEST_F(ComponentFactoryTest, TypesAreReplacedRemovedAndCleared)
    {
        AddTree("Logo", {{0, "GenericCreationCommand Image"}, {1, "WindowWidth 10"}});
        WindowPtr pFirst = Create("Logo", "L");
        ASSERT_NE(pFirst, nullptr);
        EXPECT_FLOAT_EQ(pFirst->GetWidth(), 10.0f);

        AddTree("Logo", {{0, "GenericCreationCommand Text"}, {1, "WindowWidth 20"}});
        WindowPtr pSecond = Create("Logo", "L");
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->GetType(), GUI::CText::GetStaticType());
        EXPECT_FLOAT_EQ(pSecond->GetWidth(), 20.0f);
        // Windows made from the old tree are not touched.
        EXPECT_FLOAT_EQ(pFirst->GetWidth(), 10.0f);

        Factory().RemoveType(Base::CCRCString("Logo"));
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Logo")), nullptr);
        EXPECT_EQ(Create("Logo", "L"), nullptr);
        Factory().RemoveType(Base::CCRCString("Logo"));

        Factory().Clear();
        EXPECT_EQ(Factory().GetTypeCount(), 0u);
        for (const char* szType : {"Image", "Button", "MultiChoice", "Logo"})
            EXPECT_EQ(Create(szType, "X"), nullptr) << szType;
    }

    TEST_F(ComponentFactoryTest, TreesAttachChildrenAndFollowTheCurrentWindow)
    {
        // Form { Image Icon { size }, Text { } , position after the Text block }
        AddTree("Panel", {{0, "GenericCreationCommand Form"},
                          {1, "WindowSize 200 100"},
                          {1, "GenericCreationCommand Image Icon"},
                          {2, "WindowSize 16 16"},
                          {1, "GenericCreationCommand Text Caption"},
                          {2, "GenericCreationCommand Image Mark"},
                          {1, "WindowPosition 7 9"},
                          {1, "Button"}});
        WindowPtr pPanel = Create("Panel", "Main");
        ASSERT_NE(pPanel, nullptr);
        EXPECT_EQ(pPanel->GetType(), GUI::CForm::GetStaticType());
        EXPECT_EQ(pPanel->GetName(), Base::CCRCString("Main"));
        EXPECT_FLOAT_EQ(pPanel->GetWidth(), 200.0f);
        ASSERT_EQ(pPanel->GetChildCount(), 3u);
        GUI::CWindow* pIcon = pPanel->GetChild(0);
        GUI::CWindow* pCaption = pPanel->GetChild(1);
        EXPECT_EQ(pIcon->GetName(), Base::CCRCString("Icon"));
        EXPECT_FLOAT_EQ(pIcon->GetWidth(), 16.0f);
        EXPECT_EQ(pCaption->GetType(), GUI::CText::GetStaticType());
        ASSERT_EQ(pCaption->GetChildCount(), 1u);
        // The position line follows the Text block: it sets the last window
        // made inside it.
        GUI::CWindow* pMark = pCaption->GetChild(0);
        EXPECT_FLOAT_EQ(pMark->GetPosX(), 7.0f);
        EXPECT_FLOAT_EQ(pPanel->GetPosX(), 0.0f);
        // A type keyword in a block makes an unnamed child.
        EXPECT_EQ(pPanel->GetChild(2)->GetType(), GUI::CButton::GetStaticType());
        EXPECT_EQ(pPanel->GetChild(2)->GetName(), Base::CCRCString::Null());

        // A derived type builds its base, then applies its own lines.
        AddTree("BigPanel", {{0, "GenericCreationCommand Panel"}, {1, "WindowSize 400 300"}, {1, "WindowName Ignored"}});
        WindowPtr pBig = Create("BigPanel", "Big");
        ASSERT_NE(pBig, nullptr);
        EXPECT_FLOAT_EQ(pBig->GetWidth(), 400.0f);
        EXPECT_EQ(pBig->GetChildCount(), 3u);
        EXPECT_EQ(pBig->GetName(), Base::CCRCString("Big"));
    }

    TEST_F(ComponentFactoryTest, BrokenTreesBuildWhatTheyCan)
    {
        ::Test::CLogFile log;
        // A node without command is skipped and its children join the
        // nearest window above; a creation that makes nothing skips its
        // subtree, and the property after it has no window.
        AddTree("Broken", {{0, "GenericCreationCommand Frame"},
                           {1, ""},
                           {2, "GenericCreationCommand Image Orphan"},
                           {1, "GenericCreationCommand Missing Lost"},
                           {2, "GenericCreationCommand Image Skipped"},
                           {1, "WindowWidth 5"},
                           {1, "GenericCreationCommand Text Last"}});
        WindowPtr pBroken = Create("Broken", "B");
        ASSERT_NE(pBroken, nullptr);
        ASSERT_EQ(pBroken->GetChildCount(), 2u);
        EXPECT_EQ(pBroken->GetChild(0)->GetName(), Base::CCRCString("Orphan"));
        EXPECT_EQ(pBroken->GetChild(1)->GetName(), Base::CCRCString("Last"));
        EXPECT_EQ(pBroken->FindChild(Base::CCRCString("Skipped")), nullptr);
        EXPECT_TRUE(log.Contains("has no window to set"));

        // Without a root command the first window is the root; a second
        // top-level window is destroyed rather than lost.
        ::Test::CLogFile rootLog;
        AddTree("Headless", {{0, ""}, {1, "GenericCreationCommand Image First"}, {1, "GenericCreationCommand Image Second"}});
        WindowPtr pHeadless = Create("Headless", "H");
        ASSERT_NE(pHeadless, nullptr);
        EXPECT_EQ(pHeadless->GetChildCount(), 0u);
        EXPECT_TRUE(rootLog.Contains("makes a second top-level window"));

        // A tree that makes no window gives null, also when its blocks
        // would: they have nothing to build on.
        AddTree("Nothing", {{0, "GenericCreationCommand Missing"}, {1, "WindowWidth 5"}});
        EXPECT_EQ(Create("Nothing", "N"), nullptr);
        AddTree("NoBase", {{0, "GenericCreationCommand Missing"}, {1, "GenericCreationCommand Image Child"}});
        EXPECT_EQ(Create("NoBase", "N"), nullptr);
    }

    TEST_F(ComponentFactoryTest, TypesBuiltFromThemselvesAreRefused)
    {
        ::Test::CLogFile log;
        AddTree("Loop", {{0, "GenericCreationCommand Loop"}});
        EXPECT_EQ(Create("Loop", "L"), nullptr);
        EXPECT_TRUE(log.Contains("is built from itself"));

        // Through another type, and through a child.
        AddTree("Ping", {{0, "GenericCreationCommand Pong"}});
        AddTree("Pong", {{0, "GenericCreationCommand Ping"}});
        EXPECT_EQ(Create("Ping", "P"), nullptr);
        AddTree("Nest", {{0, "GenericCreationCommand Frame"}, {1, "GenericCreationCommand Nest Inner"}});
        WindowPtr pNest = Create("Nest", "N");
        ASSERT_NE(pNest, nullptr);
        EXPECT_EQ(pNest->GetChildCount(), 0u);

        // A long chain of distinct bases stops at the nesting limit.
        ::Test::CLogFile chainLog;
        AddTree("Level0", {{0, "GenericCreationCommand Image"}});
        for (int i = 1; i <= 80; ++i)
        {
            const std::string strName = "Level" + std::to_string(i);
            const std::string strBase = "GenericCreationCommand Level" + std::to_string(i - 1);
            AddTree(strName.c_str(), {{0, strBase.c_str()}});
        }
        EXPECT_NE(Create("Level60", "L"), nullptr);
        EXPECT_EQ(Create("Level80", "L"), nullptr);
        EXPECT_TRUE(chainLog.Contains("has too many levels of base types"));
    }

    // A harness that unwinds a fatal report (as the fuzz targets do) gets
    // its exception through a build, and the factory is left as before:
    // nothing of the part built stays (the sanitizer build sees a leak) and
    // the type can be built again.
    TEST_F(ComponentFactoryTest, AFatalEndingPartWayLeavesNothingBehind)
    {
        // An image file of no known type ends the program.
        AddTree("Doomed", {{0, "GenericCreationCommand Frame"},
                           {1, "GenericCreationCommand Image Picture"},
                           {2, "ImageImageName Picture.unknown"}});
        AddTree("Outer", {{0, "GenericCreationCommand Form"}, {1, "GenericCreationCommand Doomed Inner"}});
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(Create("Outer", "O"), ::Test::CFatalEnd);
            EXPECT_THROW(Create("Doomed", "D"), ::Test::CFatalEnd);
        }

        ::Test::CLogFile log;
        AddTree("Doomed", {{0, "GenericCreationCommand Frame"}, {1, "GenericCreationCommand Image Picture"}});
        WindowPtr pOuter = Create("Outer", "O");
        ASSERT_NE(pOuter, nullptr);
        ASSERT_EQ(pOuter->GetChildCount(), 1u);
        EXPECT_EQ(pOuter->GetFirstChild()->GetChildCount(), 1u);
        EXPECT_FALSE(log.Contains("is built from itself"));
    }

    // Counts its runs. A creation makes a plain window at every run; any
    // other line sets nothing.
    template <class TBase>
    class CCounted : public TBase
    {
    public:
        explicit CCounted(std::uint32_t& _uRuns) : TBase(Base::CCRCString("Counted")), m_uRuns(_uRuns) {}
        void SetParams(const std::vector<Base::CString>&) override {}
        bool Execute() override { return false; }
        bool Execute(GUI::CGuiCommandContext& _context) override
        {
            ++m_uRuns;
            if constexpr (std::is_base_of<GUI::CCreationCommand, TBase>::value)
                _context.SetCurrentWindow(new GUI::CWindow(Base::CCRCString::Null()));
            return true;
        }

    private:
        std::uint32_t& m_uRuns;
    };
    using CCountedCreationCommand = CCounted<GUI::CCreationCommand>;
    using CCountedLine = CCounted<GUI::CGuiCommand>;

    // The limit is checked before each window is made: a type of one window
    // and MaxWindows - 1 children builds, one child more ends the program
    // with exactly MaxWindows windows made, and nothing of them is left.
    TEST_F(ComponentFactoryTest, NoWindowPastTheLimitIsMade)
    {
        std::uint32_t uMade = 0;
        const auto addWide = [&](const char* _szName, std::uint32_t _uChildren) {
            GUI::CCommandNode root;
            root.GetData() = new CCountedCreationCommand(uMade);
            for (std::uint32_t i = 0; i < _uChildren; ++i)
                root.NewChildOnEnd()->GetData() = new CCountedCreationCommand(uMade);
            Factory().AddType(Base::CCRCString(_szName), root);
            root.DestroyAllChildren();
        };
        addWide("Full", GUI::CComponentFactory::MaxWindows - 1);
        addWide("Over", GUI::CComponentFactory::MaxWindows);

        WindowPtr pFull = Create("Full", "F");
        ASSERT_NE(pFull, nullptr);
        EXPECT_EQ(pFull->GetChildCount(), GUI::CComponentFactory::MaxWindows - 1);
        EXPECT_EQ(uMade, GUI::CComponentFactory::MaxWindows);

        uMade = 0;
        ::Test::CLogFile log;
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(Create("Over", "O"), ::Test::CFatalEnd);
        }
        EXPECT_EQ(uMade, GUI::CComponentFactory::MaxWindows);
        // A type without a text is named by its CRC.
        const std::string strOver = Base::ConvertToHexString(Base::CCRCString("Over").GetValue());
        EXPECT_TRUE(log.Contains("Component type " + strOver + " makes more than 10000 windows in one instance of " +
                                 strOver + " \n"));
    }

    // A line of a type runs once for each window of the type an instance
    // holds; whatever it reports is reported once an instance, so that the
    // log grows with the lines, and again by the next instance.
    TEST_F(ComponentFactoryTest, ALineReportsOnceAnInstance)
    {
        const struct
        {
            const char* szType;
            std::vector<std::pair<int, std::string>> vecTree;
            const char* szReport;
            std::size_t uReportsAnInstance;
        } cases[] = {
            {"Foreign", {{0, "GenericCreationCommand Frame"}, {1, "TextText Hello"}},
             "Bad cast, object type is not this one", 1},
            // Two lines with the same fault report each.
            {"Foreign2", {{0, "GenericCreationCommand Frame"}, {1, "TextText Hello"}, {1, "TextColor 1 0 0 1"}},
             "Bad cast, object type is not this one", 2},
            {"NoWindow", {{0, ""}, {1, "WindowWidth 5"}, {1, "GenericCreationCommand Image"}},
             "has no window to set", 1},
            {"TwoRoots", {{0, ""}, {1, "GenericCreationCommand Image A"}, {1, "GenericCreationCommand Image B"}},
             "makes a second top-level window", 1},
            {"Loop", {{0, "GenericCreationCommand Frame"}, {1, "GenericCreationCommand Loop Inner"}},
             "is built from itself", 1},
            {"Misspelt", {{0, "GenericCreationCommand Frame"}, {1, "GenericCreationCommand Texq Inner"}},
             "child type Texq is unknown", 1},
        };
        for (const auto& test : cases)
        {
            AddTree(test.szType, test.vecTree);
            AddHolder("Holder", test.szType, 40);
            ::Test::CLogFile log;
            WindowPtr pFirst = Create("Holder", "H");
            ASSERT_NE(pFirst, nullptr) << test.szType;
            EXPECT_EQ(pFirst->GetChildCount(), 40u) << test.szType;
            EXPECT_EQ(log.Count(test.szReport), test.uReportsAnInstance) << test.szType;
            WindowPtr pSecond = Create("Holder", "H");
            EXPECT_EQ(log.Count(test.szReport), 2 * test.uReportsAnInstance) << test.szType;
        }
    }

    // Every line counts, a "Child" line and a line without command
    // included, once for each time it runs: an instance that runs exactly
    // MaxLines lines builds, and one line more ends the program before
    // that line runs, naming the type and the instance's type.
    TEST_F(ComponentFactoryTest, NoLinePastTheLineLimitRuns)
    {
        using CFactory = GUI::CComponentFactory;
        // A "Child Leaf" line and the leaf's 100 lines (its window's, 98
        // counted and one without command).
        constexpr std::uint32_t uLinesAChild = 101;
        // The instance's own lines: its window's, one without command and
        // the rest counted.
        constexpr std::uint32_t uChildren = (CFactory::MaxLines - 2) / uLinesAChild;
        constexpr std::uint32_t uOwnLines = CFactory::MaxLines - uChildren * uLinesAChild;
        static_assert(1 + uChildren <= CFactory::MaxWindows, "the windows stay under their limit");

        std::uint32_t uRuns = 0;
        std::uint32_t uLastRuns = 0;
        const auto addType = [&](const char* _szName, std::uint32_t _uLines, std::uint32_t _uChildren, bool _bOneMore) {
            GUI::CCommandNode root;
            root.GetData() = new GUI::CTypedCreationCommand<GUI::CFrame>(Base::CCRCString("Frame"));
            root.NewChildOnEnd();
            for (std::uint32_t i = 2; i < _uLines; ++i)
                root.NewChildOnEnd()->GetData() = new CCountedLine(uRuns);
            for (std::uint32_t i = 0; i < _uChildren; ++i)
                root.NewChildOnEnd()->GetData() = Interpreter().CreateGuiCommand("GenericCreationCommand Leaf");
            if (_bOneMore)
                root.NewChildOnEnd()->GetData() = new CCountedLine(uLastRuns);
            Factory().AddType(Base::CCRCString(_szName), root);
            root.DestroyAllChildren();
        };
        addType("Leaf", uLinesAChild - 1, 0, false);
        addType("Full", uOwnLines, uChildren, false);
        addType("Over", uOwnLines, uChildren, true);

        WindowPtr pFull = Create("Full", "F");
        ASSERT_NE(pFull, nullptr);
        EXPECT_EQ(pFull->GetChildCount(), uChildren);
        EXPECT_EQ(Factory().GetInstanceWork().m_uLines, CFactory::MaxLines);
        EXPECT_EQ(uRuns, (uOwnLines - 2) + uChildren * (uLinesAChild - 3));
        pFull.reset();

        ::Test::CLogFile log;
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(Create("Over", "O"), ::Test::CFatalEnd);
        }
        EXPECT_EQ(uLastRuns, 0u);
        EXPECT_EQ(Factory().GetInstanceWork().m_uLines, CFactory::MaxLines);
        const std::string strOver = Base::ConvertToHexString(Base::CCRCString("Over").GetValue());
        EXPECT_TRUE(log.Contains("Component type " + strOver + " runs more than 500000 lines in one instance of " +
                                 strOver + " \n"));
    }

    // Each window keeps a copy of the text its lines give it: an instance
    // that gives exactly MaxTextBytes bytes builds, and one byte more ends
    // the program before it is given. A name counts as text.
    TEST_F(ComponentFactoryTest, NoTextPastTheTextLimitIsGiven)
    {
        using CFactory = GUI::CComponentFactory;
        constexpr std::size_t uPageBytes = std::size_t(1) << 20;
        static_assert(CFactory::MaxTextBytes % uPageBytes == 0, "whole pages fill the limit");
        constexpr std::uint32_t uPages = static_cast<std::uint32_t>(CFactory::MaxTextBytes / uPageBytes);
        AddTree("Page", {{0, "GenericCreationCommand Text"}, {1, "TextText " + std::string(uPageBytes, 'a')}});
        AddHolder("Book", "Page", uPages);
        WindowPtr pBook = Create("Book", "B");
        ASSERT_NE(pBook, nullptr);
        ASSERT_EQ(pBook->GetChildCount(), uPages);
        EXPECT_EQ(Factory().GetInstanceWork().m_uTextBytes, CFactory::MaxTextBytes);
        EXPECT_EQ(Base::DynamicCast<GUI::CText>(pBook->GetChild(uPages - 1))->GetText().size(), uPageBytes);
        pBook.reset();

        std::vector<std::pair<int, std::string>> vecLonger{{0, "GenericCreationCommand Frame"}};
        for (std::uint32_t i = 0; i < uPages; ++i)
            vecLonger.emplace_back(1, "GenericCreationCommand Page P");
        vecLonger.emplace_back(1, "WindowStyleClassName x");
        AddTree("Longer", vecLonger);
        ::Test::CLogFile log;
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(Create("Longer", "L"), ::Test::CFatalEnd);
        }
        EXPECT_EQ(Factory().GetInstanceWork().m_uTextBytes, CFactory::MaxTextBytes);
        const std::string strLonger = Base::ConvertToHexString(Base::CCRCString("Longer").GetValue());
        EXPECT_TRUE(log.Contains("Component type " + strLonger + " gives more than " +
                                 std::to_string(CFactory::MaxTextBytes) + " bytes of text in one instance of " +
                                 strLonger + " \n"));
    }
}
