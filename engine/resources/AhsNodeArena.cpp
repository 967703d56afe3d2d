#include "engine/resources/AhsNodeArena.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define HM_ARENA_POISON(_p, _size) ASAN_POISON_MEMORY_REGION(_p, _size)
#define HM_ARENA_UNPOISON(_p, _size) ASAN_UNPOISON_MEMORY_REGION(_p, _size)
#else
#define HM_ARENA_POISON(_p, _size) ((void)(_p), (void)(_size))
#define HM_ARENA_UNPOISON(_p, _size) ((void)(_p), (void)(_size))
#endif

namespace Engine
{
    namespace
    {
        // Below the allocator's threshold for mapping blocks of their own.
        constexpr std::size_t s_uChunkSize = 64 * 1024;
        constexpr std::size_t s_uBlocksPerChunk = s_uChunkSize / CAhsNodeArena::s_uBlockSize;
        static_assert(CAhsNodeArena::s_uBlockSize % alignof(std::max_align_t) == 0,
                      "blocks keep the alignment of new");

        // The most a thread keeps between parses: enough for the largest
        // data files many times over, bounded so that one huge file does not
        // pin its memory for good.
        constexpr std::size_t s_uSpareMaximum = (64u << 20) / s_uChunkSize;

        // Set when the thread's spares are gone: an arena that goes later
        // (one held by a static object at exit) frees its chunks itself.
        thread_local bool t_bSpareChunksGone = false;

        // The chunks of the arenas gone on this thread, for the next arena.
        struct CSpareChunks
        {
            std::vector<void*> m_vChunks;

            ~CSpareChunks()
            {
                for (void* pChunk : m_vChunks)
                {
                    HM_ARENA_UNPOISON(pChunk, s_uChunkSize);
                    ::operator delete(pChunk);
                }
                t_bSpareChunksGone = true;
            }
        };

        thread_local CSpareChunks t_SpareChunks;
    }

    CAhsNodeArena* CAhsNodeArena::Create()
    {
        return new CAhsNodeArena();
    }

    CAhsNodeArena::~CAhsNodeArena()
    {
        std::size_t uKept = 0;
        if (!t_bSpareChunksGone)
        {
            std::vector<void*>& vecSpare = t_SpareChunks.m_vChunks;
            uKept = std::min(m_vChunks.size(), s_uSpareMaximum - std::min(s_uSpareMaximum, vecSpare.size()));
            // Without room for the list, the chunks are freed instead.
            try
            {
                vecSpare.reserve(vecSpare.size() + uKept);
            }
            catch (const std::bad_alloc&)
            {
                uKept = 0;
            }
            for (std::size_t i = 0; i < uKept; ++i)
            {
                HM_ARENA_POISON(m_vChunks[i], s_uChunkSize);
                vecSpare.push_back(m_vChunks[i]);
            }
        }
        for (std::size_t i = uKept; i < m_vChunks.size(); ++i)
        {
            HM_ARENA_UNPOISON(m_vChunks[i], s_uChunkSize);
            ::operator delete(m_vChunks[i]);
        }
    }

    void CAhsNodeArena::Release()
    {
        m_bHeld = false;
        if (m_uBlocksInUse == 0)
            delete this;
    }

    void* CAhsNodeArena::Allocate()
    {
        void* pBlock = m_pFreeBlocks;
        if (pBlock)
        {
            HM_ARENA_UNPOISON(pBlock, s_uBlockSize);
            m_pFreeBlocks = *static_cast<void**>(pBlock);
        }
        else
        {
            if (m_pNext == m_pEnd)
                AddChunk();
            pBlock = m_pNext;
            m_pNext += s_uBlockSize;
            HM_ARENA_UNPOISON(pBlock, s_uBlockSize);
        }
        ++m_uBlocksInUse;
        return pBlock;
    }

    void CAhsNodeArena::Free(void* _pBlock)
    {
        *static_cast<void**>(_pBlock) = m_pFreeBlocks;
        m_pFreeBlocks = _pBlock;
        HM_ARENA_POISON(static_cast<char*>(_pBlock) + sizeof(void*), s_uBlockSize - sizeof(void*));
        --m_uBlocksInUse;
        if (m_uBlocksInUse == 0 && !m_bHeld)
            delete this;
    }

    void CAhsNodeArena::AddChunk()
    {
        // Room first, so that a failing allocation leaves the arena as it was.
        m_vChunks.reserve(m_vChunks.size() + 1);
        void* pChunk = nullptr;
        if (!t_bSpareChunksGone && !t_SpareChunks.m_vChunks.empty())
        {
            pChunk = t_SpareChunks.m_vChunks.back();
            t_SpareChunks.m_vChunks.pop_back();
        }
        else
        {
            pChunk = ::operator new(s_uChunkSize);
            HM_ARENA_POISON(pChunk, s_uChunkSize);
        }
        m_vChunks.push_back(pChunk);
        m_pNext = static_cast<char*>(pChunk);
        m_pEnd = m_pNext + s_uBlocksPerChunk * s_uBlockSize;
    }
}
