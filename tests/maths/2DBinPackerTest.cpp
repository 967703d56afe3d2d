/*
 * Tests C2DBin, which places rectangles by id inside one area that can grow, and C2DBinNode, which
 * computes the padded size and placed rectangle of one free cell from the spacing mode and its
 * border flags. They also test C2DBinPacker, which spreads inserts over bins and either grows a
 * bin or opens a new one when an element does not fit. Tests drive bins and packers through
 * Insert, Grow, SetSpacing and the size and count limits, then read results back with
 * GetPlacement, GetPosition and GetIdAt. A seeded random run checks every placement with
 * ExpectSoundPacking, and two death tests expect the program to end when an element can never fit.
 */
#include "maths/2DBinPacker.h"

#include "maths/2DBin.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
    using CSize = Maths::C2DSize<std::uint32_t>;
    using CRect = Maths::CRect<std::uint32_t>;

    // Both death tests search the log for this text.
    const char* const s_szNeverFits = "Bin's maximum size is smaller than element, we will never be able to fit this in";

    // Every id's placement, checked against the rules the spacing mode keeps:
    // exact element size, inside its bin, spacing from the edges (mode bit 1)
    // and between neighbours (mode bit 2), no overlap, each id in one bin.
    void ExpectSoundPacking(const Base::C2DBinPacker& _packer, const std::map<std::int32_t, CSize>& _mapPlaced,
                            std::int32_t _iMode, std::uint32_t _uSpacingX, std::uint32_t _uSpacingY)
    {
        // Filled as the bins are walked, so its final size is the number of distinct ids found.
        std::map<std::int32_t, std::uint32_t> mapBinOfId;
        for (std::uint32_t uBin = 0; uBin < _packer.GetBinCount(); ++uBin)
        {
            const Base::C2DBin* pBin = _packer.GetBin(uBin);
            const CSize binSize = pBin->GetSize();
            // Rectangles already checked in this bin; each new one is compared with all of them,
            // so every pair is tested once.
            std::vector<CRect> vecRects;
            for (std::uint32_t uIndex = 0; uIndex < pBin->GetPlacementCount(); ++uIndex)
            {
                const std::int32_t iId = pBin->GetIdAt(uIndex);
                // An ASSERT in a void helper only returns from the helper, so the caller has to
                // check HasFatalFailure to stop.
                ASSERT_TRUE(mapBinOfId.emplace(iId, uBin).second) << "id " << iId << " in two bins";
                CRect rect;
                ASSERT_TRUE(pBin->GetPlacement(iId, &rect));
                ASSERT_EQ(rect.GetSize(), _mapPlaced.at(iId)) << "id " << iId;
                // right and bottom are exclusive ends: an element 10 wide at x 0 has right 10, so
                // right may equal the bin width.
                ASSERT_LE(rect.right, binSize.width) << "id " << iId;
                ASSERT_LE(rect.bottom, binSize.height) << "id " << iId;
                if (_iMode & 1)
                {
                    ASSERT_GE(rect.left, _uSpacingX);
                    ASSERT_GE(rect.top, _uSpacingY);
                    // Mode bit 1 also keeps the far edges clear: with spacing 2 in a 32-wide bin,
                    // right may reach at most 30.
                    ASSERT_LE(rect.right + _uSpacingX, binSize.width);
                    ASSERT_LE(rect.bottom + _uSpacingY, binSize.height);
                }
                // Without mode bit 2 the gap is 0, so rectangles that touch, with right equal to
                // the other's left, still count as apart.
                const std::uint32_t uGapX = (_iMode & 2) ? _uSpacingX : 0;
                const std::uint32_t uGapY = (_iMode & 2) ? _uSpacingY : 0;
                for (const CRect& other : vecRects)
                {
                    // Two rectangles are apart when one lies wholly left of, right of, above or
                    // below the other with the gap between them; for example, right 10, gap 1 and
                    // other left 11 give 11 <= 11, which is apart.
                    const bool bApart = rect.right + uGapX <= other.left || other.right + uGapX <= rect.left ||
                                        rect.bottom + uGapY <= other.top || other.bottom + uGapY <= rect.top;
                    ASSERT_TRUE(bApart) << "id " << iId << " too close to another element in bin " << uBin;
                }
                vecRects.push_back(rect);
            }
        }
        // Every id found here was also looked up in _mapPlaced, so equal sizes mean that every
        // inserted id turned up in some bin.
        EXPECT_EQ(mapBinOfId.size(), _mapPlaced.size());
    }

    // A bin whose shape shows in the rectangles that pieces of it get.
    Base::C2DBinNode MakeNode(std::int32_t _iFlags)
    {
        Base::C2DBinNode node;
        // The node spans 50 by 70, so each table row below shows how far each of its sides moves
        // in.
        node.m_Rect = CRect(10, 20, 60, 90);
        node.m_iBorderFlags = _iFlags;
        return node;
    }
}

// Flags -1 sets every border bit. As the rows show, flag 1 moves the left side, 2 the top, 4 the
// right and 8 the bottom. Mode 1 insets the flagged sides by the spacing, mode 2 takes a gap from
// the unflagged right and bottom sides, mode 3 does both, and mode 7 moves nothing here.
TEST(C2DBinPackerTest, SpacingTableOfCells)
{
    struct CCase
    {
        std::int32_t m_iMode;
        std::int32_t m_iFlags;
        CSize m_Padded;
        CRect m_Placed;
    };
    // Element 10 by 10, spacing 2 by 3; node (10, 20, 60, 90).
    const CCase cases[] = {
        {0, -1, CSize(10, 10), CRect(10, 20, 60, 90)},
        {7, -1, CSize(10, 10), CRect(10, 20, 60, 90)},
        {1, -1, CSize(14, 16), CRect(12, 23, 58, 87)},
        {1, 0, CSize(10, 10), CRect(10, 20, 60, 90)},
        {1, 1 | 8, CSize(12, 13), CRect(12, 20, 60, 87)},
        {2, -1, CSize(10, 10), CRect(10, 20, 60, 90)},
        {2, 0, CSize(12, 13), CRect(10, 20, 58, 87)},
        {2, 1 | 2, CSize(12, 13), CRect(10, 20, 58, 87)},
        {2, 4, CSize(10, 13), CRect(10, 20, 60, 87)},
        {3, -1, CSize(14, 16), CRect(12, 23, 58, 87)},
        {3, 0, CSize(12, 13), CRect(10, 20, 58, 87)},
        {3, 2 | 4, CSize(12, 16), CRect(10, 23, 58, 87)},
    };
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << testCase.m_iMode << " flags " << testCase.m_iFlags);
        const Base::C2DBinNode node = MakeNode(testCase.m_iFlags);
        // The padded size grows by exactly what the placed rectangle loses: mode 1 with flags -1
        // turns the node's 50 by 70 into 46 by 64, and the element's 10 by 10 into 14 by 16.
        EXPECT_EQ(node.GetPaddedSize(CSize(10, 10), 2, 3, testCase.m_iMode), testCase.m_Padded);
        EXPECT_EQ(node.GetPlacedRect(2, 3, testCase.m_iMode), testCase.m_Placed);
    }
}

TEST(C2DBinPackerTest, FirstElementPlacementByMode)
{
    struct CCase
    {
        std::int32_t m_iMode;
        CRect m_Placed;
    };
    // With spacing 1, edge spacing (mode bit 1) shifts the first element to (1, 1), while
    // neighbour spacing alone leaves it in the corner.
    const CCase cases[] = {{0, CRect(0, 0, 10, 10)},
                           {1, CRect(1, 1, 11, 11)},
                           {2, CRect(0, 0, 10, 10)},
                           {3, CRect(1, 1, 11, 11)}};
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_iMode);
        // A fresh packer for each row, so every mode starts from an empty 256 by 256 bin.
        Base::C2DBinPacker packer(CSize(256, 256));
        packer.SetSpacing(testCase.m_iMode, 1, 1);
        EXPECT_TRUE(packer.IsEmpty());
        // Starts false, so the check below shows that Insert set it.
        bool bNewBin = false;
        ASSERT_TRUE(packer.Insert(7, CSize(10, 10), &bNewBin));
        EXPECT_TRUE(bNewBin);
        EXPECT_FALSE(packer.IsEmpty());
        ASSERT_EQ(packer.GetBinCount(), 1u);
        CRect rect;
        ASSERT_TRUE(packer.GetBin(0)->GetPlacement(7, &rect));
        EXPECT_EQ(rect, testCase.m_Placed);
        Maths::C2DVector<std::uint32_t> position;
        ASSERT_TRUE(packer.GetBin(0)->GetPosition(7, &position));
        // GetPosition gives the placement's top-left corner.
        EXPECT_EQ(position, Maths::C2DVector<std::uint32_t>(testCase.m_Placed.left, testCase.m_Placed.top));

        // The second element goes to the right of the first, one gap apart
        // when neighbours keep the spacing.
        ASSERT_TRUE(packer.Insert(8, CSize(10, 10), &bNewBin));
        // The first bin still has room, so no bin is opened.
        EXPECT_FALSE(bNewBin);
        ASSERT_TRUE(packer.GetBin(0)->GetPlacement(8, &rect));
        const std::uint32_t uGap = (testCase.m_iMode & 2) ? 1 : 0;
        EXPECT_EQ(rect.left, testCase.m_Placed.right + uGap);
        EXPECT_EQ(rect.top, testCase.m_Placed.top);
    }
}

TEST(C2DBinPackerTest, Mode3CellOfFirstElementIsTheTwelvePixelSquare)
{
    // The cell (0, 0, 12, 12) shows in what is left beside and below it: a
    // row 244 pixels wide to its right, and the rest of the bin from y 12.
    Base::C2DBin bin(CSize(256, 256), 1, 1, 3);
    ASSERT_TRUE(bin.Insert(1, CSize(10, 10)));
    // 244 wide plus the right edge spacing needs 245, one more than the row beside the cell, so it
    // goes below: x 1 from the left spacing, y 12 under the cell.
    ASSERT_TRUE(bin.Insert(2, CSize(244, 10)));
    // 243 plus the right edge spacing fills the 244-wide row from x 12; the top spacing 1, 10 rows
    // and the bottom gap 1 fill its 12 rows.
    ASSERT_TRUE(bin.Insert(3, CSize(243, 10)));
    CRect rect;
    ASSERT_TRUE(bin.GetPlacement(2, &rect));
    EXPECT_EQ(rect, CRect(1, 12, 245, 22));
    ASSERT_TRUE(bin.GetPlacement(3, &rect));
    EXPECT_EQ(rect, CRect(12, 1, 255, 11));
}

TEST(C2DBinPackerTest, ExactFitFillsTheRootThenGrowsOrOpensABin)
{
    {
        Base::C2DBinPacker packer(CSize(64, 64));
        ASSERT_TRUE(packer.Insert(1, CSize(64, 64)));
        bool bNewBin = true;
        ASSERT_TRUE(packer.Insert(2, CSize(8, 8), &bNewBin));
        EXPECT_FALSE(bNewBin);
        EXPECT_EQ(packer.GetBinCount(), 1u);
        // A full root with growth allowed doubles the width first: 64 by 64 becomes 128 by 64, and
        // the 8 by 8 element goes at x 64.
        EXPECT_EQ(packer.GetBinSize(0), CSize(128, 64));
        CRect rect;
        ASSERT_TRUE(packer.GetBin(0)->GetPlacement(1, &rect));
        EXPECT_EQ(rect, CRect(0, 0, 64, 64));
        ASSERT_TRUE(packer.GetBin(0)->GetPlacement(2, &rect));
        EXPECT_EQ(rect, CRect(64, 0, 72, 8));
    }
    {
        Base::C2DBinPacker packer(CSize(64, 64));
        packer.DisableGrowth();
        EXPECT_FALSE(packer.CanGrow());
        ASSERT_TRUE(packer.Insert(1, CSize(64, 64)));
        bool bNewBin = false;
        ASSERT_TRUE(packer.Insert(2, CSize(8, 8), &bNewBin));
        // With growth off, the full bin forces a second bin at the starting size.
        EXPECT_TRUE(bNewBin);
        ASSERT_EQ(packer.GetBinCount(), 2u);
        EXPECT_EQ(packer.GetBinSize(0), CSize(64, 64));
        EXPECT_EQ(packer.GetBinSize(1), CSize(64, 64));
        EXPECT_TRUE(packer.GetBin(0)->GetPlacement(1));
        EXPECT_FALSE(packer.GetBin(0)->GetPlacement(2));
        EXPECT_TRUE(packer.GetBin(1)->GetPlacement(2));
    }
}

TEST(C2DBinPackerTest, EmptyBinGrowsThroughTheDoublingSequence)
{
    Base::C2DBin bin(CSize(256, 256), 0, 0, 0);
    // The width doubles, then the height doubles from 256 up to the width; after a square size the
    // width doubles again and the height falls back to 256.
    const CSize expected[] = {CSize(512, 256), CSize(512, 512), CSize(1024, 256), CSize(1024, 512),
                              CSize(1024, 1024), CSize(2048, 256)};
    for (const CSize& size : expected)
    {
        EXPECT_EQ(bin.GetNextSize().width, size.width);
        ASSERT_TRUE(bin.Grow());
        EXPECT_EQ(bin.GetSize(), size);
    }

    // The packer stops at the maximum and places the element there.
    Base::C2DBinPacker packer(CSize(256, 256));
    ASSERT_TRUE(packer.Insert(5, CSize(600, 600)));
    ASSERT_EQ(packer.GetBinCount(), 1u);
    // 1024 by 1024 is the first size in the sequence above with both sides at least 600.
    EXPECT_EQ(packer.GetBinSize(0), CSize(1024, 1024));
    CRect rect;
    ASSERT_TRUE(packer.GetBin(0)->GetPlacement(5, &rect));
    EXPECT_EQ(rect, CRect(0, 0, 600, 600));
}

TEST(C2DBinPackerTest, GrowingABinWithContentKeepsItsHeightAndEveryElement)
{
    Base::C2DBin bin(CSize(32, 32), 0, 0, 0);
    ASSERT_TRUE(bin.Insert(1, CSize(32, 20)));
    ASSERT_TRUE(bin.Insert(2, CSize(10, 12)));
    // After 640 and 120 pixels are used, only 264 of the 1024 remain, fewer than the 360 that 30
    // by 12 needs.
    EXPECT_FALSE(bin.Insert(3, CSize(30, 12)));
    ASSERT_TRUE(bin.Grow());
    EXPECT_EQ(bin.GetSize(), CSize(64, 32));
    ASSERT_TRUE(bin.Insert(3, CSize(30, 12)));
    // Height grows next; the flag comes back when the bin is square.
    EXPECT_EQ(bin.GetNextSize(), CSize(64, 64));
    ASSERT_TRUE(bin.Grow());
    // Unlike the empty bin above, whose height fell back to 256 after 512 by 512, this bin keeps
    // height 64 after the square 64 by 64.
    EXPECT_EQ(bin.GetNextSize(), CSize(128, 64));
    for (std::int32_t iId : {1, 2, 3})
        EXPECT_TRUE(bin.GetPlacement(iId)) << iId;
    EXPECT_EQ(bin.GetPlacementCount(), 3u);
}

TEST(C2DBinPackerTest, GrowthThatWouldDropAnElementLeavesTheBinAlone)
{
    // Repacked in the wider bin, the order of the old tree leaves no room
    // for the third element.
    Base::C2DBin bin(CSize(11, 10), 1, 1, 3);
    ASSERT_TRUE(bin.Insert(1, CSize(5, 1)));
    ASSERT_TRUE(bin.Insert(2, CSize(6, 1)));
    ASSERT_TRUE(bin.Insert(3, CSize(8, 2)));
    std::map<std::int32_t, CRect> mapBefore;
    for (std::int32_t iId : {1, 2, 3})
        ASSERT_TRUE(bin.GetPlacement(iId, &mapBefore[iId]));
    // Kept to show that a failed Grow leaves the announced next size unchanged.
    const CSize nextSize = bin.GetNextSize();

    EXPECT_FALSE(bin.Grow());
    EXPECT_EQ(bin.GetSize(), CSize(11, 10));
    EXPECT_EQ(bin.GetNextSize(), nextSize);
    for (std::int32_t iId : {1, 2, 3})
    {
        CRect rect;
        ASSERT_TRUE(bin.GetPlacement(iId, &rect)) << iId;
        EXPECT_EQ(rect, mapBefore[iId]) << iId;
    }
    // The old tree is still in use: its free cells still take elements.
    EXPECT_TRUE(bin.Rebuild());
    EXPECT_EQ(bin.GetPlacementCount(), 3u);

    // The packer opens a new bin instead of growing that one.
    Base::C2DBinPacker packer(CSize(11, 10));
    packer.SetSpacing(3, 1, 1);
    ASSERT_TRUE(packer.Insert(1, CSize(5, 1)));
    ASSERT_TRUE(packer.Insert(2, CSize(6, 1)));
    ASSERT_TRUE(packer.Insert(3, CSize(8, 2)));
    bool bNewBin = false;
    ASSERT_TRUE(packer.Insert(4, CSize(10, 9), &bNewBin));
    EXPECT_TRUE(bNewBin);
    ASSERT_EQ(packer.GetBinCount(), 2u);
    EXPECT_EQ(packer.GetBinSize(0), CSize(11, 10));
    // Bin 0 keeps its size and all three elements after the growth that was refused.
    EXPECT_EQ(packer.GetBin(0)->GetPlacementCount(), 3u);
    EXPECT_TRUE(packer.GetBin(1)->GetPlacement(4));
}

TEST(C2DBinPackerTest, MaximumBinCountEndsInsertion)
{
    Base::C2DBinPacker packer(CSize(128, 128));
    packer.SetMaxBinSize(CSize(128, 128));
    packer.SetMaxBinCount(1);
    packer.SetSpacing(3, 1, 1);
    ASSERT_TRUE(packer.Insert(1, CSize(100, 100)));
    // Starts true, to show that a failed Insert writes false.
    bool bNewBin = true;
    // Bin 0 is fixed at 128 and a second bin would pass the count of 1, so the insert fails.
    EXPECT_FALSE(packer.Insert(2, CSize(100, 100), &bNewBin));
    EXPECT_FALSE(bNewBin);
    EXPECT_EQ(packer.GetBinCount(), 1u);
    // A 20 by 20 element still fits in the 26-wide strip right of the first element's cell, since
    // 20 plus the right edge spacing is 21.
    EXPECT_FALSE(packer.GetBin(0)->GetPlacement(2));
    // Smaller elements still find room.
    EXPECT_TRUE(packer.Insert(3, CSize(20, 20)));
}

TEST(C2DBinPackerTest, InsertionEndsWhenNoReachableBinSizeFits)
{
    struct CCase
    {
        CSize m_Initial;
        CSize m_Element;
        std::int32_t m_iMode;
        bool m_bFixedSize;
        bool m_bGrowable;
    };
    // 300 doubles to 600 and then past the maximum; a zero side never grows;
    // edge spacing on both sides needs more room than the check of one
    // spacing asks for.
    const CCase cases[] = {{CSize(300, 300), CSize(700, 700), 0, false, true},
                           {CSize(0, 0), CSize(1, 1), 0, false, true},
                           {CSize(0, 16), CSize(4, 4), 0, false, true},
                           {CSize(10, 10), CSize(9, 9), 3, true, false},
                           {CSize(10, 10), CSize(9, 9), 1, true, true}};
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << testCase.m_Initial.width << " by " << testCase.m_Initial.height);
        Base::C2DBinPacker packer(testCase.m_Initial);
        packer.SetSpacing(testCase.m_iMode, 1, 1);
        if (testCase.m_bFixedSize)
            packer.SetMaxBinSize(testCase.m_Initial);
        if (!testCase.m_bGrowable)
            packer.DisableGrowth();
        // A bin of zero width may refuse even 1 by 1, so this first insert is allowed to fail.
        ASSERT_TRUE(packer.Insert(1, CSize(1, 1)) || testCase.m_Initial.width == 0);
        const std::uint32_t uBinsBefore = packer.GetBinCount();
        // Each case returns false without ending the program, unlike the death tests below: the
        // element passes the never-fit check, yet no size the bins can reach holds it.
        EXPECT_FALSE(packer.Insert(2, testCase.m_Element));
        // One fresh bin at most was tried.
        EXPECT_LE(packer.GetBinCount(), uBinsBefore + 1);
    }
}

TEST(C2DBinPackerTest, SameIdTwiceKeepsBothCells)
{
    Base::C2DBin bin(CSize(64, 64), 0, 0, 0);
    ASSERT_TRUE(bin.Insert(4, CSize(64, 32)));
    ASSERT_TRUE(bin.Insert(4, CSize(64, 32)));
    CRect rect;
    ASSERT_TRUE(bin.GetPlacement(4, &rect));
    // The second insert of id 4 takes the lower half, and lookup by id returns that cell, at y 32
    // under the first.
    EXPECT_EQ(rect, CRect(0, 32, 64, 64));
    // The count is of ids, not of cells: two cells hold id 4, yet the count is 1.
    EXPECT_EQ(bin.GetPlacementCount(), 1u);
    // Both cells stay taken: the bin is full.
    EXPECT_FALSE(bin.Insert(5, CSize(1, 1)));
}

TEST(C2DBinPackerTest, LookupsOfAbsentIdsAndIndices)
{
    Base::C2DBin bin(CSize(64, 64), 0, 0, 0);
    ASSERT_TRUE(bin.Insert(30, CSize(4, 4)));
    ASSERT_TRUE(bin.Insert(-5, CSize(4, 4)));
    ASSERT_TRUE(bin.Insert(12, CSize(4, 4)));
    // GetIdAt lists ids in ascending order, not insertion order: 30, -5 and 12 read back as -5, 12
    // and 30.
    EXPECT_EQ(bin.GetIdAt(0), -5);
    EXPECT_EQ(bin.GetIdAt(1), 12);
    EXPECT_EQ(bin.GetIdAt(2), 30);
    // An index past the end gives -1.
    EXPECT_EQ(bin.GetIdAt(3), -1);

    CRect rect(1, 2, 3, 4);
    // A failed lookup leaves the out value untouched.
    EXPECT_FALSE(bin.GetPlacement(99, &rect));
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    Maths::C2DVector<std::uint32_t> position(7, 8);
    EXPECT_FALSE(bin.GetPosition(99, &position));
    EXPECT_EQ(position, Maths::C2DVector<std::uint32_t>(7, 8));
    EXPECT_TRUE(bin.GetPosition(12));

    Base::C2DBinPacker packer(CSize(32, 16));
    // Before the first insert the packer has no bin, and the size of a missing bin reads as 0 by
    // 0.
    EXPECT_EQ(packer.GetBin(0), nullptr);
    EXPECT_EQ(packer.GetBinSize(0), CSize(0, 0));
    ASSERT_TRUE(packer.Insert(1, CSize(4, 4)));
    EXPECT_EQ(packer.GetBin(1), nullptr);
    // An index past the end reads 32 by 16 here, which is both the starting size and bin 0's size.
    EXPECT_EQ(packer.GetBinSize(5), CSize(32, 16));
    packer.Clear();
    EXPECT_TRUE(packer.IsEmpty());
    EXPECT_EQ(packer.GetBinCount(), 0u);
    bool bNewBin = false;
    // Clear removes the bins, so the next insert opens a new one.
    ASSERT_TRUE(packer.Insert(1, CSize(4, 4), &bNewBin));
    EXPECT_TRUE(bNewBin);
}

TEST(C2DBinPackerTest, SettingsReachOnlyLaterBins)
{
    Base::C2DBinPacker packer(CSize(16, 16));
    packer.DisableGrowth();
    ASSERT_TRUE(packer.Insert(1, CSize(16, 16)));
    packer.SetSpacing(1, 2, 2);
    // Bin 0 is full and cannot grow, so the element opens bin 1, which uses the edge spacing 2 set
    // after bin 0 was filled.
    ASSERT_TRUE(packer.Insert(2, CSize(4, 4)));
    CRect rect;
    ASSERT_TRUE(packer.GetBin(1)->GetPlacement(2, &rect));
    EXPECT_EQ(rect, CRect(2, 2, 6, 6));
}

TEST(C2DBinPackerTest, RandomElementsArePackedSoundly)
{
    // A fixed seed, so every run packs the same sequence of sizes.
    std::mt19937 generator(1234);
    for (std::int32_t iMode = 0; iMode <= 3; ++iMode)
        for (std::uint32_t uSpacing = 0; uSpacing <= 3; ++uSpacing)
            for (int iRound = 0; iRound < 3; ++iRound)
            {
                SCOPED_TRACE(testing::Message() << "mode " << iMode << " spacing " << uSpacing << " round " << iRound);
                Base::C2DBinPacker packer(CSize(32, 32));
                packer.SetMaxBinSize(CSize(128, 128));
                // Odd rounds make the y spacing one more than the x spacing, so unequal spacings
                // are covered too.
                packer.SetSpacing(iMode, uSpacing, uSpacing + iRound % 2);
                std::map<std::int32_t, CSize> mapPlaced;
                for (std::int32_t iId = 0; iId < 120; ++iId)
                {
                    const CSize size(1 + generator() % 40, 1 + generator() % 40);
                    // No bin count limit is set, and 40 plus twice the largest spacing, 4, is at
                    // most 48, within the 128 maximum, so every insert is expected to succeed.
                    ASSERT_TRUE(packer.Insert(iId, size));
                    mapPlaced[iId] = size;
                }
                ExpectSoundPacking(packer, mapPlaced, iMode, uSpacing, uSpacing + iRound % 2);
                // Ends the test at the first broken packing instead of checking the remaining
                // rounds.
                if (HasFatalFailure())
                    return;
            }
}

TEST(C2DBinPackerTest, TypeIdentity)
{
    Base::C2DBinPacker packer(CSize(8, 8));
    EXPECT_EQ(packer.GetType(), Base::CTypeInfo<Base::C2DBinPacker>::GetID());
    EXPECT_FALSE(packer.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
    Base::C2DBin bin(CSize(8, 8), 0, 0, 0);
    EXPECT_EQ(bin.GetType(), Base::CTypeInfo<Base::C2DBin>::GetID());
    // The bin counts IUncopyable among its types; the packer does not.
    EXPECT_TRUE(bin.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
}

TEST(C2DBinPackerDeathTest, ElementThatCanNeverFitEndsTheProgram)
{
    ::Test::CLogFile log;
    // Larger than the maximum bin size once the spacing is added.
    EXPECT_DEATH(
        {
            Base::C2DBinPacker packer(CSize(256, 256));
            packer.SetSpacing(3, 1, 1);
            packer.Insert(1, CSize(1024, 10));
        },
        "");
    // EXPECT_DEATH ran the block in a child process, so its message is seen here only through the
    // log; the empty pattern accepted any output.
    EXPECT_TRUE(log.Contains(s_szNeverFits));
    EXPECT_TRUE(log.Contains("0 failed"));
}

TEST(C2DBinPackerDeathTest, ElementLargerThanAFixedBinEndsTheProgram)
{
    ::Test::CLogFile log;
    // With growth off, 64 by 64 is the largest bin this packer gets, so a 65-wide element can
    // never fit.
    EXPECT_DEATH(
        {
            Base::C2DBinPacker packer(CSize(64, 64));
            packer.DisableGrowth();
            packer.Insert(1, CSize(65, 8));
        },
        "");
    EXPECT_TRUE(log.Contains(s_szNeverFits));
}
