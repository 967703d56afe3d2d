/*
 * Exercises CKvsChunk as a standalone node. The tests cover its four-character IDs, its 16-byte
 * header plus data sizing, and the writer and reader streams over its data. They also cover the
 * ordered child list with FindChild, recursive size and CRC computation, and Validate. The tests
 * show that a new chunk is valid only when its stored CRC equals the CRC of its data. ComputeCRCs
 * rewrites every stored CRC in a subtree from the data. Attaching a chunk already in a tree, or a
 * chunk to itself, is refused and logged.
 */
#include "engine/resources/KvsChunk.h"

#include "base/CRC32.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    // The ID shared by the plain data chunks in these tests.
    const std::uint32_t s_uDataID = Engine::CKvsChunk::MakeID("DATA");

    // The CRC-32 of the bytes, used as the checked CRC given to Validate.
    std::uint32_t CRCOf(const std::string& _strBytes)
    {
        return Base::CCRC32(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size())).GetValue();
    }

    // Appends the bytes with WriteBlock, so the data grows by exactly the string's length, with
    // nothing added around it.
    void Fill(Engine::CKvsChunk& _chunk, const std::string& _strBytes)
    {
        _chunk.GetWriter().WriteBlock(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
    }
}

// MakeID packs four characters with the first in the top byte. "Root" gives 'R' (0x52) down to 't'
// (0x74) in the low byte. The static_assert shows MakeID is usable at compile time.
TEST(KvsChunkTest, IdHasItsFirstCharacterInTheHighByte)
{
    static_assert(Engine::CKvsChunk::MakeID("Root") == 0x526F6F74u, "");
    EXPECT_EQ(Engine::CKvsChunk::MakeID("CRCS"), 0x43524353u);
    // Bytes above 0x7F are taken unsigned: 0xFF fills the top byte without spreading its sign over
    // the lower three.
    EXPECT_EQ(Engine::CKvsChunk::MakeID("\xFF\x01\x02\x03"), 0xFF010203u);
}

TEST(KvsChunkTest, TypeIdentityAcceptsTheChunkAndItsDeclaredBases)
{
    Engine::CKvsChunk chunk(s_uDataID, 0, Base::CCRC32(0u));
    EXPECT_TRUE(chunk.GetType() == Base::CTypeInfo<Engine::CKvsChunk>::GetID());
    // Besides its own type, the chunk reports its tree-node base and its no-copy base.
    EXPECT_TRUE(chunk.IsTypeOf(Base::CTypeInfo<Base::CNode<Engine::CKvsChunk>>::GetID()));
    EXPECT_TRUE(chunk.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
}

TEST(KvsChunkTest, NewChunkIsValidExactlyWhenItsCRCIsThatOfNoData)
{
    const Engine::CKvsChunk empty(s_uDataID, 0, Base::CCRC32(0u));
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetID(), s_uDataID);
    EXPECT_EQ(empty.GetCRC().GetValue(), 0u);
    EXPECT_EQ(empty.GetDataSize(), 0u);
    // An empty chunk's total size is its 16-byte header alone; data and children add to it.
    EXPECT_EQ(empty.GetHeaderSize(), 16u);
    EXPECT_EQ(empty.GetTotalSize(), 16u);
    EXPECT_EQ(empty.GetChildCount(), 0u);

    const Engine::CKvsChunk withCRC(s_uDataID, 0, Base::CCRC32(0x12345678u));
    // The same empty chunk is not valid when its stored CRC is anything other than that of no
    // data.
    EXPECT_FALSE(withCRC.IsValid());
    EXPECT_EQ(withCRC.GetCRC().GetValue(), 0x12345678u);
}

TEST(KvsChunkTest, DataIsWrittenAndReadThroughTheChunksStreams)
{
    Engine::CKvsChunk chunk(s_uDataID, 0, Base::CCRC32(0u));
    chunk.GetWriter() << std::uint32_t(0xCAFEBABEu) << Base::CString("farm") << 1.5f;
    // The uint32 takes 4 bytes, the string "farm" takes 5 and the float takes 4. The total adds
    // the 16-byte header, giving 29.
    EXPECT_EQ(chunk.GetDataSize(), 4u + 5u + 4u);
    EXPECT_EQ(chunk.GetTotalSize(), 16u + 13u);

    std::uint32_t uValue = 0;
    Base::CString strText;
    float fValue = 0.0f;
    // The values come back in the order written. After the three reads, the reader has consumed
    // all 13 bytes.
    chunk.GetReader() >> uValue >> strText >> fValue;
    EXPECT_EQ(uValue, 0xCAFEBABEu);
    EXPECT_EQ(strText, "farm");
    EXPECT_EQ(fValue, 1.5f);
    EXPECT_TRUE(chunk.GetReader().IsEndOfStream());
}

TEST(KvsChunkTest, ChildrenKeepTheirOrderAndFindChildTakesTheFirst)
{
    Engine::CKvsChunk root(Engine::CKvsChunk::MakeID("Root"), 0, Base::CCRC32(0u));
    Engine::CKvsChunk* pFirst = root.AddChild(s_uDataID, Base::CCRC32(0u));
    Engine::CKvsChunk* pOther = root.AddChild(Engine::CKvsChunk::MakeID("OTHR"), Base::CCRC32(7u));
    // A second DATA child follows OTHR, so two children share an ID and FindChild must choose by
    // order.
    Engine::CKvsChunk* pSecond = root.AddChild(s_uDataID, Base::CCRC32(0u));
    EXPECT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(root.GetFirstChild(), pFirst);
    EXPECT_EQ(pFirst->GetNextSibling(), pOther);
    EXPECT_EQ(root.GetLastChild(), pSecond);
    EXPECT_EQ(pOther->GetParent(), &root);
    // OTHR was given stored CRC 7 with no data, so it is not valid.
    EXPECT_FALSE(pOther->IsValid());

    EXPECT_EQ(root.FindChild(s_uDataID), pFirst);
    EXPECT_EQ(root.FindChild(Engine::CKvsChunk::MakeID("OTHR")), pOther);
    EXPECT_EQ(root.FindChild(Engine::CKvsChunk::MakeID("NONE")), nullptr);

    // Only direct children are searched.
    pFirst->AddChild(Engine::CKvsChunk::MakeID("DEEP"), Base::CCRC32(0u));
    EXPECT_EQ(root.FindChild(Engine::CKvsChunk::MakeID("DEEP")), nullptr);
}

TEST(KvsChunkTest, TotalSizeCountsHeadersDataAndEveryDescendant)
{
    Engine::CKvsChunk root(Engine::CKvsChunk::MakeID("Root"), 0, Base::CCRC32(0u));
    Engine::CKvsChunk* pGroup = root.AddChild(Engine::CKvsChunk::MakeID("GRUP"), Base::CCRC32(0u));
    Fill(*pGroup->AddChild(s_uDataID, Base::CCRC32(0u)), "12345");
    pGroup->AddChild(s_uDataID, Base::CCRC32(0u));
    Fill(*root.AddChild(s_uDataID, Base::CCRC32(0u)), "abc");
    // GRUP is its own 16-byte header, plus a child of 16 + 5 and an empty child of 16, giving 53.
    // The root adds its header and a data child of 16 + 3 to that, giving 88.
    EXPECT_EQ(pGroup->GetTotalSize(), 16u + (16u + 5u) + 16u);
    EXPECT_EQ(root.GetTotalSize(), 16u + pGroup->GetTotalSize() + (16u + 3u));
}

TEST(KvsChunkTest, ComputeCRCsStoresTheDataCRCOfEveryChunk)
{
    Engine::CKvsChunk root(Engine::CKvsChunk::MakeID("Root"), 0, Base::CCRC32(99u));
    Engine::CKvsChunk* pGroup = root.AddChild(Engine::CKvsChunk::MakeID("GRUP"), Base::CCRC32(5u));
    Engine::CKvsChunk* pLeaf = pGroup->AddChild(s_uDataID, Base::CCRC32(6u));
    Fill(*pLeaf, "123456789");
    // ComputeDataCRC only returns the CRC of the data. For the nine digits that is 0xCBF43926, the
    // standard CRC-32 check value. The stored CRC stays 6 until ComputeCRCs runs.
    EXPECT_EQ(pLeaf->ComputeDataCRC().GetValue(), 0xCBF43926u);
    EXPECT_EQ(pLeaf->GetCRC().GetValue(), 6u);

    root.ComputeCRCs();
    // Root and GRUP hold no data, so their stored 99 and 5 become the CRC of nothing, 0.
    EXPECT_EQ(root.GetCRC().GetValue(), 0u);
    EXPECT_EQ(pGroup->GetCRC().GetValue(), 0u);
    EXPECT_EQ(pLeaf->GetCRC().GetValue(), 0xCBF43926u);
}

TEST(KvsChunkTest, ValidateNeedsStoredCRCDataCRCAndSizeToAgree)
{
    const std::string strData = "saved";
    const std::uint32_t uGood = CRCOf(strData);
    struct CCase
    {
        const char* m_szLabel;
        std::uint32_t m_uStored;
        std::uint32_t m_uChecked;
        std::uint32_t m_uSize;
        bool m_bValid;
    };
    // The chunk holds 5 bytes under a chosen stored CRC. Validate passes only when the stored CRC,
    // the checked CRC and the data's real CRC agree and the size given is 5. In the last case,
    // 0xFFFFFFF5 plus the 16-byte header wraps 32 bits to 5, and it must still fail.
    const CCase cases[] = {
        {"all agree", uGood, uGood, 5, true},
        {"stored CRC differs", uGood + 1, uGood, 5, false},
        {"data CRC differs", uGood + 1, uGood + 1, 5, false},
        {"size too small", uGood, uGood, 4, false},
        {"size too large", uGood, uGood, 6, false},
        {"size that wraps with the header", uGood, uGood, 0xFFFFFFF5u, false},
    };
    for (const CCase& testCase : cases)
    {
        Engine::CKvsChunk chunk(s_uDataID, 0, Base::CCRC32(testCase.m_uStored));
        Fill(chunk, strData);
        EXPECT_EQ(chunk.Validate(Base::CCRC32(testCase.m_uChecked), testCase.m_uSize), testCase.m_bValid)
            << testCase.m_szLabel;
        // Validate's outcome is also what IsValid reports afterwards.
        EXPECT_EQ(chunk.IsValid(), testCase.m_bValid) << testCase.m_szLabel;
    }
}

TEST(KvsChunkTest, AddingAChildOfAnotherTreeIsReported)
{
    ::Test::CLogFile logFile;
    Engine::CKvsChunk first(Engine::CKvsChunk::MakeID("Root"), 0, Base::CCRC32(0u));
    Engine::CKvsChunk second(Engine::CKvsChunk::MakeID("Root"), 0, Base::CCRC32(0u));
    Engine::CKvsChunk* pChild = first.AddChild(s_uDataID, Base::CCRC32(0u));
    // pChild already has first as its parent, so second refuses it and logs. Adding first to
    // itself is refused too, and neither tree changes.
    EXPECT_FALSE(second.AddChildOnEnd(pChild));
    EXPECT_FALSE(first.AddChildOnEnd(&first));
    EXPECT_EQ(pChild->GetParent(), &first);
    EXPECT_EQ(second.GetChildCount(), 0u);
    EXPECT_EQ(first.GetChildCount(), 1u);
    EXPECT_TRUE(logFile.Contains("Add a child that already belong to another hierarchy"));
    EXPECT_TRUE(logFile.Contains("Can't add itself"));
}
