/*
 * Tests CKvsTree writing a chunk tree to a byte stream and reading it back. The helpers build
 * chunk bytes by hand in the writer's layout: ID, size, child count and CRC as little-endian
 * 32-bit words, then the children, then the data. Round trips check exact bytes and sizes. Damaged
 * inputs (flipped bytes, truncation at every offset, wrong counts, sizes past the parent, nesting
 * past MaxDepth) check which chunks stay valid. They also check that reading still succeeds, that
 * DescribeDamage names each departure from written output, and that deep input stays within a
 * small stack.
 */
#include "engine/resources/KvsTree.h"

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsChunk.h"
#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

namespace
{
    using Engine::CKvsChunk;

    std::uint32_t CRCOf(const std::string& _strBytes)
    {
        return Base::CCRC32(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size())).GetValue();
    }

    void Fill(CKvsChunk& _chunk, const std::string& _strBytes)
    {
        _chunk.GetWriter().WriteBlock(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
    }

    // Reads the whole data from position 0 and then seeks back to 0, so it can be called
    // repeatedly and leaves the reader at the start.
    std::string DataOf(CKvsChunk& _chunk)
    {
        Base::CBuffer buffer;
        _chunk.GetReader().Seek(0);
        _chunk.GetReader().ReadAll(buffer);
        _chunk.GetReader().Seek(0);
        return buffer.IsEmpty() ? std::string()
                                : std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }

    // The writer lives in its own scope, so it is done with the buffer before the bytes are copied
    // out.
    std::string WriteTree(Engine::CKvsTree& _tree)
    {
        Base::CBuffer buffer;
        {
            Base::CStreamWriter writer(&buffer);
            EXPECT_TRUE(_tree.Write(writer));
        }
        return buffer.IsEmpty() ? std::string()
                                : std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
    }

    // Read needs a root to exist first, so CreateRoot comes before it. Every input in these tests,
    // damaged or not, is expected to read successfully.
    std::unique_ptr<Engine::CKvsTree> ReadTree(const std::string& _strBytes)
    {
        auto pTree = std::make_unique<Engine::CKvsTree>();
        pTree->CreateRoot(0);
        Base::CBuffer buffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
        Base::CStreamReader reader(&buffer);
        EXPECT_TRUE(pTree->Read(reader));
        return pTree;
    }

    // Lowest byte first, four bytes in all: 24 becomes 0x18 followed by three zeros.
    std::string LittleEndian(std::uint32_t _uValue)
    {
        std::string strBytes;
        for (int i = 0; i < 4; ++i)
            strBytes += static_cast<char>((_uValue >> (8 * i)) & 0xFF);
        return strBytes;
    }

    // A chunk's bytes as a writer lays them out, with every field given.
    std::string ChunkBytes(const char (&_szID)[5], std::uint32_t _uSize, std::uint32_t _uCount, std::uint32_t _uCRC,
                           const std::string& _strContent)
    {
        // The header fields are ID, size of everything after the header, child count and CRC. The
        // ID goes through LittleEndian too, which is why "Root" appears in a file as tooR.
        return LittleEndian(CKvsChunk::MakeID(_szID)) + LittleEndian(_uSize) + LittleEndian(_uCount) +
               LittleEndian(_uCRC) + _strContent;
    }

    // A chunk with data only, its size and CRC right.
    std::string DataChunk(const char (&_szID)[5], const std::string& _strData)
    {
        // The size is the data length and the count 0. The CRC is the data's own, so the chunk
        // reads as valid.
        return ChunkBytes(_szID, static_cast<std::uint32_t>(_strData.size()), 0, CRCOf(_strData), _strData);
    }

    // A chunk with children only, its size right.
    std::string GroupChunk(const char (&_szID)[5], std::uint32_t _uCount, const std::string& _strChildren)
    {
        // The size is the children's byte length, and CRC 0 matches no data. The count is passed
        // as given, so tests can set it wrong on purpose.
        return ChunkBytes(_szID, static_cast<std::uint32_t>(_strChildren.size()), _uCount, 0, _strChildren);
    }

    std::string IDText(std::uint32_t _uID)
    {
        // Top byte first, undoing MakeID, so MakeID("L001") prints back as L001.
        std::string strText;
        for (int shift = 24; shift >= 0; shift -= 8)
            strText += static_cast<char>((_uID >> shift) & 0xFF);
        return strText;
    }

    // "ID+" or "ID-" (valid or not) for every chunk below _chunk in document
    // order, children in braces.
    std::string Describe(const CKvsChunk& _chunk)
    {
        std::string strText;
        for (const CKvsChunk* pChild = _chunk.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            if (!strText.empty())
                strText += " ";
            // + or - marks IsValid. A chunk with children lists them in braces through recursion,
            // so "LVLS+{L001+ L002+}" reads as a valid LVLS with two valid children.
            strText += IDText(pChild->GetID()) + (pChild->IsValid() ? "+" : "-");
            if (pChild->GetFirstChild())
                strText += "{" + Describe(*pChild) + "}";
        }
        return strText;
    }

    // Root { NAME "Farmer\0", LVLS { L001 (12 bytes), L002 (12 bytes) }, EMPT (no data) }
    void BuildSample(Engine::CKvsTree& _tree)
    {
        _tree.CreateRoot(0);
        CKvsChunk* pRoot = _tree.GetRoot();
        // NAME's string goes in through operator<<, so it is read back with operator>> rather than
        // as raw bytes.
        pRoot->AddChild(CKvsChunk::MakeID("NAME"), Base::CCRC32(0u))->GetWriter() << Base::CString("Farmer");
        CKvsChunk* pLevels = pRoot->AddChild(CKvsChunk::MakeID("LVLS"), Base::CCRC32(0u));
        for (std::uint32_t i = 1; i <= 2; ++i)
        {
            CKvsChunk* pLevel = pLevels->AddChild(CKvsChunk::MakeID(i == 1 ? "L001" : "L002"), Base::CCRC32(0u));
            // Each level holds 4 + 2 + 2 + 4 = 12 bytes: score 1000 times i, then i, then 0, then
            // 2.5.
            pLevel->GetWriter() << std::uint32_t(1000 * i) << std::uint16_t(i) << std::uint16_t(0) << 2.5f;
        }
        // EMPT has neither data nor children, so it is a bare 16-byte chunk.
        pRoot->AddChild(CKvsChunk::MakeID("EMPT"), Base::CCRC32(0u));
    }
}

TEST(KvsTreeTest, RootOnlyTreeIsSixteenBytes)
{
    Engine::CKvsTree tree;
    tree.CreateRoot(0);
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetID(), 0x526F6F74u);
    EXPECT_TRUE(tree.GetRoot()->IsValid());

    const std::string strBytes = WriteTree(tree);
    // The root's ID written low byte first shows as tooR, followed by size 0, count 0 and CRC 0 as
    // twelve zero bytes.
    EXPECT_EQ(strBytes, std::string("tooR") + std::string(12, '\0'));

    auto pRead = ReadTree(strBytes);
    EXPECT_EQ(pRead->GetRoot()->GetChildCount(), 0u);
    EXPECT_TRUE(pRead->GetRoot()->IsValid());
}

TEST(KvsTreeTest, RootWithAnEightByteChunkIsFortyBytes)
{
    const std::string strData("\x01\x02\x03\x04\xAA\xBB\xCC\xDD", 8);
    Engine::CKvsTree tree;
    tree.CreateRoot(0);
    Fill(*tree.GetRoot()->AddChild(CKvsChunk::MakeID("CRCS"), Base::CCRC32(0u)), strData);

    const std::string strBytes = WriteTree(tree);
    // The root's size 24 is the child's 16-byte header plus its 8 data bytes; its count is 1 and
    // its CRC is 0, the CRC of no data. The child follows, for 16 + 24 = 40 bytes in all.
    const std::string strExpected = "tooR" + LittleEndian(24) + LittleEndian(1) + LittleEndian(0) + "SCRC" +
                                    LittleEndian(8) + LittleEndian(0) + LittleEndian(CRCOf(strData)) + strData;
    ASSERT_EQ(strBytes.size(), 40u);
    EXPECT_EQ(strBytes, strExpected);
    // Writing computed the stored CRC.
    EXPECT_EQ(tree.GetRoot()->FindChild(CKvsChunk::MakeID("CRCS"))->GetCRC().GetValue(), CRCOf(strData));

    auto pRead = ReadTree(strBytes);
    CKvsChunk* pCRCS = pRead->GetRoot()->FindChild(CKvsChunk::MakeID("CRCS"));
    ASSERT_NE(pCRCS, nullptr);
    EXPECT_TRUE(pCRCS->IsValid());
    EXPECT_TRUE(pRead->GetRoot()->IsValid());
    EXPECT_EQ(pCRCS->GetCRC().GetValue(), CRCOf(strData));
    EXPECT_EQ(DataOf(*pCRCS), strData);
}

TEST(KvsTreeTest, NestedTreeRoundTrips)
{
    Engine::CKvsTree tree;
    BuildSample(tree);
    const std::string strBytes = WriteTree(tree);
    // The file is exactly the root's total size: each header, data byte and child is written once
    // with nothing around them.
    EXPECT_EQ(strBytes.size(), tree.GetRoot()->GetTotalSize());

    auto pRead = ReadTree(strBytes);
    EXPECT_EQ(Describe(*pRead->GetRoot()), "NAME+ LVLS+{L001+ L002+} EMPT+");
    EXPECT_TRUE(pRead->GetRoot()->IsValid());

    Base::CString strName;
    pRead->GetRoot()->FindChild(CKvsChunk::MakeID("NAME"))->GetReader() >> strName;
    EXPECT_EQ(strName, "Farmer");
    // L002 was written with i = 2, so it holds score 2000, played 2, won 0 and time 2.5. uWon
    // starts at 9 so that a read of 0 shows.
    CKvsChunk* pLevel = pRead->GetRoot()->FindChild(CKvsChunk::MakeID("LVLS"))->FindChild(CKvsChunk::MakeID("L002"));
    std::uint32_t uScore = 0;
    std::uint16_t uPlayed = 0;
    std::uint16_t uWon = 9;
    float fTime = 0.0f;
    pLevel->GetReader() >> uScore >> uPlayed >> uWon >> fTime;
    EXPECT_EQ(uScore, 2000u);
    EXPECT_EQ(uPlayed, 2u);
    EXPECT_EQ(uWon, 0u);
    EXPECT_EQ(fTime, 2.5f);

    // Writing what was read gives the same bytes back.
    EXPECT_EQ(WriteTree(*pRead), strBytes);
}

// The order for a chunk with both is this system's own: children, then
// data, in the writer and the reader alike; the root's data is read too.
TEST(KvsTreeTest, ChunksWithDataAndChildrenRoundTrip)
{
    Engine::CKvsTree tree;
    tree.CreateRoot(0);
    Fill(*tree.GetRoot(), "root data");
    CKvsChunk* pMixed = tree.GetRoot()->AddChild(CKvsChunk::MakeID("MIXD"), Base::CCRC32(0u));
    Fill(*pMixed, "own");
    Fill(*pMixed->AddChild(CKvsChunk::MakeID("KID1"), Base::CCRC32(0u)), "first");
    pMixed->AddChild(CKvsChunk::MakeID("KID2"), Base::CCRC32(0u));

    const std::string strBytes = WriteTree(tree);
    // The nine bytes "root data" are the file's last, so a chunk's data follows its whole subtree.
    EXPECT_EQ(strBytes.substr(strBytes.size() - 9), "root data");
    auto pRead = ReadTree(strBytes);
    EXPECT_EQ(Describe(*pRead->GetRoot()), "MIXD+{KID1+ KID2+}");
    EXPECT_TRUE(pRead->GetRoot()->IsValid());
    EXPECT_EQ(DataOf(*pRead->GetRoot()), "root data");
    EXPECT_EQ(DataOf(*pRead->GetRoot()->FindChild(CKvsChunk::MakeID("MIXD"))), "own");
    EXPECT_EQ(WriteTree(*pRead), strBytes);
}

TEST(KvsTreeTest, ChangedDataByteInvalidatesOnlyThatChunk)
{
    Engine::CKvsTree tree;
    BuildSample(tree);
    const std::string strBytes = WriteTree(tree);
    // L001's ID appears reversed in the file. Skipping its 16-byte header lands on its data, and
    // the +5 below flips a bit in the sixth data byte.
    const std::size_t offsetOfL001Data = strBytes.find("100L") + 16;
    ASSERT_LT(offsetOfL001Data, strBytes.size());

    std::string strChanged = strBytes;
    strChanged[offsetOfL001Data + 5] ^= 0x40;
    auto pRead = ReadTree(strChanged);
    // LVLS stays valid with a broken child, so a parent's validity does not take in its children's
    // CRCs.
    EXPECT_EQ(Describe(*pRead->GetRoot()), "NAME+ LVLS+{L001- L002+} EMPT+");

    // A changed CRC field does the same.
    strChanged = strBytes;
    // Offset 12 from NAME's reversed ID is the first byte of its CRC field. Setting it to 1 breaks
    // only NAME's check.
    strChanged[strBytes.find("EMAN") + 12] = 1;
    EXPECT_EQ(Describe(*ReadTree(strChanged)->GetRoot()), "NAME- LVLS+{L001+ L002+} EMPT+");
}

// Cut anywhere, a file keeps every chunk that ends before the cut valid;
// the chunk cut inside, header or data, is kept without being valid, and
// the chunks after it are not read. Nothing is reported.
TEST(KvsTreeTest, TruncatedFileKeepsTheChunksBeforeTheCut)
{
    ::Test::CLogFile logFile;
    // Root { A (5 bytes), G { B (3 bytes), C (none) }, D (7 bytes) }
    const std::string strB = DataChunk("B___", "bbb");
    const std::string strC = DataChunk("C___", "");
    const std::string strG = GroupChunk("G___", 2, strB + strC);
    const std::string strA = DataChunk("A___", "aaaaa");
    const std::string strD = DataChunk("D___", "ddddddd");
    const std::string strFile = GroupChunk("Root", 3, strA + strG + strD);

    struct CSpan
    {
        std::uint32_t m_uID;
        bool m_bInGroup;
        std::size_t m_start;
        std::size_t m_end;
    };
    // The root header takes 16 bytes and A takes 16 + 5, so G starts at 37.
    const std::size_t gStart = 16 + strA.size();
    // Each span is a chunk's byte range: A is 16 to 37, G is 37 to 88, B is 53 to 72, C is 72 to
    // 88, and D is 88 to 111, the whole file.
    const CSpan spans[] = {
        {CKvsChunk::MakeID("A___"), false, 16, gStart},
        {CKvsChunk::MakeID("G___"), false, gStart, gStart + strG.size()},
        {CKvsChunk::MakeID("B___"), true, gStart + 16, gStart + 16 + strB.size()},
        {CKvsChunk::MakeID("C___"), true, gStart + 16 + strB.size(), gStart + strG.size()},
        {CKvsChunk::MakeID("D___"), false, gStart + strG.size(), strFile.size()},
    };
    // Every prefix is read, from no bytes to all 111.
    for (std::size_t cut = 0; cut <= strFile.size(); ++cut)
    {
        auto pRead = ReadTree(strFile.substr(0, cut));
        const CKvsChunk* pGroup = pRead->GetRoot()->FindChild(CKvsChunk::MakeID("G___"));
        std::uint32_t uRootChildren = 0;
        for (const CSpan& span : spans)
        {
            const CKvsChunk* pParent = span.m_bInGroup ? pGroup : pRead->GetRoot();
            // Once the cut falls before G's ID is complete, G is not found, so its children are
            // looked up in nothing.
            const CKvsChunk* pChunk = pParent ? pParent->FindChild(span.m_uID) : nullptr;
            // A chunk is there once a byte of its header was read; it is
            // found by its id once the id's four bytes were.
            const bool bPresent = span.m_start < cut;
            // A cut at 41 finds G (start 37 plus 4), while a cut at 40 does not.
            ASSERT_EQ(pChunk != nullptr, span.m_start + 4 <= cut) << IDText(span.m_uID) << " cut at " << cut;
            if (pChunk)
            {
                // A chunk is valid only if its last byte is inside the cut: A is valid at cut 37
                // and not at 36.
                EXPECT_EQ(pChunk->IsValid(), span.m_end <= cut) << IDText(span.m_uID) << " cut at " << cut;
            }
            if (bPresent && !span.m_bInGroup)
                ++uRootChildren;
        }
        // A root child counts once any byte of its header was read, even if its ID cannot yet be
        // found.
        EXPECT_EQ(pRead->GetRoot()->GetChildCount(), uRootChildren) << "cut at " << cut;
        // Any cut leaves the root's size unmet, so only the whole file gives a valid root.
        EXPECT_EQ(pRead->GetRoot()->IsValid(), cut == strFile.size()) << "cut at " << cut;
    }
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(KvsTreeTest, ChildCountBeyondTheChunksPresentStopsAtTheEnd)
{
    ::Test::CLogFile logFile;
    // The count is one million, but the root's size covers only two children. Reading stops at the
    // end of that size, and the root stays valid.
    const std::string strFile = GroupChunk("Root", 1000000, DataChunk("ONE_", "1") + DataChunk("TWO_", "22"));
    auto pRead = ReadTree(strFile);
    EXPECT_EQ(Describe(*pRead->GetRoot()), "ONE_+ TWO_+");
    EXPECT_TRUE(pRead->GetRoot()->IsValid());
    EXPECT_TRUE(logFile.ReadLines().empty());

    // A count below the chunks present leaves the rest unread.
    auto pShort = ReadTree(GroupChunk("Root", 1, DataChunk("ONE_", "1") + DataChunk("TWO_", "22")));
    EXPECT_EQ(Describe(*pShort->GetRoot()), "ONE_+");
    // The root's size covers TWO_'s bytes, which no child consumed, so the root fails its check.
    EXPECT_FALSE(pShort->GetRoot()->IsValid());
}

// A child whose size runs past its parent takes the bytes after the parent
// as its own: the parent no longer adds up and the chunks read after it are
// out of step; those before it stay valid.
TEST(KvsTreeTest, ChildSizeRunningPastItsParentInvalidatesTheParent)
{
    ::Test::CLogFile logFile;
    const std::string strA = DataChunk("A___", "abcd");
    const std::string strC = ChunkBytes("C___", 8, 0, CRCOf("wxyz"), "wxyz");
    // P's size 20 matches C's real 20 bytes. C claims 8 data bytes while holding 4, however, so
    // its data runs 4 bytes into S.
    const std::string strP = ChunkBytes("P___", 20, 1, 0, strC);
    const std::string strS = DataChunk("S___", "1234");
    const std::string strFile = GroupChunk("Root", 3, strA + strP + strS);

    auto pRead = ReadTree(strFile);
    CKvsChunk* pRoot = pRead->GetRoot();
    ASSERT_EQ(pRoot->GetChildCount(), 3u);
    EXPECT_TRUE(pRoot->FindChild(CKvsChunk::MakeID("A___"))->IsValid());
    CKvsChunk* pP = pRoot->FindChild(CKvsChunk::MakeID("P___"));
    ASSERT_NE(pP, nullptr);
    EXPECT_FALSE(pP->IsValid());
    CKvsChunk* pC = pP->FindChild(CKvsChunk::MakeID("C___"));
    ASSERT_NE(pC, nullptr);
    EXPECT_FALSE(pC->IsValid());
    // C's eight data bytes are its own four plus S's first four, which are S's ID.
    EXPECT_EQ(DataOf(*pC), "wxyz" + strS.substr(0, 4));
    // The third chunk is read from inside S: not S, and not valid.
    EXPECT_EQ(pRoot->FindChild(CKvsChunk::MakeID("S___")), nullptr);
    EXPECT_FALSE(pRoot->GetLastChild()->IsValid());
    // The overrun is not logged.
    EXPECT_TRUE(logFile.ReadLines().empty());
}

// When a chunk's children take more than its size, it has no data of its
// own: the rest of the file is not swallowed as its data.
TEST(KvsTreeTest, ChildrenOverrunningTheirParentLeaveItNoData)
{
    const std::string strG = ChunkBytes("G___", 12, 0, CRCOf("gggg"), "gggg");  // runs 8 bytes past C
    const std::string strC = ChunkBytes("C___", 20, 1, 0, strG);
    const std::string strP = GroupChunk("P___", 1, strC);
    const std::string strT = DataChunk("T___", std::string(64, 't'));
    const std::string strFile = GroupChunk("Root", 2, strP + strT);

    auto pRead = ReadTree(strFile);
    CKvsChunk* pP = pRead->GetRoot()->FindChild(CKvsChunk::MakeID("P___"));
    ASSERT_NE(pP, nullptr);
    CKvsChunk* pC = pP->FindChild(CKvsChunk::MakeID("C___"));
    ASSERT_NE(pC, nullptr);
    // G took 8 bytes past C's 20, so C has nothing left for data; its data size is 0 and it fails
    // its check. P, overrun by the same 8 bytes, is in the same state.
    EXPECT_EQ(pC->GetDataSize(), 0u);
    EXPECT_FALSE(pC->IsValid());
    EXPECT_EQ(pP->GetDataSize(), 0u);
    EXPECT_FALSE(pP->IsValid());
    // G keeps all 12 data bytes it claims: its own 4 and 8 from after C.
    EXPECT_EQ(pC->FindChild(CKvsChunk::MakeID("G___"))->GetDataSize(), 12u);
    // The root goes on reading children after P.
    EXPECT_EQ(pRead->GetRoot()->GetChildCount(), 2u);
}

TEST(KvsTreeTest, NestingBeyondTheDepthLimitIsSkippedAndReportedOnce)
{
    ::Test::CLogFile logFile;
    // Two chains of 300 levels, then a sibling that must still be read (the
    // writer makes no such file).
    std::string strChain = DataChunk("NEST", "bottom");
    // Each pass wraps the chain in one more NEST group, giving 300 nested chunks with "bottom" in
    // the innermost.
    for (int i = 1; i < 300; ++i)
        strChain = GroupChunk("NEST", 1, strChain);

    auto pRead = ReadTree(GroupChunk("Root", 3, strChain + strChain + DataChunk("NEXT", "after")));
    // Each chain is kept down to MaxDepth chunks counting its top one. The deepest kept chunk has
    // its contents skipped, so it holds no data and is not valid, and neither is the top of the
    // chain.
    for (CKvsChunk* pChain = pRead->GetRoot()->GetFirstChild(); pChain->GetID() == CKvsChunk::MakeID("NEST");
         pChain = pChain->GetNextSibling())
    {
        std::uint32_t uDepth = 1;
        CKvsChunk* pDeepest = pChain;
        while (pDeepest->GetFirstChild())
        {
            pDeepest = pDeepest->GetFirstChild();
            ++uDepth;
        }
        EXPECT_EQ(uDepth, Engine::CKvsTree::MaxDepth);
        EXPECT_FALSE(pDeepest->IsValid());
        EXPECT_EQ(pDeepest->GetDataSize(), 0u);
        EXPECT_FALSE(pChain->IsValid());
    }
    // The skipped levels' bytes are passed over whole, so NEXT after both chains is read from its
    // own start.
    CKvsChunk* pNext = pRead->GetRoot()->FindChild(CKvsChunk::MakeID("NEXT"));
    ASSERT_NE(pNext, nullptr);
    EXPECT_TRUE(pNext->IsValid());
    EXPECT_EQ(DataOf(*pNext), "after");
    // Two over-deep chains produce a single error line.
    EXPECT_EQ(logFile.ReadLines(),
              (std::vector<std::string>{"[][Error] _uDepth < MaxDepth failed\n KVS chunks nested more than 256 "
                                        "levels deep are skipped \nin  at line 0"}));
}

// What the writer writes, the reader reads whole: a chunk as deep as the
// reader reads is written; one level deeper, the tree is refused whole,
// reported, and nothing is written.
TEST(KvsTreeTest, TheWriterWritesWhatTheReaderReadsAndNothingOfADeeperTree)
{
    constexpr std::uint32_t limit = Engine::CKvsTree::MaxDepth;
    for (const std::uint32_t uLevels : {limit, limit + 1})
    {
        SCOPED_TRACE(uLevels);
        ::Test::CLogFile logFile;
        Engine::CKvsTree tree;
        tree.CreateRoot(0);
        CKvsChunk* pChunk = tree.GetRoot();
        // uLevels chunks hang under the root, so the bottom one sits uLevels deep with the root at
        // depth 0. NEXT at depth 1 gives the tree something after the chain.
        for (std::uint32_t i = 0; i < uLevels; ++i)
            pChunk = pChunk->AddChild(CKvsChunk::MakeID("NEST"), Base::CCRC32(0u));
        Fill(*pChunk, "bottom");
        Fill(*tree.GetRoot()->AddChild(CKvsChunk::MakeID("NEXT"), Base::CCRC32(0u)), "after");

        Base::CBuffer buffer;
        bool bWritten = false;
        {
            Base::CStreamWriter writer(&buffer);
            bWritten = tree.Write(writer);
        }
        if (uLevels <= limit)
        {
            EXPECT_TRUE(bWritten);
            const std::string strFile(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
            auto pRead = ReadTree(strFile);
            // Given the file's size, DescribeDamage returns empty text for a file exactly as a
            // writer gives it.
            EXPECT_EQ(pRead->DescribeDamage(static_cast<std::uint32_t>(strFile.size())), "");
            EXPECT_TRUE(logFile.ReadLines().empty());
        }
        else
        {
            EXPECT_FALSE(bWritten);
            // The buffer stays empty, so no part of the refused tree reaches the stream.
            EXPECT_TRUE(buffer.IsEmpty());
            EXPECT_EQ(logFile.ReadLines(),
                      (std::vector<std::string>{"[][Error] depth <= MaxDepth failed\n KVS chunks would nest more than "
                                                "256 levels deep: the tree is not written \nin  at line 0"}));
        }
    }
}

// A hostile file nested far deeper than any stack could follow.
TEST(KvsTreeTest, HostileNestingDoesNotExhaustTheStack)
{
    ::Test::CLogFile logFile;
    constexpr std::uint32_t levels = 200000;
    std::string strFile;
    strFile.reserve(static_cast<std::size_t>(levels) * 16);
    for (std::uint32_t i = 0; i < levels; ++i)
        strFile += ChunkBytes(i == 0 ? "Root" : "NEST", (levels - 1 - i) * 16, i + 1 < levels ? 1 : 0, 0, "");
    auto pRead = ReadTree(strFile);
    std::uint32_t uDepth = 0;
    for (const CKvsChunk* pChunk = pRead->GetRoot()->GetFirstChild(); pChunk; pChunk = pChunk->GetFirstChild())
        ++uDepth;
    // Only MaxDepth levels below the root are built; the rest are skipped with one error line.
    EXPECT_EQ(uDepth, Engine::CKvsTree::MaxDepth);
    EXPECT_EQ(logFile.ReadLines().size(), 1u);
}

// A loader may run on a thread with a small stack: a file nested as deep as
// is read at all is read on 512 KB, sanitizer builds included.
TEST(KvsTreeTest, FileAtTheNestingLimitReadsOnASmallStack)
{
    Engine::CKvsTree tree;
    tree.CreateRoot(0);
    CKvsChunk* pChunk = tree.GetRoot();
    for (std::uint32_t i = 0; i < Engine::CKvsTree::MaxDepth; ++i)
    {
        // Each of the MaxDepth NEST chunks also gets "level" as data, so every level has data to
        // check.
        pChunk = pChunk->AddChild(CKvsChunk::MakeID("NEST"), Base::CCRC32(0u));
        Fill(*pChunk, "level");
    }
    Fill(*pChunk, "bottom");

    struct CRun
    {
        std::string m_strFile;
        std::uint32_t m_uDepth = 0;
        std::uint32_t m_uValid = 0;
        std::string m_strBottom;
    } run;
    run.m_strFile = WriteTree(tree);
    // A lambda with no captures converts to the function pointer pthread_create takes. Results go
    // into run for the joining thread to check.
    auto read = [](void* _pRun) -> void* {
        CRun& runOnThread = *static_cast<CRun*>(_pRun);
        auto pRead = ReadTree(runOnThread.m_strFile);
        CKvsChunk* pDeepest = pRead->GetRoot();
        runOnThread.m_uValid = pDeepest->IsValid() ? 1 : 0;
        while (CKvsChunk* pChild = pDeepest->GetFirstChild())
        {
            pDeepest = pChild;
            ++runOnThread.m_uDepth;
            runOnThread.m_uValid += pDeepest->IsValid() ? 1 : 0;
        }
        runOnThread.m_strBottom = DataOf(*pDeepest);
        return nullptr;
    };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // The reading thread gets a 512 KB stack, so a read that needs more stack than that crashes
    // the test.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, read, &run), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);

    EXPECT_EQ(run.m_uDepth, Engine::CKvsTree::MaxDepth);
    // The MaxDepth NEST chunks plus the root are each valid.
    EXPECT_EQ(run.m_uValid, Engine::CKvsTree::MaxDepth + 1);
    // The bottom chunk's data is its two fills appended: "level" then "bottom".
    EXPECT_EQ(run.m_strBottom, "levelbottom");
}

TEST(KvsTreeTest, EmptyDataGivesAnEmptyRootThatIsNotValid)
{
    ::Test::CLogFile logFile;
    // Read still succeeds on no bytes, leaving the created root without children and not valid.
    auto pRead = ReadTree("");
    EXPECT_EQ(pRead->GetRoot()->GetChildCount(), 0u);
    EXPECT_FALSE(pRead->GetRoot()->IsValid());
    // The 4-byte root ID alone, short of a full header, is not valid either.
    EXPECT_FALSE(ReadTree("tooR")->GetRoot()->IsValid());
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(KvsTreeTest, ReadingOrWritingWithoutARootIsReported)
{
    ::Test::CLogFile logFile;
    Engine::CKvsTree tree;
    EXPECT_EQ(tree.GetRoot(), nullptr);
    Base::CBuffer buffer;
    {
        Base::CStreamWriter writer(&buffer);
        // Write without CreateRoot returns false and puts nothing in the buffer.
        EXPECT_FALSE(tree.Write(writer));
    }
    EXPECT_TRUE(buffer.IsEmpty());
    const std::string strFile = DataChunk("Root", "");
    Base::CBuffer input(strFile.data(), static_cast<std::uint32_t>(strFile.size()));
    Base::CStreamReader reader(&input);
    EXPECT_FALSE(tree.Read(reader));
    // Read refuses before touching the stream, so the position stays 0.
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_TRUE(logFile.Contains("Create the root before writing a KVS tree"));
    EXPECT_TRUE(logFile.Contains("Create the root before reading a KVS tree"));

    // CreateRoot again starts a fresh tree.
    tree.CreateRoot(0);
    tree.GetRoot()->AddChild(CKvsChunk::MakeID("OLD_"), Base::CCRC32(0u));
    // A second CreateRoot replaces the root, dropping OLD_.
    tree.CreateRoot(0);
    EXPECT_EQ(tree.GetRoot()->GetChildCount(), 0u);
}

// A stream is read through windows of 4096 bytes: chunks that straddle a
// window boundary read as from one buffer.
TEST(KvsTreeTest, StreamReadsAcrossWindowsAsFromABuffer)
{
    Engine::CKvsTree tree;
    tree.CreateRoot(0);
    std::string strBig;
    // These 10000 bytes span several 4096-byte windows. i * 7 truncated to char varies from byte
    // to byte, so a misplaced read changes the data.
    for (int i = 0; i < 10000; ++i)
        strBig += static_cast<char>(i * 7);
    Fill(*tree.GetRoot()->AddChild(CKvsChunk::MakeID("BIG_"), Base::CCRC32(0u)), strBig);
    // The 300 small children after BIG_ put many later headers at varied offsets across window
    // boundaries.
    for (int i = 0; i < 300; ++i)
        Fill(*tree.GetRoot()->AddChild(CKvsChunk::MakeID("SMAL"), Base::CCRC32(0u)), std::to_string(i));
    const std::string strBytes = WriteTree(tree);

    ::Test::CMemoryStream stream(strBytes);
    Engine::CKvsTree fromStream;
    fromStream.CreateRoot(0);
    {
        Base::CStreamReader reader(&stream);
        EXPECT_TRUE(fromStream.Read(reader));
    }
    // There are 301 children: BIG_ and the 300 SMAL chunks.
    EXPECT_EQ(fromStream.GetRoot()->GetChildCount(), 301u);
    EXPECT_TRUE(fromStream.GetRoot()->IsValid());
    EXPECT_EQ(DataOf(*fromStream.GetRoot()->FindChild(CKvsChunk::MakeID("BIG_"))), strBig);
    EXPECT_EQ(DataOf(*fromStream.GetRoot()->GetLastChild()), "299");
    // Rewriting the tree read from the stream gives the original bytes.
    EXPECT_EQ(WriteTree(fromStream), strBytes);
}

// Read lets every one of these files pass; the description tells each apart
// from what Write gives.
TEST(KvsTreeTest, DescribeDamageNamesWhatNoWriterGives)
{
    const std::string strLevels = GroupChunk("LVLS", 2, DataChunk("L001", "12345678") + DataChunk("L002", "abc"));
    std::string strBadLevel = strLevels;
    // Flips bit 0x20 in L002's last data byte, breaking its CRC while every size stays right.
    strBadLevel[strBadLevel.size() - 1] ^= 0x20;
    // strWhole is 16 for the root, 19 for NAME and 59 for LVLS (16 + 24 + 19), giving 94 bytes.
    // One extra byte makes "94 of its 95".
    const std::string strWhole = GroupChunk("Root", 2, DataChunk("NAME", "Ann") + strLevels);
    // Each case pairs bytes with the text DescribeDamage is expected to return given their size:
    // empty for a whole file, otherwise a bad CRC or size, a short child count, an empty root,
    // trailing bytes or root data. ID bytes that are not printable print as ?.
    struct
    {
        const char* m_szWhat;
        std::string m_strBytes;
        std::string m_strDamage;
    } const cases[] = {
        {"whole", strWhole, ""},
        {"a nested chunk's CRC", GroupChunk("Root", 2, DataChunk("NAME", "Ann") + strBadLevel),
         "chunk 'L002' fails its CRC or size check"},
        {"a count above the children", GroupChunk("Root", 3, DataChunk("NAME", "Ann") + strLevels),
         "a chunk holds fewer children than its header counts"},
        {"a nested count above the children",
         GroupChunk("Root", 1, GroupChunk("LVLS", 7, DataChunk("L001", "12345678"))),
         "a chunk holds fewer children than its header counts"},
        {"a root of size 0", ChunkBytes("Root", 0, 2, 0, DataChunk("NAME", "Ann")), "its root chunk is empty"},
        {"a root header of zeros", std::string(16, '\0') + DataChunk("NAME", "Ann"), "its root chunk is empty"},
        {"bytes after the root", strWhole + "x", "its root chunk takes up 94 of its 95 bytes"},
        {"an id that is not text", GroupChunk("Root", 1, ChunkBytes("\x01zz\x7f", 1, 0, 0, "!")),
         "chunk '?zz?' fails its CRC or size check"},
        {"a root with data of its own",
         ChunkBytes("Root", 4 + 16 + 3, 1, CRCOf("data"), DataChunk("NAME", "Ann") + "data"),
         "its root chunk holds data of its own"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.m_szWhat);
        auto pTree = ReadTree(test.m_strBytes);
        EXPECT_EQ(pTree->DescribeDamage(static_cast<std::uint32_t>(test.m_strBytes.size())), test.m_strDamage);
    }
}
