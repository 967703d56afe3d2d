/*
 * Checks the tile grid that files element pointers into cells by each element's position and local
 * bounds; the element type needs only GetPosition and GetLocalBounds. A default grid has one cell
 * that takes every element, even at NaN or far coordinates. After columns, rows, width and height
 * are set, Rebuild files existing elements again, and inserting an element already filed moves it
 * to the cells it now touches.
 */
#include "game/TileManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    struct CElement
    {
        Maths::C2DVector<float> m_vPosition;
        // A unit square by default, so an element touches one cell unless its bounds are set
        // wider.
        Maths::CRect<float> m_Bounds{0.0f, 0.0f, 1.0f, 1.0f};
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }
        Maths::CRect<float> GetLocalBounds() const { return m_Bounds; }
    };
    using Grid = Engine::CTileManager<CElement*>;
    using Cell = std::vector<CElement*>;

    TEST(TileManagerTest, OneCellHoldsEveryElementWhereverItIs)
    {
        Grid grid;
        CElement far{{-5000.0f, 90000.0f}};
        CElement near{{3.0f, 4.0f}};
        CElement odd{{std::numeric_limits<float>::quiet_NaN(), -1.0f}};
        grid.Insert(&far);
        grid.Insert(&near);
        grid.Insert(&odd);
        EXPECT_EQ(grid.GetCellCount(), 1u);
        // Any point, here one far outside, maps to the single cell, which keeps insertion order.
        EXPECT_EQ(grid.GetCell(Maths::C2DVector<float>(-1.0f, 1e9f)), (Cell{&far, &near, &odd}));
        // Filing again keeps one entry in its place; removing an unfiled one changes nothing.
        grid.Insert(&far);
        CElement never;
        grid.Remove(&never);
        EXPECT_EQ(grid.GetCellAt(0), (Cell{&far, &near, &odd}));
        grid.Remove(&near);
        EXPECT_EQ(grid.GetCellAt(0), (Cell{&far, &odd}));
        EXPECT_FALSE(grid.IsFiled(&near));
    }

    TEST(TileManagerTest, CoordinatesWithAndWithoutClamping)
    {
        Grid grid;
        grid.SetColumns(4);
        grid.SetRows(2);
        grid.SetWidth(100.0f);
        grid.SetHeight(100.0f);
        grid.Rebuild();
        using C = Grid::Coordinates;
        // With 4 columns over width 100 tiles are 25 wide, and 2 rows over height 100 make them 50
        // high: (30, 60) gives column 1, row 1, unclamped (500, 500) gives 20, 10 and negatives
        // give -1, while clamping keeps columns in 0 to 3 and rows in 0 to 1, even for 1e30.
        const struct
        {
            float m_fX, m_fY;
            bool m_bClamp;
            C m_Expected;
        } cases[] = {
            {30.0f, 60.0f, false, C(1, 1)},  {-1.0f, 10.0f, false, C(-1, 0)}, {10.0f, -1.0f, false, C(0, -1)},
            {-1.0f, -1.0f, true, C(0, 0)},   {500.0f, 500.0f, true, C(3, 1)}, {500.0f, 500.0f, false, C(20, 10)},
            {1e30f, 0.0f, true, C(3, 0)},
        };
        for (const auto& testCase : cases)
            EXPECT_EQ(grid.GetTileCoordinates(Maths::C2DVector<float>(testCase.m_fX, testCase.m_fY), testCase.m_bClamp),
                      testCase.m_Expected)
                << testCase.m_fX << ", " << testCase.m_fY << (testCase.m_bClamp ? " clamped" : "");
        // No extent: index 0 instead of a division by zero.
        grid.SetWidth(0.0f);
        // Zero width and negative height both count as no extent.
        grid.SetHeight(-5.0f);
        EXPECT_EQ(grid.GetTileCoordinates(Maths::C2DVector<float>(30.0f, 60.0f), false), C(0, 0));
    }

    TEST(TileManagerTest, ElementsAreFiledInEveryCellTheyTouchAndRebuildRefiles)
    {
        Grid grid;
        grid.SetWidth(100.0f);
        grid.SetHeight(100.0f);
        // Local bounds 20 wide at x 40 span 40 to 60, crossing the column edge at 50 once two
        // columns cover 100, so the element lands in cells 0 and 1.
        CElement wide{{40.0f, 10.0f}, {0.0f, 0.0f, 20.0f, 5.0f}};
        CElement small{{80.0f, 80.0f}};
        // Inserted before the grid is sized; Rebuild then files them into the two by two cells.
        grid.Insert(&wide);
        grid.Insert(&small);
        grid.SetColumns(2);
        grid.SetRows(2);
        grid.Rebuild();
        EXPECT_EQ(grid.GetCellAt(0), (Cell{&wide}));
        EXPECT_EQ(grid.GetCellAt(1), (Cell{&wide}));
        // Cells are numbered row by row, so cell 3 is column 1, row 1, where (80, 80) lies.
        EXPECT_EQ(grid.GetCellAt(3), (Cell{&small}));
        std::vector<CElement*> found;
        grid.CollectInRect(found, Maths::CRect<float>(0.0f, 0.0f, 99.0f, 99.0f));
        // Collecting goes cell by cell, so an element filed in two cells appears twice.
        EXPECT_EQ(found, (Cell{&wide, &wide, &small}));
        // Moving refiles: the cell it stays in keeps it, the one it left drops it.
        wide.m_vPosition = Maths::C2DVector<float>(60.0f, 10.0f);
        // Moved to span 60 to 80, the element now touches only column 1.
        grid.Insert(&wide);
        EXPECT_TRUE(grid.GetCellAt(0).empty());
        EXPECT_EQ(grid.GetCellAt(1), (Cell{&wide}));
    }
}
