#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
    class CGeometryBuffer;
    class CIndexBuffer;
    class CRenderer;
    class CVertexBuffer;

    // The pools of one render target: large dynamic device buffers, each
    // shadowed by a copy in memory that submissions append to and that is
    // uploaded whole before the target is drawn. Pools are made on demand,
    // rewound every frame and destroyed only by a release (device reset)
    // or with the manager.
    class CGeomertryBufferManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CGeomertryBufferManager, Base::IUncopyable)
    public:
        // Bytes of one vertex pool and of one index pool (16384 indices).
        static constexpr std::uint32_t VertexPoolSize = 0x40000;
        static constexpr std::uint32_t IndexPoolSize = 0x8000;

        // Where appended data went: the start (a byte offset for vertices,
        // an index for indices) and the pool; pool -1 when no pool took it.
        struct CPlacement
        {
            std::uint32_t m_uStart = 0;
            std::int32_t m_iPool = -1;
        };

        explicit CGeomertryBufferManager(CRenderer* _pRenderer);
        // Destroys every pool's device buffer through the renderer.
        ~CGeomertryBufferManager() override;

        // Appends _uCount vertices of _uStride bytes to the current vertex
        // pool, moving on to the next pool (made on demand) when they do not
        // fit. Pool -1 when the renderer cannot make a pool, and for data
        // larger than a whole pool (reported, not fatal): nothing is copied.
        CPlacement AppendVertices(const void* _pBytes, std::uint32_t _uCount, std::uint32_t _uStride);
        // The same over the index pools; _uIndexSize is 2.
        CPlacement AppendIndices(const void* _pBytes, std::uint32_t _uCount, std::uint32_t _uIndexSize);

        // Rewind the pools for a new frame; the device buffers stay.
        void ResetVertexBuffers();
        void ResetIndexBuffers();
        // Copies every pool's memory copy into its device buffer. A lock the
        // device refuses leaves that buffer as it was.
        void UploadAll();
        // Destroy the device buffers through the renderer and forget the pools.
        void ReleaseVertexBuffers();
        void ReleaseIndexBuffers();
        // Index pools first, then vertex pools.
        void ReleaseAll();
        // Forgets every pool without touching its device buffer: for a
        // renderer whose back-end is already gone.
        void AbandonBuffers();

        std::uint32_t GetVertexPoolCount() const { return static_cast<std::uint32_t>(m_VertexPools.size()); }
        std::uint32_t GetIndexPoolCount() const { return static_cast<std::uint32_t>(m_IndexPools.size()); }
        std::int32_t GetCurrentVertexPool() const { return m_iCurrentVertexPool; }
        std::int32_t GetCurrentIndexPool() const { return m_iCurrentIndexPool; }
        // The device buffer of the pool; null for a pool that does not exist.
        CVertexBuffer* GetVertexBuffer(std::int32_t _iPool) const;
        CIndexBuffer* GetIndexBuffer(std::int32_t _iPool) const;
        // The bytes appended to the pool this frame; empty for a pool that
        // does not exist.
        const Base::CBuffer& GetVertexPoolData(std::int32_t _iPool) const;
        const Base::CBuffer& GetIndexPoolData(std::int32_t _iPool) const;

    private:
        struct CPool
        {
            CGeometryBuffer* m_pBuffer = nullptr;
            Base::CBuffer m_Data;
        };
        using PoolList = std::vector<std::unique_ptr<CPool>>;

        CPlacement Append(PoolList& _pools, std::int32_t& _iCurrent, bool _bVertices, const void* _pBytes,
                          std::uint32_t _uByteCount);
        static void Rewind(PoolList& _pools, std::int32_t& _iCurrent);
        static const Base::CBuffer& PoolData(const PoolList& _pools, std::int32_t _iPool);

        PoolList m_VertexPools;
        PoolList m_IndexPools;
        std::int32_t m_iCurrentVertexPool = -1;
        std::int32_t m_iCurrentIndexPool = -1;
        CRenderer* m_pRenderer;
    };
}
