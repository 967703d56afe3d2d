/*
 * Tests for CSwfMeshParser that build SWF tag strings with the Test::Swf helpers, run them through
 * ::Test::ParseSwf and then query the parser. They check that shapes placed inside a named clip
 * give placements, rectangles, names, matrices and parents, and that BuildNodeTree fills a name
 * tree and a matching transformation tree only for clips reachable from the stage. They also check
 * that shapes sharing one bitmap collapse into one image through FindPartImage, and that
 * characters that are not shapes, or were never defined, are passed over. Files unfit for a mesh
 * must be refused with an error that starts with the test file name and is also logged.
 */
#include "engine/swf/SwfMeshParser.h"

#include "engine/support/AppTestSupport.h"
#include "engine/swf/SwfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    namespace Swf = ::Test::Swf;
    using Engine::Swf::CNameNode;
    using Engine::Swf::CSwfImageData;
    using Engine::Swf::CSwfMeshParser;
    using Engine::Swf::CTransformationNode;
    using ::Test::SwfOf;

    // Sets m_bMatrix along with m_Matrix so the placement carries the translation; the name
    // defaults to empty, which gives an unnamed placement.
    Swf::SPlace PlaceAt(std::uint16_t _uCharacter, std::uint16_t _uDepth, double _dX, double _dY,
                        const std::string& _strName = "")
    {
        Swf::SPlace place = Swf::SPlace::Character(_uCharacter, _uDepth, _strName);
        place.m_bMatrix = true;
        place.m_Matrix = Swf::SMatrix::Translation(_dX, _dY);
        return place;
    }

    // Both trees of a parse, freed with the test.
    struct STrees
    {
        // Root of the name tree that BuildNodeTree fills; its children are the placed clips.
        CNameNode m_Names;
        // Root of the transformation tree, filled in the same child order as m_Names so the two
        // trees can be walked side by side.
        CTransformationNode m_Transformations;
        // Runs even when an ASSERT returns early from the test, so the nodes the parse hung under
        // both roots are released on every path.
        ~STrees()
        {
            m_Names.DestroyAllChildren();
            m_Transformations.DestroyAllChildren();
        }
        // Walks the sibling chain from the first child and collects each child's name in tree
        // order, so a test can compare the whole order with one vector.
        std::vector<std::string> ChildNames(const CNameNode& _node) const
        {
            std::vector<std::string> vecNames;
            for (const CNameNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecNames.push_back(pChild->GetData().GetString());
            return vecNames;
        }
    };

    // Shape 3 spans 10 to 74 by 20 to 52, so its rectangle is 74 - 10 = 64 wide and 52 - 20 = 32
    // high, moved to the origin.
    TEST(SwfMeshParser, AShapeInANamedClipGivesItsPlacementRectangleNameAndMatrix)
    {
        // Clip 5 "body" holds shape 3 (10, 20 to 74, 52), placed at (100, 50)
        // twice.
        const std::string strTags =
            Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 10, 20, 74, 52)) +
            Swf::DefineSprite(5, 1,
                              Swf::PlaceObject2(PlaceAt(3, 1, 100, 50)) + Swf::PlaceObject2(PlaceAt(3, 2, 0, 1)) +
                                  Swf::ShowFrame()) +
            Swf::PlaceObject2(Swf::SPlace::Character(5, 1, "body")) + Swf::ShowFrame();
        CSwfMeshParser parser;
        ASSERT_TRUE(::Test::ParseSwf(parser, SwfOf(strTags))) << parser.GetError();

        // Both placements of shape 3 are listed in placement order, and m_Index counts them from
        // 0.
        std::vector<CSwfMeshParser::SPlacement> vecPlacements;
        parser.GetShapePlacements(vecPlacements);
        ASSERT_EQ(vecPlacements.size(), 2u);
        EXPECT_EQ(vecPlacements[0].m_CharacterID, 3);
        EXPECT_EQ(vecPlacements[0].m_Index, 0u);
        EXPECT_EQ(vecPlacements[1].m_Index, 1u);
        std::vector<Maths::CRect<float>> vecRects;
        parser.GetShapeRects(vecRects);
        ASSERT_EQ(vecRects.size(), 2u);
        EXPECT_EQ(vecRects[0], Maths::CRect<float>(0, 0, 64, 32));
        EXPECT_EQ(vecRects[1], vecRects[0]);
        std::vector<Base::CHierarchicalName> vecNames;
        parser.GetShapeNames(vecNames);
        ASSERT_EQ(vecNames.size(), 2u);
        // The shape itself is unnamed, so its name comes from the clip "body" that encloses it.
        EXPECT_EQ(vecNames[0].GetString(), "body");

        // GetShapes is keyed by character id; at() throws if shape 3 is missing, which fails the
        // test.
        const CSwfMeshParser::SPart& shape = parser.GetShapes().at(3);
        // m12 and m13 hold the translation: placement x 100 plus the shape's left edge 10 gives
        // 110, and y 50 plus its top 20 gives 70; the second placement at y 1 gives 1 + 20 = 21.
        EXPECT_FLOAT_EQ(shape.m_Matrices[0].m12, 110.0f);
        EXPECT_FLOAT_EQ(shape.m_Matrices[0].m13, 70.0f);
        EXPECT_FLOAT_EQ(shape.m_Matrices[1].m13, 21.0f);
        EXPECT_EQ(shape.m_Parents[0], 5);
        EXPECT_EQ(parser.GetShapes().at(5).m_Name, "body");
        // The clip placement is not a shape placement.
        EXPECT_EQ(parser.GetPlacements().size(), 3u);
    }

    // Shape 3 sits in clip 8, which is placed as "leg" in clip 5, which is placed as "body" on the
    // stage, so the one shape name joins the two clip names with a slash.
    TEST(SwfMeshParser, TheClipTreesHoldFullPathsAndPlacements)
    {
        // Clip 9 placed as "head" with scale 2 by 3 and offset (4, 5) must give m0 2, m5 3, m12 4
        // and m13 5.
        Swf::SPlace scaled = PlaceAt(9, 2, 4, 5, "head");
        scaled.m_Matrix.m_bScale = true;
        scaled.m_Matrix.m_dScaleX = 2;
        scaled.m_Matrix.m_dScaleY = 3;
        const std::string strTags =
            Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 0, 0, 8, 8)) +
            Swf::DefineSprite(8, 1, Swf::PlaceObject2(PlaceAt(3, 1, 0, 0)) + Swf::ShowFrame()) +
            Swf::DefineSprite(5, 1, Swf::PlaceObject2(PlaceAt(8, 1, 7, 7, "leg")) + Swf::ShowFrame()) +
            Swf::DefineSprite(9, 1, "") + Swf::DefineSprite(4, 1, "") +
            // Clip 6 is never placed, so clip 10, which stands in it, is not
            // on the stage either.
            Swf::DefineSprite(10, 1, "") +
            Swf::DefineSprite(6, 1, Swf::PlaceObject2(Swf::SPlace::Character(10, 1, "hidden"))) +
            Swf::PlaceObject2(PlaceAt(5, 1, 1, 2, "body")) + Swf::PlaceObject2(scaled) +
            Swf::PlaceObject2(Swf::SPlace::Character(4, 3, "tail")) + Swf::ShowFrame();
        CSwfMeshParser parser;
        ASSERT_TRUE(::Test::ParseSwf(parser, SwfOf(strTags))) << parser.GetError();

        std::vector<Base::CHierarchicalName> vecNames;
        parser.GetShapeNames(vecNames);
        ASSERT_EQ(vecNames.size(), 1u);
        EXPECT_EQ(vecNames[0].GetString(), "body/leg");

        STrees trees;
        parser.BuildNodeTree(trees.m_Names, trees.m_Transformations);
        // The root carries the name "Root" and an identity matrix: m0 is 1 and the translation m12
        // is 0.
        EXPECT_EQ(trees.m_Names.GetData().GetString(), "Root");
        EXPECT_EQ(trees.m_Transformations.GetData().m0, 1.0f);
        EXPECT_EQ(trees.m_Transformations.GetData().m12, 0.0f);
        // Descending order of id; clip 6 was never placed.
        EXPECT_EQ(trees.ChildNames(trees.m_Names), std::vector<std::string>({"head", "body", "tail"}));
        // Child 1 is "body" in the order checked above: head is 9, body is 5 and tail is 4.
        const CNameNode* pBody = trees.m_Names.GetChild(1);
        ASSERT_NE(pBody, nullptr);
        EXPECT_EQ(trees.ChildNames(*pBody), std::vector<std::string>({"body/leg"}));

        // The first transformation child matches the first name child, "head".
        const CTransformationNode* pHead = trees.m_Transformations.GetFirstChild();
        ASSERT_NE(pHead, nullptr);
        const Maths::CMatrix& head = pHead->GetData();
        EXPECT_FLOAT_EQ(head.m0, 2.0f);
        EXPECT_FLOAT_EQ(head.m5, 3.0f);
        EXPECT_FLOAT_EQ(head.m12, 4.0f);
        EXPECT_FLOAT_EQ(head.m13, 5.0f);
        // The sibling after head is body, and its first child is the leg clip, which is placed at
        // (7, 7).
        const CTransformationNode* pLeg = pHead->GetNextSibling()->GetFirstChild();
        ASSERT_NE(pLeg, nullptr);
        EXPECT_FLOAT_EQ(pLeg->GetData().m12, 7.0f);
    }

    // Bitmap 1 is 2 by 2 pixels: one solid row of 2 pixels, then 8 raw bytes for the second row.
    TEST(SwfMeshParser, ShapesSharingABitmapGiveOneImage)
    {
        std::string strPixels = Swf::SolidPixels(2, 1, 0xFF204060);
        strPixels += std::string("\x80\x40\x80\x00\x00\x01\x02\x03", 8);
        // A shape without a bitmap, and the bitmap itself placed as a
        // character: neither uses an image.
        Swf::SShape plain;
        plain.m_uId = 6;
        const std::string strTags =
            Swf::DefineBitsLossless2(1, 2, 2, strPixels) + Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 0, 0, 2, 2)) +
            Swf::DefineShape(Swf::SShape::Bitmap(4, 1, 0, 0, 2, 2)) + Swf::DefineShape(plain) +
            Swf::DefineSprite(5, 1,
                              Swf::PlaceObject2(PlaceAt(3, 1, 0, 0)) + Swf::PlaceObject2(PlaceAt(4, 2, 0, 0)) +
                                  Swf::PlaceObject2(PlaceAt(6, 3, 0, 0)) + Swf::PlaceObject2(PlaceAt(1, 4, 0, 0))) +
            Swf::PlaceObject2(Swf::SPlace::Character(5, 1, "body")) + Swf::ShowFrame();
        CSwfMeshParser parser;
        ASSERT_TRUE(::Test::ParseSwf(parser, SwfOf(strTags))) << parser.GetError();
        std::vector<CSwfImageData> vecImages;
        ASSERT_TRUE(parser.FindPartImage(vecImages)) << parser.GetError();
        ASSERT_EQ(vecImages.size(), 1u);
        const CSwfImageData& image = vecImages[0];
        // Shapes 3 and 4 both fill with bitmap 1, so the one image counts 2 uses, and it keeps the
        // id of shape 3, the first shape met.
        EXPECT_EQ(image.m_RefCount, 2);
        EXPECT_EQ(image.m_ShapeID, 3);
        EXPECT_EQ(image.m_BitmapID, 1);
        EXPECT_EQ(image.m_Width, 2);
        EXPECT_EQ(image.m_Height, 2);
        EXPECT_EQ(image.m_Format, 3);
        // Four bytes for each of the 2 x 2 pixels give 16.
        ASSERT_EQ(image.m_Pixels.GetSize(), 16u);
        EXPECT_EQ(image.m_Pixels[8], 0x80);
        EXPECT_EQ(image.m_Pixels[9], 0x80);
        EXPECT_EQ(image.m_Pixels[10], 0xFF);
    }

    // Bitmap problems come to light only in FindPartImage, so those cases parse and then fail
    // there; every other case fails the parse itself.
    TEST(SwfMeshParser, FilesThatMakeNoMeshAreRefused)
    {
        // A header that states 2 frames, with two ShowFrame tags to match.
        Swf::SHeader twoFrames;
        twoFrames.m_uFrameCount = 2;
        // Clip 5 placing shape 3, shared by the bitmap cases so their shape is reachable from the
        // "body" placement.
        const std::string strBody = Swf::DefineSprite(5, 1, Swf::PlaceObject2(PlaceAt(3, 1, 0, 0)));
        // Each case gives its label, the file, whether ParseSwf should succeed, and the error text
        // that follows the file name prefix.
        const struct
        {
            const char* m_szCase;
            std::string m_strFile;
            bool m_bParsed;
            const char* m_szError;
        } cases[] = {
            {"two frames", Swf::File(twoFrames, Swf::ShowFrame() + Swf::ShowFrame()), false,
             "You try to parse a swf with more than one frame as a mesh. Meshes file should have only one frame."},
            {"a clip placed twice",
             SwfOf(Swf::DefineSprite(5, 1, "") + Swf::PlaceObject2(Swf::SPlace::Character(5, 1)) +
                   Swf::PlaceObject2(Swf::SPlace::Character(5, 2))),
             false, "Same clip is present multiple times in your skin: it's illegal!"},
            {"a name path too long",
             SwfOf(Swf::DefineSprite(6, 1, "") +
                   Swf::DefineSprite(7, 1, Swf::PlaceObject2(Swf::SPlace::Character(6, 1, std::string(600, 'b')))) +
                   Swf::PlaceObject2(Swf::SPlace::Character(7, 2, std::string(600, 'a')))),
             false, "the name path of clip 6 is longer than 1024 characters"},
            {"an undefined bitmap",
             SwfOf(Swf::DefineShape(Swf::SShape::Bitmap(3, 99, 0, 0, 2, 2)) + strBody +
                   Swf::PlaceObject2(Swf::SPlace::Character(5, 1, "body"))),
             true, "A clip makes a reference to an unexported image. Check if all images have the right format."},
            // Shape 4 counts a use of bitmap 2, which the caller held,
            // before shape 3's compressed bitmap is met.
            {"a compressed bitmap",
             SwfOf(Swf::DefineBitsJPEG3(1, 10) + Swf::DefineBitsLossless2(2, 1, 1, Swf::SolidPixels(1, 1, 0xFF000000)) +
                   Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 0, 0, 2, 2)) +
                   Swf::DefineShape(Swf::SShape::Bitmap(4, 2, 0, 0, 2, 2)) +
                   Swf::DefineSprite(5, 1, Swf::PlaceObject2(PlaceAt(4, 2, 0, 0)) + Swf::PlaceObject2(PlaceAt(3, 1, 0, 0))) +
                   Swf::PlaceObject2(Swf::SPlace::Character(5, 1, "body"))),
             true,
             "The image used in part named 'body' is either compressed (choose lossless) or without alpha (use images "
             "with alpha channels)."},
            {"a bitmap that did not inflate",
             SwfOf(Swf::DefineBitsLossless2Raw(1, 2, 2, "not zlib") +
                   Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 0, 0, 2, 2)) + strBody +
                   Swf::PlaceObject2(Swf::SPlace::Character(5, 1, "body"))),
             true, "the bitmap 1 of 2 x 2 pixels holds 0 bytes of pixels, fewer than the 16 it needs"},
        };
        // Each case gets a fresh parser and log capture, so one case's error cannot leak into the
        // next.
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            ::Test::CLogCapture log;
            CSwfMeshParser parser;
            EXPECT_EQ(::Test::ParseSwf(parser, test.m_strFile), test.m_bParsed);
            if (test.m_bParsed)
            {
                // The images the caller held stay as they were.
                std::vector<CSwfImageData> vecImages(1);
                vecImages[0].m_BitmapID = 2;
                vecImages[0].m_RefCount = 4;
                EXPECT_FALSE(parser.FindPartImage(vecImages));
                ASSERT_EQ(vecImages.size(), 1u);
                EXPECT_EQ(vecImages[0].m_RefCount, 4);
            }
            // The error is the test file name, a colon and a space, then the case's message.
            EXPECT_EQ(parser.GetError(), std::string(::Test::SwfTestName) + ": " + test.m_szError);
            EXPECT_TRUE(log.HasContaining(parser.GetError()));
        }
    }

    // Bitmap 1 placed directly as a character and the undefined character 77 are skipped; only
    // shape 3, placed unnamed on the main timeline, counts as a placement.
    TEST(SwfMeshParser, OtherCharactersAndUndefinedOnesArePassedOver)
    {
        const std::string strTags = Swf::DefineBitsLossless2(1, 1, 1, Swf::SolidPixels(1, 1, 0xFF000000)) +
                                    Swf::PlaceObject2(Swf::SPlace::Character(1, 1, "bitmap")) +
                                    Swf::PlaceObject2(Swf::SPlace::Character(77, 2, "ghost")) +
                                    Swf::DefineShape(Swf::SShape::Bitmap(3, 1, 0, 0, 1, 1)) +
                                    Swf::PlaceObject2(Swf::SPlace::Character(3, 3)) + Swf::ShowFrame();
        CSwfMeshParser parser;
        ASSERT_TRUE(::Test::ParseSwf(parser, SwfOf(strTags))) << parser.GetError();
        EXPECT_EQ(parser.GetPlacements().size(), 1u);
        std::vector<Base::CHierarchicalName> vecNames;
        parser.GetShapeNames(vecNames);
        ASSERT_EQ(vecNames.size(), 1u);
        // No clip encloses shape 3, so its name is empty, and with no clips placed the name tree
        // has no children.
        EXPECT_TRUE(vecNames[0].GetString().IsEmpty());
        STrees trees;
        parser.BuildNodeTree(trees.m_Names, trees.m_Transformations);
        EXPECT_EQ(trees.m_Names.GetChildCount(), 0u);
    }
}
