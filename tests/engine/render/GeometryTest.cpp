/*
 * Exercises mesh layouts and their vertex declarations, declaration sharing and member sizes,
 * geometry pools, memory buffers and in-place pixel conversions. These run against the recording
 * back-end. Meshes and the pool manager ask that renderer for declarations and buffers, so the
 * tests read effects from its counters and recorded calls. Pools fill as data is appended, rewind
 * on the reset calls, copy into their buffers on UploadAll and are destroyed by ReleaseAll.
 */
#include "engine/render/GeomertryBufferManager.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/PixelConversion.h"
#include "engine/render/VertexDeclaration.h"

#include "engine/render/RecordingBackEnd.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
    using Engine::CGeomertryBufferManager;
    using Engine::CMeshGeometry;
    using Engine::CVertexMember;
    using Engine::VertexMemberList;

    TEST(CMeshGeometryTest, LayoutsPutEachMemberAfterThePreviousOne)
    {
        // Position comes first at 12 bytes, then colour 4, UV 8 and normal 12, each present member
        // placed right after the previous present one. With UV and no colour, UV sits at 12 and
        // the stride is 20.
        struct
        {
            bool bColour, bUV, bNormal;
            std::uint32_t uStride, uColour, uUV, uNormal;
        } const cases[] = {
            {false, false, false, 12, 0, 0, 0}, {true, false, false, 16, 12, 0, 0}, {true, true, false, 24, 12, 16, 0},
            {true, true, true, 36, 12, 16, 24}, {false, true, false, 20, 0, 12, 0}, {false, false, true, 24, 0, 0, 12},
        };
        ::Test::CRecordingBackEnd renderer;
        for (const auto& test : cases)
        {
            CMeshGeometry mesh;
            mesh.Init(5, 9, test.bColour, test.bUV, test.bNormal, Engine::RenderMode::TriangleList, &renderer);
            SCOPED_TRACE(test.uStride);
            EXPECT_EQ(mesh.GetStride(), test.uStride);
            EXPECT_EQ(mesh.HasColour(), test.bColour);
            EXPECT_EQ(mesh.HasUV(), test.bUV);
            EXPECT_EQ(mesh.HasNormal(), test.bNormal);
            // Offsets are compared only for members the layout has.
            if (test.bColour)
            {
                EXPECT_EQ(mesh.GetColourOffset(), test.uColour);
            }
            if (test.bUV)
            {
                EXPECT_EQ(mesh.GetUVOffset(), test.uUV);
            }
            if (test.bNormal)
            {
                EXPECT_EQ(mesh.GetNormalOffset(), test.uNormal);
            }
            EXPECT_EQ(mesh.GetVertexCount(), 5u);
            EXPECT_EQ(mesh.GetIndexCount(), 9u);
            EXPECT_EQ(mesh.GetVertexData().GetSize(), 5u * test.uStride);
            // Indices take 2 bytes each, so 9 indices are 18 bytes.
            EXPECT_EQ(mesh.GetIndexData().GetSize(), 18u);
            EXPECT_EQ(mesh.GetRenderMode(), Engine::RenderMode::TriangleList);
            EXPECT_EQ(renderer.GetVertexDeclaration(mesh.GetVertexDeclarationId())->GetStride(), test.uStride);
        }
        // One declaration per layout.
        EXPECT_EQ(renderer.GetVertexDeclarationCount(), 6u);
    }

    TEST(CMeshGeometryTest, MembersOfAVertexLieAtTheirOffsets)
    {
        ::Test::CRecordingBackEnd renderer;
        CMeshGeometry mesh;
        mesh.Init(2, 2, true, true, false, Engine::RenderMode::LineList, &renderer);
        // Colour plus UV gives a 24-byte stride, so vertex 1 starts at byte 24. Inside it,
        // position z lies at 8, colour at 12 and the second UV float at 20 (16 + 4).
        mesh.GetVertexPosition(1)[2] = 3.0f;
        *mesh.GetVertexColour(1) = 0x11223344u;
        mesh.GetVertexUV(1)[1] = 0.5f;
        const std::uint8_t* pVertex = mesh.GetVertexData().GetData() + 24;
        float fValue = 0.0f;
        std::uint32_t uColour = 0;
        std::memcpy(&fValue, pVertex + 8, 4);
        EXPECT_EQ(fValue, 3.0f);
        std::memcpy(&uColour, pVertex + 12, 4);
        EXPECT_EQ(uColour, 0x11223344u);
        std::memcpy(&fValue, pVertex + 20, 4);
        EXPECT_EQ(fValue, 0.5f);

        mesh.Resize(7, 3);
        EXPECT_EQ(mesh.GetVertexCount(), 7u);
        EXPECT_EQ(mesh.GetIndexCount(), 3u);
    }

    TEST(CMeshGeometryTest, AMeshWithoutRendererHasNoDeclaration)
    {
        ::Test::CLogFile log;
        CMeshGeometry mesh;
        // No renderer argument, so the declaration id stays -1. The stride is still computed (12 +
        // 4 for colour = 16) and a log line is written.
        mesh.Init(4, 4, true, false, false, Engine::RenderMode::TriangleStrip);
        EXPECT_EQ(mesh.GetVertexDeclarationId(), -1);
        EXPECT_EQ(mesh.GetStride(), 16u);
        EXPECT_TRUE(log.Contains("A mesh was laid out before the renderer exists"));
    }

    TEST(CVertexDeclarationTest, EqualListsShareADeclarationAndOrderMatters)
    {
        ::Test::CRecordingBackEnd renderer;
        const CVertexMember position(0, Engine::VertexMemberType::Float3, Engine::VertexUsage::Position);
        const CVertexMember colour(12, Engine::VertexMemberType::PackedColor, Engine::VertexUsage::Color);
        const CVertexMember uv(16, Engine::VertexMemberType::Float2, Engine::VertexUsage::TexCoord);
        // Position 12, colour 4 and UV 8 make the 24-byte stride checked below. An equal list
        // returns the same id. The same members in another order, or one member at another offset,
        // each create a new declaration, three creations in all.
        const std::int32_t iFirst = renderer.GetOrCreateVertexDeclaration({position, colour, uv});
        EXPECT_EQ(renderer.GetOrCreateVertexDeclaration({position, colour, uv}), iFirst);
        const std::int32_t iOtherOrder = renderer.GetOrCreateVertexDeclaration({position, uv, colour});
        EXPECT_NE(iOtherOrder, iFirst);
        const std::int32_t iOtherOffset = renderer.GetOrCreateVertexDeclaration(
            {position, colour, CVertexMember(20, Engine::VertexMemberType::Float2, Engine::VertexUsage::TexCoord)});
        EXPECT_NE(iOtherOffset, iFirst);
        EXPECT_NE(iOtherOffset, iOtherOrder);
        EXPECT_EQ(renderer.CallsStartingWith("CreateVertexDeclaration").size(), 3u);
        EXPECT_EQ(renderer.GetVertexDeclaration(iFirst)->GetStride(), 24u);
        EXPECT_EQ(renderer.GetVertexDeclaration(3), nullptr);
        EXPECT_EQ(renderer.GetVertexDeclaration(-1), nullptr);
    }

    TEST(CVertexDeclarationTest, MembersAreKeptAsGivenAndUnknownTypesCountNothing)
    {
        // Each pair is a member type code and its size in bytes.
        const std::uint32_t sizes[][2] = {{0, 4}, {1, 8}, {2, 12}, {3, 16}, {4, 4}, {5, 4}};
        for (const auto& test : sizes)
            EXPECT_EQ(Engine::GetVertexMemberSize(test[0]), test[1]) << test[0];

        ::Test::CLogFile log;
        // The stride is the sum of member sizes, not the furthest offset. Type 2 adds 12 and the
        // unknown type 9 adds 0, giving 12 despite offset 40, which is kept as given. Adding a
        // type 4 member of 4 bytes makes 16.
        Engine::CVertexDeclaration declaration({CVertexMember(40, 2, 0), CVertexMember(0, 9, 3)});
        EXPECT_EQ(declaration.GetStride(), 12u);
        EXPECT_EQ(declaration.GetMembers()[0].m_uOffset, 40u);
        EXPECT_TRUE(log.Contains("Unknown vertexmembertype"));
        declaration.AddMember(CVertexMember(12, 4, 3));
        EXPECT_EQ(declaration.GetStride(), 16u);
        EXPECT_EQ(declaration.GetMembers().size(), 3u);
    }

    // A pool manager over the recording back-end.
    class CGeometryPoolTest : public ::testing::Test
    {
    protected:
        ::Test::CRecordingBackEnd m_Renderer;
        // Declared after m_Renderer, so the renderer is built before the manager that uses it and
        // destroyed after it.
        CGeomertryBufferManager m_Pools{&m_Renderer};

        // Geometry bytes for appends; only their count and value matter.
        static std::vector<std::uint8_t> Bytes(std::uint32_t _uCount, std::uint8_t _uValue)
        {
            return std::vector<std::uint8_t>(_uCount, _uValue);
        }
    };

    TEST_F(CGeometryPoolTest, PoolsAreMadeOnDemandAndFilledInOrder)
    {
        const std::vector<std::uint8_t> vertices = Bytes(24 * 4, 1);
        const std::vector<std::uint8_t> indices = Bytes(8, 2);
        // Vertex placements count bytes: 4 vertices of 24 bytes fill 0 to 95, so the second append
        // starts at 96.
        CGeomertryBufferManager::CPlacement placement = m_Pools.AppendVertices(vertices.data(), 4, 24);
        EXPECT_EQ(placement.m_uStart, 0u);
        EXPECT_EQ(placement.m_iPool, 0);
        placement = m_Pools.AppendIndices(indices.data(), 4, 2);
        EXPECT_EQ(placement.m_uStart, 0u);
        EXPECT_EQ(placement.m_iPool, 0);
        // The first append of each kind makes its pool: 262144 bytes for vertices and 32768 for
        // indices.
        EXPECT_EQ(m_Renderer.m_Calls,
                  (std::vector<std::string>{"CreateVertexBuffer 262144", "CreateIndexBuffer 32768"}));

        placement = m_Pools.AppendVertices(vertices.data(), 4, 24);
        EXPECT_EQ(placement.m_uStart, 96u);
        placement = m_Pools.AppendIndices(indices.data(), 4, 2);
        // Indices count in indices, not bytes.
        EXPECT_EQ(placement.m_uStart, 4u);
        EXPECT_EQ(m_Pools.GetVertexPoolData(0).GetSize(), 192u);
    }

    TEST_F(CGeometryPoolTest, DataThatDoesNotFitMovesToTheNextPoolEachKindOnItsOwn)
    {
        // This leaves 16 bytes in vertex pool 0, too few for the 64-byte quad, so the quad opens
        // pool 1 at 0. Index pool 0 is unaffected and still takes indices.
        const std::vector<std::uint8_t> big = Bytes(0x40000 - 16, 3);
        m_Pools.AppendVertices(big.data(), (0x40000 - 16) / 16, 16);
        const std::vector<std::uint8_t> quad = Bytes(64, 4);
        CGeomertryBufferManager::CPlacement placement = m_Pools.AppendVertices(quad.data(), 4, 16);
        EXPECT_EQ(placement.m_iPool, 1);
        EXPECT_EQ(placement.m_uStart, 0u);
        placement = m_Pools.AppendIndices(quad.data(), 4, 2);
        EXPECT_EQ(placement.m_iPool, 0);
        EXPECT_EQ(m_Pools.GetVertexPoolCount(), 2u);

        // A new frame starts again at the start of pool 0 and reuses pool 1.
        m_Pools.ResetVertexBuffers();
        m_Pools.ResetIndexBuffers();
        placement = m_Pools.AppendVertices(quad.data(), 4, 16);
        EXPECT_EQ(placement.m_iPool, 0);
        EXPECT_EQ(placement.m_uStart, 0u);
        // Resetting rewinds pools without freeing them, so pool 1 keeps its buffer but reads
        // empty.
        EXPECT_TRUE(m_Pools.GetVertexPoolData(1).IsEmpty());
        // Pool 0 now holds the 64-byte quad, so the big append moves to the existing pool 1. Three
        // buffers in all (two vertex, one index) shows none was made for it.
        m_Pools.AppendVertices(big.data(), (0x40000 - 16) / 16, 16);
        EXPECT_EQ(m_Pools.GetCurrentVertexPool(), 1);
        EXPECT_EQ(m_Pools.GetVertexPoolCount(), 2u);
        EXPECT_EQ(m_Renderer.m_uBuffersMade, 3u);
    }

    TEST_F(CGeometryPoolTest, DataThatNoPoolCanTakeIsRefusedWithoutWriting)
    {
        ::Test::CLogFile log;
        const std::vector<std::uint8_t> tooMany = Bytes(0x8002, 5);
        // 0x4001 indices of 2 bytes need 0x8002 bytes, two more than any index pool holds, so the
        // append fails before a pool is made.
        CGeomertryBufferManager::CPlacement placement = m_Pools.AppendIndices(tooMany.data(), 0x4001, 2);
        EXPECT_EQ(placement.m_iPool, -1);
        EXPECT_TRUE(log.Contains("index bytes does not fit an index pool"));
        EXPECT_EQ(m_Renderer.m_uBuffersMade, 0u);

        // The current pool is full and the renderer makes no further one.
        const std::vector<std::uint8_t> full = Bytes(0x8000, 6);
        // 0x4000 indices fill pool 0 exactly, so the next append needs a new pool. The renderer
        // refuses it, so the placement is -1, and pool 0 keeps its size and stays current.
        EXPECT_EQ(m_Pools.AppendIndices(full.data(), 0x4000, 2).m_iPool, 0);
        m_Renderer.m_iBuffersLeft = 0;
        placement = m_Pools.AppendIndices(full.data(), 2, 2);
        EXPECT_EQ(placement.m_iPool, -1);
        EXPECT_EQ(m_Pools.GetIndexPoolData(0).GetSize(), 0x8000u);
        EXPECT_EQ(m_Pools.GetCurrentIndexPool(), 0);

        // Without any pool at all.
        EXPECT_EQ(m_Pools.AppendVertices(full.data(), 1, 12).m_iPool, -1);
        // A current pool of -1 means no pool of that kind exists.
        EXPECT_EQ(m_Pools.GetCurrentVertexPool(), -1);
    }

    TEST_F(CGeometryPoolTest, UploadCopiesEveryPoolAndReleaseDestroysTheBuffers)
    {
        const std::vector<std::uint8_t> vertices = Bytes(48, 7);
        // Four bytes, read by the pool as two 2-byte indices.
        const std::vector<std::uint8_t> indices = {1, 0, 2, 0};
        m_Pools.AppendVertices(vertices.data(), 2, 24);
        m_Pools.AppendIndices(indices.data(), 2, 2);
        // UploadAll copies each pool's appended bytes into its buffer; the memory buffers let the
        // test read them back.
        m_Pools.UploadAll();
        const auto* pVertexBuffer = Base::DynamicCast<Engine::CMemoryVertexBuffer>(m_Pools.GetVertexBuffer(0));
        const auto* pIndexBuffer = Base::DynamicCast<Engine::CMemoryIndexBuffer>(m_Pools.GetIndexBuffer(0));
        ASSERT_NE(pVertexBuffer, nullptr);
        ASSERT_NE(pIndexBuffer, nullptr);
        EXPECT_EQ(std::vector<std::uint8_t>(pVertexBuffer->GetBytes(), pVertexBuffer->GetBytes() + 48), vertices);
        EXPECT_EQ(std::vector<std::uint8_t>(pIndexBuffer->GetBytes(), pIndexBuffer->GetBytes() + 4), indices);

        // Destroys the one vertex and one index buffer, empties the pool lists and sets both
        // current pools back to -1.
        m_Pools.ReleaseAll();
        EXPECT_EQ(m_Renderer.m_uBuffersDestroyed, 2u);
        EXPECT_EQ(m_Pools.GetVertexPoolCount(), 0u);
        EXPECT_EQ(m_Pools.GetCurrentIndexPool(), -1);
        EXPECT_EQ(m_Pools.GetVertexBuffer(0), nullptr);
        // The next submission makes pools again.
        EXPECT_EQ(m_Pools.AppendVertices(vertices.data(), 2, 24).m_iPool, 0);
    }

    TEST(CGeometryBufferTest, UploadAndDownloadStayInsideTheBuffer)
    {
        // Upload's second argument is a byte offset: 4 bytes at 4 fill the 8-byte buffer. At
        // offset 5 they would end at 9, and a 4-byte lock at 6 would end at 10, so both are
        // refused. Bytes never written download as zero.
        Engine::CMemoryVertexBuffer buffer(8);
        EXPECT_TRUE(buffer.Upload(Base::CBuffer("abcd", 4), 4));
        EXPECT_FALSE(buffer.Upload(Base::CBuffer("abcd", 4), 5));
        EXPECT_EQ(buffer.Lock(6, 4, 0), nullptr);
        Base::CBuffer out;
        EXPECT_TRUE(buffer.Download(out));
        EXPECT_EQ(out, Base::CBuffer("\0\0\0\0abcd", 8));
    }

    TEST(CPixelConversionTest, EachConversionWorksOnWholePixels)
    {
        // Pixels are 4 bytes, and a trailing part pixel (the ninth byte, or a 3-byte buffer) is
        // left alone. UnpremultiplyAlpha takes the first byte as alpha: 64 × 255 / 128 = 127.5
        // rounds to 128, 200 × 255 / 128 clamps to 255, and alpha 0 leaves the pixel. AlphaToWhite
        // moves the first byte last and sets the rest to 255.
        struct
        {
            void (*pConvert)(Base::CBuffer&);
            std::vector<std::uint8_t> input;
            std::vector<std::uint8_t> expected;
        } const cases[] = {
            {&Engine::SwapRedBlue, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 2, 1, 4, 7, 6, 5, 8, 9}},
            {&Engine::ReversePixelBytes, {1, 2, 3, 4, 5, 6}, {4, 3, 2, 1, 5, 6}},
            {&Engine::UnpremultiplyAlpha, {128, 64, 128, 200, 0, 9, 9, 9}, {128, 128, 255, 255, 0, 9, 9, 9}},
            {&Engine::AlphaToWhite, {7, 1, 2, 3}, {255, 255, 255, 7}},
            {&Engine::SwapRedBlue, {1, 2, 3}, {1, 2, 3}},
        };
        for (const auto& test : cases)
        {
            Base::CBuffer pixels(test.input.data(), static_cast<std::uint32_t>(test.input.size()));
            test.pConvert(pixels);
            EXPECT_EQ(std::vector<std::uint8_t>(pixels.GetData(), pixels.GetData() + pixels.GetSize()),
                      test.expected);
        }
    }
}
