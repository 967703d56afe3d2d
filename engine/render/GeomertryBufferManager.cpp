/*
 * Packs the geometry of one render target into a few large device buffers, kept separately for
 * vertices and for indices. Each pool pairs a device buffer with a memory copy. Appends go to the
 * memory copy of the current pool and move on to the next pool, which is made through the renderer
 * when needed, once the current one is full. UploadAll then copies every memory copy into its
 * device buffer. Per frame the order is append, upload, draw, then rewind. Release and abandon
 * forget the pools and set the current index back to -1, so the next append starts again at pool
 * 0.
 */
#include "engine/render/GeomertryBufferManager.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/render/GeometryBuffer.h"
#include "engine/render/Renderer.h"

#include <cstring>

namespace Engine
{
    namespace
    {
        // Room left in the device buffer after the bytes already appended. It is clamped to 0 so
        // that the unsigned subtraction cannot wrap; for example, a buffer of 0x40000 bytes
        // holding 0x3FF00 bytes gives 256.
        std::uint32_t FreeSpace(const CGeometryBuffer* _pBuffer, const Base::CBuffer& _data)
        {
            return _pBuffer->GetSize() > _data.GetSize() ? _pBuffer->GetSize() - _data.GetSize() : 0;
        }
    }

    CGeomertryBufferManager::CGeomertryBufferManager(CRenderer* _pRenderer) : m_pRenderer(_pRenderer) {}

    CGeomertryBufferManager::~CGeomertryBufferManager()
    {
        ReleaseAll();
    }

    CGeomertryBufferManager::CPlacement CGeomertryBufferManager::AppendVertices(const void* _pBytes,
                                                                                std::uint32_t _uCount,
                                                                                std::uint32_t _uStride)
    {
        // The product is taken in 64 bits: 0x10000 vertices of 0x10000 bytes is 2^32, which would
        // wrap to 0 in 32 bits and pass the size check.
        const std::uint64_t uByteCount = static_cast<std::uint64_t>(_uCount) * _uStride;
        if (uByteCount > VertexPoolSize)
        {
            // The message is built only on failure: this runs for every submission.
            Base::Verify(false, "uByteCount <= VertexPoolSize",
                         "Geometry of " + Base::ConvertToString(static_cast<std::uint64_t>(uByteCount)) +
                             " vertex bytes does not fit a vertex pool; it is not drawn");
            // The default placement has pool -1, and nothing is copied.
            return CPlacement();
        }
        // This cast loses nothing, because the byte count was just checked against a pool size
        // that fits in 32 bits.
        return Append(m_VertexPools, m_iCurrentVertexPool, true, _pBytes, static_cast<std::uint32_t>(uByteCount));
    }

    CGeomertryBufferManager::CPlacement CGeomertryBufferManager::AppendIndices(const void* _pBytes,
                                                                               std::uint32_t _uCount,
                                                                               std::uint32_t _uIndexSize)
    {
        const std::uint64_t uByteCount = static_cast<std::uint64_t>(_uCount) * _uIndexSize;
        if (uByteCount > IndexPoolSize)
        {
            // The message is built only on failure: this runs for every submission.
            Base::Verify(false, "uByteCount <= IndexPoolSize",
                         "Geometry of " + Base::ConvertToString(static_cast<std::uint64_t>(uByteCount)) +
                             " index bytes does not fit an index pool; it is not drawn");
            return CPlacement();
        }
        CPlacement placement =
            Append(m_IndexPools, m_iCurrentIndexPool, false, _pBytes, static_cast<std::uint32_t>(uByteCount));
        // The byte offset is halved to an index for 2-byte indices, so byte 200 gives index 100. A
        // failed placement keeps its start of 0.
        if (placement.m_iPool >= 0)
            placement.m_uStart /= 2;
        return placement;
    }

    // Pool -1, copying nothing, when no pool has room and no further pool
    // can be made.
    CGeomertryBufferManager::CPlacement CGeomertryBufferManager::Append(PoolList& _pools, std::int32_t& _iCurrent,
                                                                        bool _bVertices, const void* _pBytes,
                                                                        std::uint32_t _uByteCount)
    {
        // A new pool is tried when there is none yet (-1 becomes 0) or when the bytes do not fit
        // in the current pool. Data never spans two pools.
        if (_iCurrent < 0 || FreeSpace(_pools[_iCurrent]->m_pBuffer, _pools[_iCurrent]->m_Data) < _uByteCount)
        {
            const std::int32_t iPrevious = _iCurrent;
            ++_iCurrent;
            // A pool that a rewind left past the current one is reused as it is. Only past the end
            // of the list is a device buffer created.
            if (static_cast<std::size_t>(_iCurrent) >= _pools.size())
            {
                CGeometryBuffer* pBuffer = nullptr;
                if (m_pRenderer)
                    pBuffer = _bVertices ? static_cast<CGeometryBuffer*>(m_pRenderer->CreateVertexBuffer(VertexPoolSize))
                                         : static_cast<CGeometryBuffer*>(m_pRenderer->CreateIndexBuffer(IndexPoolSize));
                if (pBuffer)
                {
                    _pools.push_back(std::make_unique<CPool>());
                    _pools.back()->m_pBuffer = pBuffer;
                }
                else
                    _iCurrent = iPrevious;
            }
        }

        if (_iCurrent < 0)
            return CPlacement();
        CPool& pool = *_pools[_iCurrent];
        // The current pool is full and no further one could be made: the data
        // must not run past its device buffer.
        if (FreeSpace(pool.m_pBuffer, pool.m_Data) < _uByteCount)
            return CPlacement();

        CPlacement placement;
        // The start is the memory copy's size before the append, which is a byte offset into the
        // pool.
        placement.m_uStart = pool.m_Data.GetSize();
        placement.m_iPool = _iCurrent;
        pool.m_Data.Append(_pBytes, _uByteCount);
        return placement;
    }

    void CGeomertryBufferManager::Rewind(PoolList& _pools, std::int32_t& _iCurrent)
    {
        if (_iCurrent < 0)
            return;
        // Only the pools used since the last rewind hold data. The bound on the size guards an
        // index past the list.
        for (std::int32_t i = 0; i <= _iCurrent && static_cast<std::size_t>(i) < _pools.size(); ++i)
            _pools[i]->m_Data.Clear();
        // Pool 0 stays current rather than -1, because the pools and their device buffers are
        // kept. A non-negative index implies at least one pool exists.
        _iCurrent = 0;
    }

    void CGeomertryBufferManager::ResetVertexBuffers()
    {
        Rewind(m_VertexPools, m_iCurrentVertexPool);
    }

    void CGeomertryBufferManager::ResetIndexBuffers()
    {
        Rewind(m_IndexPools, m_iCurrentIndexPool);
    }

    // A refused lock leaves that buffer as it was.
    void CGeomertryBufferManager::UploadAll()
    {
        for (PoolList* pPools : {&m_VertexPools, &m_IndexPools})
        {
            for (const std::unique_ptr<CPool>& pPool : *pPools)
            {
                const std::uint32_t uSize = pPool->m_Data.GetSize();
                // Every pool is locked for the size of its memory copy, including pools left empty
                // this frame. The copy only writes bytes that fit, because Append kept the data
                // within the buffer's size.
                void* pTarget = pPool->m_pBuffer->Lock(0, uSize, 0);
                if (!pTarget)
                    continue;
                if (uSize)
                    std::memcpy(pTarget, pPool->m_Data.GetData(), uSize);
                pPool->m_pBuffer->Unlock();
            }
        }
    }

    void CGeomertryBufferManager::ReleaseVertexBuffers()
    {
        for (const std::unique_ptr<CPool>& pPool : m_VertexPools)
        {
            // Without a renderer the buffers are only forgotten. No pool can exist in that case
            // anyway, since pools are only made through it.
            if (m_pRenderer)
                m_pRenderer->DestroyVertexBuffer(static_cast<CVertexBuffer*>(pPool->m_pBuffer));
        }
        m_VertexPools.clear();
        // Setting -1 makes the next append create pool 0 afresh.
        m_iCurrentVertexPool = -1;
    }

    void CGeomertryBufferManager::ReleaseIndexBuffers()
    {
        for (const std::unique_ptr<CPool>& pPool : m_IndexPools)
        {
            if (m_pRenderer)
                m_pRenderer->DestroyIndexBuffer(static_cast<CIndexBuffer*>(pPool->m_pBuffer));
        }
        m_IndexPools.clear();
        m_iCurrentIndexPool = -1;
    }

    void CGeomertryBufferManager::ReleaseAll()
    {
        ReleaseIndexBuffers();
        ReleaseVertexBuffers();
    }

    void CGeomertryBufferManager::AbandonBuffers()
    {
        // The device buffers are not destroyed here, so the destructor's ReleaseAll later finds no
        // pools to destroy.
        m_IndexPools.clear();
        m_VertexPools.clear();
        m_iCurrentIndexPool = -1;
        m_iCurrentVertexPool = -1;
    }

    CVertexBuffer* CGeomertryBufferManager::GetVertexBuffer(std::int32_t _iPool) const
    {
        if (_iPool < 0 || static_cast<std::size_t>(_iPool) >= m_VertexPools.size())
            return nullptr;
        return static_cast<CVertexBuffer*>(m_VertexPools[_iPool]->m_pBuffer);
    }

    CIndexBuffer* CGeomertryBufferManager::GetIndexBuffer(std::int32_t _iPool) const
    {
        if (_iPool < 0 || static_cast<std::size_t>(_iPool) >= m_IndexPools.size())
            return nullptr;
        return static_cast<CIndexBuffer*>(m_IndexPools[_iPool]->m_pBuffer);
    }

    const Base::CBuffer& CGeomertryBufferManager::PoolData(const PoolList& _pools, std::int32_t _iPool)
    {
        // A shared empty buffer, so that a reference can still be returned for a bad index.
        static const Base::CBuffer s_Empty;
        if (_iPool < 0 || static_cast<std::size_t>(_iPool) >= _pools.size())
            return s_Empty;
        return _pools[_iPool]->m_Data;
    }

    const Base::CBuffer& CGeomertryBufferManager::GetVertexPoolData(std::int32_t _iPool) const
    {
        return PoolData(m_VertexPools, _iPool);
    }

    const Base::CBuffer& CGeomertryBufferManager::GetIndexPoolData(std::int32_t _iPool) const
    {
        return PoolData(m_IndexPools, _iPool);
    }
}
