#include "engine/resources/AhsParser.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsNode.h"
#include "support/FatalEnd.h"
#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::string_literals;

namespace
{
    // "name=value" for each node below _node in document order, with
    // braces around each node's children: "A=1,B={C=x y}".
    std::string Describe(const Engine::CAhsNode& _node)
    {
        std::string strText;
        for (const Engine::CAhsNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            strText += pChild->GetName() + "=" + pChild->GetValue();
            if (pChild->GetFirstChild())
                strText += "{" + Describe(*pChild) + "}";
            if (pChild->GetNextSibling())
                strText += ",";
        }
        return strText;
    }

    void ParseInto(Engine::CAhsParser& _parser, const std::string& _strText)
    {
        Base::CBuffer buffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
        Base::CStreamReader reader(&buffer);
        EXPECT_TRUE(_parser.Parse(reader, buffer.GetSize()));
    }

    std::unique_ptr<Engine::CAhsParser> Parse(const std::string& _strText)
    {
        auto pParser = std::make_unique<Engine::CAhsParser>();
        ParseInto(*pParser, _strText);
        return pParser;
    }

    std::string BufferText(const Base::CBuffer& _buffer)
    {
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    std::string WriteTree(const Engine::CAhsParser& _parser)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            EXPECT_TRUE(_parser.Write(writer));
        }
        return BufferText(buffer);
    }

    std::string WriteNode(const Engine::CAhsNode* _pNode)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            EXPECT_TRUE(Engine::CAhsParser::Write(_pNode, writer));
        }
        return BufferText(buffer);
    }

    // The example tree: ROOT with A '1' and B, whose child C holds 'x y'.
    const char* const s_szExampleText = "ROOT \r\n{\r\n\tA 1\r\n\tB \r\n\t{\r\n\t\tC x y\r\n\t}\r\n}\r\n";
}

TEST(AhsParserTest, NewParserHoldsAnEmptyRoot)
{
    Engine::CAhsParser parser;
    ASSERT_NE(parser.GetRoot(), nullptr);
    EXPECT_EQ(parser.GetRoot()->GetName(), "ROOT");
    EXPECT_TRUE(parser.GetRoot()->GetNameCRC() == Base::CCRCString("ROOT"));
    EXPECT_EQ(parser.GetRoot()->GetValue(), "");
    EXPECT_EQ(parser.GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(parser.GetRoot()->GetParent(), nullptr);
}

// Each text's tree: the root's value, then its entries as Describe gives them.
TEST(AhsParserTest, TextsGiveTheirTrees)
{
    struct CCase
    {
        const char* m_szLabel;
        std::string m_strText;
        const char* m_szRootValue;
        const char* m_szTree;
    };
    const CCase cases[] = {
        {"empty text", "", "", ""},
        {"LF, no indentation", "ROOT\n{\nA 1\n}", "", "A=1"},
        {"CR LF", "ROOT\r\n{\r\nA 1\r\n}\r\n", "", "A=1"},
        {"one line: the value runs to the brace", "ROOT {A 1 B 2}", "", "A=1 B 2"},
        {"inner blanks kept", "ROOT\n{\nKey value with  two blanks\n}", "", "Key=value with  two blanks"},
        {"tab inside a value becomes a blank", "ROOT\n{\nKey a\tb\n}", "", "Key=a b"},
        {"tab before the value is dropped", "ROOT\n{\nKey\t\tvalue\n}", "", "Key=value"},
        {"trailing blanks and tabs dropped", "ROOT\n{\nKey value  \t \n}", "", "Key=value"},
        {"no value", "ROOT\n{\nKey\nOther 2\n}", "", "Key=,Other=2"},
        {"block on the same line", "ROOT\n{\nKey {\nA 1\n}\n}", "", "Key={A=1}"},
        {"block several lines later", "ROOT\n{\nKey v\n\n\n{\nA 1\n}\n}", "", "Key=v{A=1}"},
        {"root value", "ROOT 3 4\n{\n}", "3 4", ""},
        {"punctuation inside names and values", "ROOT\n{\nKey.Name a,b;c=d!\n}", "", "Key.Name=a,b;c=d!"},
        {"high bytes are ordinary characters", "ROOT\n{\nK\xE9y v\xE4lue\n}", "", "K\xE9y=v\xE4lue"},
        {"punctuation between entries skipped", "ROOT\n{\nA 1\n;; B 2\n}", "", "A=1,B=2"},
        {"first byte of a name that is not a letter is dropped", "#ROOT 1\n{\nA 2\n}", "1", "A=2"},
        {"after a dropped first byte the name takes any byte", "ROOT\n{\n_Key 1\n}", "", "_Key=1"},
        {"deep nesting", "ROOT{A{B{C{D 4}}}}", "", "A={B={C={D=4}}}"},
        {"missing closing braces close every block", "ROOT\n{\nA\n{\nB 1\n{\nC 2\n", "", "A={B=1{C=2}}"},
        {"brace at the outermost level ends the parse", "ROOT\n{\nA 1\n}\n}\nROOT\n{\nB 2\n}", "", "A=1"},
        {"opening brace without a name is skipped", "ROOT\n{\n{\nA 1\n}\n}", "", "A=1"},
        {"zero byte ends the text", "ROOT\n{\nA 1\n\0B 2\n}"s, "", "A=1"},
        {"zero byte inside a name", "ROOT\n{\nAB\0C 1\n}"s, "", "AB="},
    };
    for (const CCase& testCase : cases)
    {
        ::Test::CLogFile logFile;
        auto pParser = Parse(testCase.m_strText);
        EXPECT_EQ(pParser->GetRoot()->GetName(), "ROOT") << testCase.m_szLabel;
        EXPECT_EQ(pParser->GetRoot()->GetValue(), testCase.m_szRootValue) << testCase.m_szLabel;
        EXPECT_EQ(Describe(*pParser->GetRoot()), testCase.m_szTree) << testCase.m_szLabel;
        EXPECT_TRUE(logFile.ReadLines().empty()) << testCase.m_szLabel;
    }
}

TEST(AhsParserTest, OutermostEntryNotNamedRootIsWrongFormatAndReadIntoTheRoot)
{
    ::Test::CLogFile logFile;
    auto pParser = Parse("ROOT\n{\n}\nExtra 5\n{\nB 2\n}");
    EXPECT_EQ(pParser->GetRoot()->GetName(), "ROOT");
    EXPECT_EQ(pParser->GetRoot()->GetValue(), "5");
    EXPECT_EQ(Describe(*pParser->GetRoot()), "B=2");
    EXPECT_EQ(logFile.ReadLines(),
              (std::vector<std::string>{"[][Error] _pParent != NULL || strName == \"ROOT\" failed\n Wrong format "
                                        "\nin  at line 0"}));
}

// Every outermost entry of another name is read into the root; the first
// ten are reported each, the rest in one report, so that a text made of
// such entries costs the log a few reports however long it is.
TEST(AhsParserTest, OutermostEntriesNotNamedRootAreReportedTenTimesThenHowManyMore)
{
    const std::string strReport =
        "[][Error] _pParent != NULL || strName == \"ROOT\" failed\n Wrong format \nin  at line 0";
    for (const std::size_t uEntries : {std::size_t(1), std::size_t(10), std::size_t(11), std::size_t(500000)})
    {
        SCOPED_TRACE(uEntries);
        std::string strText;
        for (std::size_t i = 1; i < uEntries; ++i)
            strText += "R\n";
        strText += "Extra 5\n{\nB 2\n}\nR 6\nROOT\n{\nC 3\n}\n";
        ::Test::CLogFile logFile;
        auto pParser = Parse(strText);
        EXPECT_EQ(pParser->GetRoot()->GetName(), "ROOT");
        EXPECT_EQ(pParser->GetRoot()->GetValue(), "");
        EXPECT_EQ(Describe(*pParser->GetRoot()), "B=2,C=3");

        // "R 6" is one entry more; "ROOT" none.
        const std::size_t uWrong = uEntries + 1;
        std::vector<std::string> vecExpected(std::min<std::size_t>(uWrong, 10), strReport);
        if (uWrong > 10)
            vecExpected.push_back("[][Error] _pParent != NULL || strName == \"ROOT\" failed\n Wrong format in " +
                                  std::to_string(uWrong - 10) + " more places \nin  at line 0");
        EXPECT_EQ(logFile.ReadLines(), vecExpected);
    }
}

TEST(AhsParserTest, KeysAreFoundByTheirExactBytes)
{
    auto pParser = Parse("ROOT\n{\n\tuv 0 1\n\tGroup\n\t{\n\t\tDiffuse 1 1 1 1\n\t}\n}\n");
    const Engine::CAhsNode* pRoot = pParser->GetRoot();
    EXPECT_EQ(pRoot->FindChild(Base::CCRCString("UV")), nullptr);
    ASSERT_NE(pRoot->FindChild(Base::CCRCString("uv")), nullptr);
    EXPECT_EQ(pRoot->FindChild(Base::CCRCString("uv"))->GetValueAsVector().y, 1.0f);
    EXPECT_EQ(pRoot->FindChild(Base::CCRCString("Diffuse")), nullptr);
    ASSERT_NE(pRoot->FindDescendant("Diffuse"), nullptr);
    EXPECT_EQ(pRoot->FindDescendant("Diffuse")->GetValue(), "1 1 1 1");
}

TEST(AhsParserTest, SecondParseIsReportedAndMergesTheTrees)
{
    ::Test::CLogFile logFile;
    Engine::CAhsParser parser;
    ParseInto(parser, "ROOT first\n{\nA 1\n}");
    EXPECT_TRUE(logFile.ReadLines().empty());
    ParseInto(parser, "ROOT second\n{\nB 2\n}");
    EXPECT_EQ(parser.GetRoot()->GetValue(), "second");
    EXPECT_EQ(Describe(*parser.GetRoot()), "A=1,B=2");
    EXPECT_EQ(logFile.ReadLines(),
              (std::vector<std::string>{"[][Error] m_pRoot->GetChildCount() == 0 failed\n you called a second parse "
                                        "before calling release on the first parse \nin  at line 0"}));

    // Emptying the root first makes a later parse a fresh one.
    parser.GetRoot()->DeleteChildren();
    ParseInto(parser, "ROOT\n{\nC 3\n}");
    EXPECT_EQ(Describe(*parser.GetRoot()), "C=3");
    EXPECT_EQ(logFile.ReadLines().size(), 1u);
}

TEST(AhsParserTest, WriterReproducesTheExampleByteForByte)
{
    Engine::CAhsParser parser;
    parser.GetRoot()->AddChild("A")->SetValue("1");
    parser.GetRoot()->AddChild("B")->AddChild("C")->SetValue("x y");
    EXPECT_EQ(WriteTree(parser), s_szExampleText);

    // A node with a parent is written without braces when it has no children,
    // and as its own depth-0 block when it has some.
    const Engine::CAhsNode* pA = parser.GetRoot()->FindChild("A");
    EXPECT_EQ(WriteNode(pA), "A 1\r\n");
    EXPECT_EQ(WriteNode(parser.GetRoot()->FindChild("B")), "B \r\n{\r\n\tC x y\r\n}\r\n");

    Engine::CAhsParser empty;
    EXPECT_EQ(WriteTree(empty), "ROOT \r\n{\r\n}\r\n");
}

TEST(AhsParserTest, WritingANullNodeIsReported)
{
    ::Test::CLogFile logFile;
    Base::CBuffer buffer;
    {
        Base::CStreamWriter writer(&buffer);
        EXPECT_FALSE(Engine::CAhsParser::Write(nullptr, writer));
    }
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_TRUE(logFile.Contains("Can't write a NULL node"));
}

TEST(AhsParserTest, WrittenTreesReadBackTheSame)
{
    Engine::CAhsParser parser;
    Engine::CAhsNode* pRoot = parser.GetRoot();
    pRoot->SetValue("v2");
    Engine::CAhsNode* pLevel = pRoot->AddChild("Level");
    pLevel->AddChild("Name")->SetValue("Meadow of the North");
    Engine::CAhsNode* pObjects = pLevel->AddChild("Objects");
    for (int i = 0; i < 3; ++i)
    {
        Engine::CAhsNode* pObject = pObjects->AddChild("Object");
        pObject->SetValue(std::int32_t(i));
        pObject->AddChild("Position")->SetValue(Maths::C2DVector<float>(1.5f * i, -2.0f));
        pObject->AddChild("Tags");  // a key without a value or children
        Engine::CAhsNode* pDeep = pObject->AddChild("Deep");
        pDeep->AddChild("Deeper")->AddChild("Deepest")->SetValue(true);
    }
    pRoot->AddChild("Empty");
    pRoot->AddChild("Path")->SetValue("Data\\Levels\\Level1.ahslevel");

    const std::string strWritten = WriteTree(parser);
    auto pReadBack = Parse(strWritten);
    EXPECT_EQ(pReadBack->GetRoot()->GetValue(), "v2");
    EXPECT_EQ(Describe(*pReadBack->GetRoot()), Describe(*pRoot));
    EXPECT_EQ(WriteTree(*pReadBack), strWritten);

    // The example text itself reads as the tree it was written from.
    auto pExample = Parse(s_szExampleText);
    EXPECT_EQ(Describe(*pExample->GetRoot()), "A=1,B={C=x y}");
    EXPECT_EQ(WriteTree(*pExample), s_szExampleText);
}

// A stream is read through windows of 4096 bytes: entries that straddle a
// window boundary read as from one buffer.
TEST(AhsParserTest, StreamReadsAcrossWindowsAsFromABuffer)
{
    std::string strText = "ROOT\r\n{\r\n";
    for (int i = 0; i < 2000; ++i)
        strText += "\tKey" + std::to_string(i) + " value number " + std::to_string(i) + "\r\n";
    strText += "}\r\n";
    ASSERT_GT(strText.size(), 3u * Base::CStreamReader::WindowSize);

    auto pFromBuffer = Parse(strText);
    ::Test::CMemoryStream stream(strText);
    Engine::CAhsParser fromStream;
    {
        Base::CStreamReader reader(&stream);
        EXPECT_TRUE(fromStream.Parse(reader, stream.GetSize()));
    }
    EXPECT_EQ(fromStream.GetRoot()->GetChildCount(), 2000u);
    EXPECT_EQ(Describe(*fromStream.GetRoot()), Describe(*pFromBuffer->GetRoot()));
    EXPECT_EQ(fromStream.GetRoot()->FindChild("Key1999")->GetValue(), "value number 1999");
}

// Each entry of a group made to end at every byte around a window boundary:
// the name ending on it, the value starting after it, a value with tabs and
// trailing blanks cut by it; every cut reads as from one buffer.
TEST(AhsParserTest, EntriesCutAtEveryByteByAWindowBoundaryReadAsFromABuffer)
{
    const std::string strEntry = "\tKeyName v\tal ue \t\r\n\tOther\r\n";
    for (std::size_t uPadding = 0; uPadding < strEntry.size() + 2; ++uPadding)
    {
        std::string strText = "ROOT\r\n{\r\n\tPad ";
        const std::size_t uBefore = Base::CStreamReader::WindowSize - strEntry.size() - strText.size() - 1;
        strText += std::string(uBefore + uPadding, 'p') + "\r\n";
        for (int i = 0; i < 4; ++i)
            strText += strEntry;
        strText += "}\r\n";

        auto pFromBuffer = Parse(strText);
        ASSERT_EQ(pFromBuffer->GetRoot()->GetChildCount(), 9u);
        ::Test::CMemoryStream stream(strText);
        Engine::CAhsParser fromStream;
        {
            Base::CStreamReader reader(&stream);
            EXPECT_TRUE(fromStream.Parse(reader, stream.GetSize()));
        }
        const std::string strTree = Describe(*fromStream.GetRoot());
        EXPECT_EQ(strTree, Describe(*pFromBuffer->GetRoot())) << uPadding;
        EXPECT_NE(strTree.find("KeyName=v al ue,Other=,KeyName=v al ue,Other=,KeyName"), std::string::npos)
            << uPadding;
        EXPECT_TRUE(fromStream.GetRoot()->FindChild("KeyName")->GetNameCRC() == Base::CCRCString("KeyName"));
    }
}

// Every entry read knows the line its name stands on, counted from the
// line origin, whether the text comes whole or in windows; a node made in
// code knows none.
TEST(AhsParserTest, EachEntryKnowsTheLineOfItsName)
{
    // "name@line" for every node below _node in document order.
    const auto lines = [](const Engine::CAhsNode& _root) {
        std::string strLines;
        std::vector<const Engine::CAhsNode*> vecPending{&_root};
        while (!vecPending.empty())
        {
            const Engine::CAhsNode* pNode = vecPending.back();
            vecPending.pop_back();
            if (pNode != &_root)
                strLines += std::string(pNode->GetName().c_str()) + "@" + std::to_string(pNode->GetLine()) + " ";
            for (const Engine::CAhsNode* pChild = pNode->GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
                vecPending.push_back(pChild);
        }
        return strLines;
    };
    // A value long enough that the entries after it lie windows away.
    const std::string strLong(3 * Base::CStreamReader::WindowSize, 'v');
    struct CCase
    {
        const char* m_szWhat;
        std::string m_strText;
        std::uint32_t m_uFirstLine;
        const char* m_szLines;
    };
    const CCase cases[] = {
        {"line feeds", "ROOT\n{\n\tA 1\n\tB\n\t{\n\t\tC x\n\t}\n\tD\n}\n", 1, "A@3 B@4 C@6 D@8 "},
        {"carriage returns and line feeds", "ROOT\r\n{\r\n\tA 1\r\n\r\n\tB\r\n}\r\n", 1, "A@3 B@5 "},
        {"after a header", "ROOT\n{\n\tA 1\n\tB\n}\n", 9, "A@11 B@12 "},
        {"blank lines before a name", "ROOT\n{\n\n\n\n\tA 1 {B}\n}\n", 1, "A@6 B@6 "},
        {"entries windows apart", "ROOT\n{\n\tA " + strLong + "\n\tB\n\n\tC " + strLong + "\n\tD\n}\n", 1,
         "A@3 B@4 C@6 D@7 "},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.m_szWhat);
        const Engine::CAhsLineOrigin origin(test.m_uFirstLine);
        auto pFromBuffer = Parse(test.m_strText);
        EXPECT_EQ(lines(*pFromBuffer->GetRoot()), test.m_szLines);
        ::Test::CMemoryStream stream(test.m_strText);
        Engine::CAhsParser fromStream;
        {
            Base::CStreamReader reader(&stream);
            EXPECT_TRUE(fromStream.Parse(reader, stream.GetSize()));
        }
        EXPECT_EQ(lines(*fromStream.GetRoot()), test.m_szLines);
        EXPECT_EQ(pFromBuffer->GetRoot()->AddChild("Made")->GetLine(), 0u);
    }
}

// The parser's nodes may be taken out of its tree and outlive it, and nodes
// made elsewhere may be linked in and deleted with the tree.
TEST(AhsParserTest, NodesOutliveTheParserAndMixWithOthers)
{
    std::unique_ptr<Engine::CAhsNode> pKept;
    {
        // The second parse into a tree with children is reported.
        ::Test::CLogFile logFile;
        auto pParser = Parse("ROOT\n{\nA 1\n{\nB 2\nC 3\n}\nD 4\n}");
        Engine::CAhsNode* pRoot = pParser->GetRoot();
        Engine::CAhsNode* pA = pRoot->FindChild("A");
        pRoot->RemoveChild(pA);
        pKept.reset(pA);
        pRoot->DeleteChild(pRoot->FindChild("D"));
        pRoot->AddChild("E")->AddChild("F")->SetValue("5");
        ParseInto(*pParser, "ROOT\n{\nG 6\n}");
        EXPECT_EQ(Describe(*pRoot), "E={F=5},G=6");
        EXPECT_EQ(logFile.ReadLines().size(), 1u);
    }
    EXPECT_EQ(Describe(*pKept), "B=2,C=3");
    pKept->AddChild("H");
    pKept->DeleteChild(pKept->FindChild("B"));
    EXPECT_EQ(Describe(*pKept), "C=3,H=");
}

// Trees parsed on other threads, one of their nodes kept past the thread's
// end and let go on this one: nothing is lost or freed twice (the sanitizer
// build checks that).
TEST(AhsParserTest, TreesOfOtherThreadsMayOutliveThem)
{
    std::string strText = "ROOT\n{\n";
    for (int i = 0; i < 5000; ++i)
        strText += "Key" + std::to_string(i) + " value\n{\nInner " + std::to_string(i) + "\n}\n";
    strText += "}\n";
    std::unique_ptr<Engine::CAhsNode> apKept[2];
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&strText, &apKept, i] {
            for (int iRound = 0; iRound < 3; ++iRound)
            {
                auto pParser = Parse(strText);
                Engine::CAhsNode* pKey = pParser->GetRoot()->FindChild("Key4999");
                pParser->GetRoot()->RemoveChild(pKey);
                apKept[i].reset(pKey);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& pKept : apKept)
        EXPECT_EQ(Describe(*pKept), "Inner=4999");
    auto pHere = Parse(strText);
    EXPECT_EQ(pHere->GetRoot()->GetChildCount(), 5000u);
}

// Every cut of a well-formed text reads, and the parse of a cut keeps the
// entries completed before it. Only the cuts inside the word "ROOT" are
// reported, as outermost entries of another name.
TEST(AhsParserTest, TruncatedTextGivesThePartialTree)
{
    ::Test::CLogFile logFile;
    const std::string strText = s_szExampleText;
    for (std::size_t length = 0; length <= strText.size(); ++length)
    {
        auto pParser = Parse(strText.substr(0, length));
        EXPECT_EQ(pParser->GetRoot()->GetValue(), "") << length;
    }
    const std::vector<std::string> vecLines = logFile.ReadLines();
    EXPECT_EQ(vecLines.size(), 3u);
    for (const std::string& strLine : vecLines)
        EXPECT_NE(strLine.find("Wrong format"), std::string::npos) << strLine;

    EXPECT_EQ(Describe(*Parse("ROOT \r\n{\r\n\tA 1\r\n\tB \r\n\t{\r\n\t\tC x")->GetRoot()), "A=1,B={C=x}");
    EXPECT_EQ(Describe(*Parse("ROOT \r\n{\r\n\tA 1\r\n\tB \r\n\t{")->GetRoot()), "A=1,B=");
    EXPECT_EQ(Describe(*Parse("ROOT \r\n{\r\n\tA")->GetRoot()), "A=");
}

// Garbage must end, stay inside the data (the sanitizer build checks that)
// and report nothing but "Wrong format".
TEST(AhsParserTest, GarbageEndsWithoutOtherReports)
{
    ::Test::CLogFile logFile;
    std::uint32_t uSeed = 12345;
    auto next = [&uSeed]()
    {
        uSeed = uSeed * 1103515245u + 12345u;
        return static_cast<char>((uSeed >> 16) & 0xFF);
    };
    const std::string strAlphabet = "ROT{} \t\r\n\0a1#"s;
    for (int iRound = 0; iRound < 200; ++iRound)
    {
        std::string strText = "ROOT";
        const int length = 1 + (static_cast<unsigned char>(next()) % 200);
        for (int i = 0; i < length; ++i)
        {
            const char c = next();
            // Mostly bytes that matter to the grammar, some of every kind.
            strText += (c & 1) ? strAlphabet[static_cast<unsigned char>(c) % strAlphabet.size()] : c;
        }
        auto pParser = Parse(strText);
        EXPECT_EQ(pParser->GetRoot()->GetName(), "ROOT");
        // Whatever was read can be written.
        EXPECT_FALSE(WriteTree(*pParser).empty());
    }
    for (const std::string& strLine : logFile.ReadLines())
        EXPECT_NE(strLine.find("Wrong format"), std::string::npos) << strLine;
}

// Blocks nest up to MaxDepth, the root's counted; reading, searching and
// destroying use no stack frame per level.
TEST(AhsParserTest, TextNestedToTheLimitIsRead)
{
    constexpr std::uint32_t depth = Engine::CAhsParser::MaxDepth;
    std::string strText = "ROOT\n";
    for (std::uint32_t i = 1; i < depth; ++i)
        strText += "{a\n";
    strText += "{Bottom 1";  // every block left open
    auto pParser = Parse(strText);
    const Engine::CAhsNode* pBottom = pParser->GetRoot()->FindDescendant("Bottom");
    ASSERT_NE(pBottom, nullptr);
    EXPECT_EQ(pBottom->GetValue(), "1");
    std::uint32_t uLevels = 0;
    for (const Engine::CAhsNode* pNode = pBottom; pNode->GetParent(); pNode = pNode->GetParent())
        ++uLevels;
    EXPECT_EQ(uLevels, depth);  // the "a" blocks and the root's
}

// A tree made in code as deep as the reader reads (a leaf MaxDepth levels
// below the node written, whose parent's block is the last level) is
// written and reads back; one level more is refused whole: reported,
// nothing written.
TEST(AhsParserTest, TheWriterWritesWhatTheReaderReadsAndNothingOfADeeperTree)
{
    constexpr std::uint32_t limit = Engine::CAhsParser::MaxDepth;
    struct CCase
    {
        const char* m_szWhat;
        std::uint32_t m_uLevels;
        // Written from a node below the root, whose block counts as the
        // root's would.
        bool m_bSubtree;
    };
    const CCase cases[] = {
        {"the whole tree at the limit", limit, false},
        {"the whole tree past the limit", limit + 1, false},
        {"a subtree at the limit", limit, true},
        {"a subtree past the limit", limit + 1, true},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.m_szWhat);
        ::Test::CLogFile logFile;
        Engine::CAhsParser parser;
        Engine::CAhsNode* pTop = test.m_bSubtree ? parser.GetRoot()->AddChild("Top") : parser.GetRoot();
        Engine::CAhsNode* pNode = pTop;
        for (std::uint32_t i = 0; i < test.m_uLevels; ++i)
            pNode = pNode->AddChild("a");
        pNode->SetValue("bottom");
        pTop->AddChild("After")->SetValue("1");

        Base::CBuffer buffer;
        bool bWritten = false;
        {
            Base::CStreamWriter writer(&buffer);
            bWritten = Engine::CAhsParser::Write(pTop, writer);
        }
        if (test.m_uLevels <= limit)
        {
            EXPECT_TRUE(bWritten);
            EXPECT_TRUE(logFile.ReadLines().empty());
            // The outermost entry is read as the root, whatever its name.
            EXPECT_EQ(Describe(*Parse(BufferText(buffer))->GetRoot()), Describe(*pTop));
        }
        else
        {
            EXPECT_FALSE(bWritten);
            EXPECT_TRUE(buffer.IsEmpty());
            EXPECT_TRUE(logFile.Contains("Blocks would nest deeper than 256 levels: the tree is not written"))
                << ::Test::ReadWholeFile(logFile.GetPath());
        }
    }
}

// A parser-owned tree made in code far deeper than any text may nest is
// searched, refused by the writer and destroyed with no stack frame per
// level.
TEST(AhsParserTest, ADeepTreeMadeInCodeIsSearchedRefusedAndDestroyedWithoutRecursion)
{
    constexpr std::uint32_t depth = 100000;
    ::Test::CLogFile logFile;
    auto pParser = std::make_unique<Engine::CAhsParser>();
    Engine::CAhsNode* pNode = pParser->GetRoot();
    for (std::uint32_t i = 0; i < depth; ++i)
        pNode = pNode->AddChild("a");
    pNode->AddChild("Bottom")->SetValue("1");

    const Engine::CAhsNode* pBottom = pParser->GetRoot()->FindDescendant("Bottom");
    ASSERT_NE(pBottom, nullptr);
    EXPECT_EQ(pBottom->GetValue(), "1");
    Base::CBuffer buffer;
    {
        Base::CStreamWriter writer(&buffer);
        EXPECT_FALSE(pParser->Write(writer));
    }
    EXPECT_TRUE(buffer.IsEmpty());
    pParser.reset();
}

// A block deeper than the limit ends the program, naming its line as an
// editor counts it (line feeds, with or without carriage returns, in
// every window of a stream, after the lines a CAhsLineOrigin says come
// before the text); what was read goes with the parser.
TEST(AhsParserTest, ABlockPastTheLimitIsAFatalErrorNamingItsLine)
{
    constexpr std::uint32_t depth = Engine::CAhsParser::MaxDepth;
    const auto deep = [](const std::string& _strLineEnd) {
        std::string strText;
        for (std::uint32_t i = 0; i <= depth; ++i)
            strText += "{a" + _strLineEnd;
        return strText;
    };
    // Lines long enough that the deep part lies windows away from the start.
    std::string strPadding;
    for (int i = 0; i < 300; ++i)
        strPadding += "\tPad " + std::string(40, 'p') + "\r\n";
    ASSERT_GT(strPadding.size(), 2u * Base::CStreamReader::WindowSize);
    struct CCase
    {
        const char* m_szWhat;
        std::string m_strText;
        bool m_bStream;
        std::uint32_t m_uFirstLine;
        std::uint32_t m_uLine;
    };
    const CCase cases[] = {
        {"line feeds", "ROOT\n" + deep("\n"), false, 1, depth + 2},
        {"carriage returns and line feeds", "ROOT\r\n" + deep("\r\n"), false, 1, depth + 2},
        {"one line", "ROOT" + deep(""), false, 1, 1},
        {"a stream", "ROOT\r\n{\r\n" + strPadding + deep("\r\n").substr(4), true, 1, 2 + 300 + depth},
        {"after a header", "ROOT\n" + deep("\n"), false, 9, depth + 10},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.m_szWhat);
        ::Test::CLogFile logFile;
        const Engine::CAhsLineOrigin origin(test.m_uFirstLine);
        Base::CBuffer buffer(test.m_strText.data(), static_cast<std::uint32_t>(test.m_strText.size()));
        ::Test::CMemoryStream stream(test.m_strText);
        std::unique_ptr<Base::CStreamReader> pReader(test.m_bStream ? new Base::CStreamReader(&stream)
                                                                    : new Base::CStreamReader(&buffer));
        Engine::CAhsParser parser;
        {
            const ::Test::CUnwindingFatalEnd unwinding;
            EXPECT_THROW(parser.Parse(*pReader, buffer.GetSize()), ::Test::CFatalEnd);
        }
        EXPECT_TRUE(logFile.Contains("Blocks nest deeper than 256 levels at line " + std::to_string(test.m_uLine)))
            << ::Test::ReadWholeFile(logFile.GetPath());
    }
}

// The writer puts the depth in tabs before every line, at the limit too,
// and the text reads back as the tree.
TEST(AhsParserTest, WriterIndentsEveryLineByItsDepth)
{
    constexpr std::uint32_t depth = Engine::CAhsParser::MaxDepth;
    std::string strText = "ROOT\n";
    for (std::uint32_t i = 1; i < depth; ++i)
        strText += "{a\n";
    strText += "{Bottom 1\nNext";
    auto pParser = Parse(strText);

    std::string strExpected = "ROOT \r\n{\r\n";
    for (std::uint32_t i = 1; i < depth; ++i)
        strExpected += std::string(i, '\t') + "a \r\n" + std::string(i, '\t') + "{\r\n";
    strExpected += std::string(depth, '\t') + "Bottom 1\r\n" + std::string(depth, '\t') + "Next \r\n";
    for (std::uint32_t i = depth; i-- > 0;)
        strExpected += std::string(i, '\t') + "}\r\n";
    const std::string strWritten = WriteTree(*pParser);
    EXPECT_EQ(strWritten, strExpected);
    EXPECT_EQ(Describe(*Parse(strWritten)->GetRoot()), Describe(*pParser->GetRoot()));

    auto pShallow = Parse("ROOT{a{a{a{Bottom 1");
    EXPECT_EQ(WriteTree(*pShallow), "ROOT \r\n{\r\n\ta \r\n\t{\r\n\t\ta \r\n\t\t{\r\n\t\t\ta \r\n\t\t\t{\r\n"
                                    "\t\t\t\tBottom 1\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n");
}
