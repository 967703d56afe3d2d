#include "engine/resources/AhsNodeArena.h"

#include <cstddef>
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
        // The link to the next chunk, with the room that keeps the blocks
        // after it aligned.
        constexpr std::size_t s_uChunkHeader = alignof(std::max_align_t);
        constexpr std::size_t s_uBlocksPerChunk = (s_uChunkSize - s_uChunkHeader) / CAhsNodeArena::s_uBlockSize;
        static_assert(CAhsNodeArena::s_uBlockSize % alignof(std::max_align_t) == 0,
                      "blocks keep the alignment of new");

        // The most a thread keeps between parses: enough for the largest
        // data files many times over, bounded so that one huge file does not
        // pin its memory for good.
        constexpr std::size_t s_uSpareMaximum = (64u << 20) / s_uChunkSize;

        void*& NextChunk(void* _pChunk)
        {
            return *static_cast<void**>(_pChunk);
        }

        void FreeChunk(void* _pChunk)
        {
            HM_ARENA_UNPOISON(_pChunk, s_uChunkSize);
            ::operator delete(_pChunk);
        }

        // Set when the thread's spares are gone: an arena that goes later
        // (one held by a static object at exit) frees its chunks itself.
        thread_local bool t_bSpareChunksGone = false;

        // The chunks of the arenas gone on this thread, for the next arena;
        // only their links are not poisoned.
        struct CSpareChunks
        {
            void* m_pFirst = nullptr;
            std::size_t m_uCount = 0;

            ~CSpareChunks()
            {
                while (m_pFirst)
                {
                    void* pChunk = m_pFirst;
                    m_pFirst = NextChunk(pChunk);
                    FreeChunk(pChunk);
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
        while (m_pChunks)
        {
            void* pChunk = m_pChunks;
            m_pChunks = NextChunk(pChunk);
            if (!t_bSpareChunksGone && t_SpareChunks.m_uCount < s_uSpareMaximum)
            {
                HM_ARENA_POISON(static_cast<char*>(pChunk) + s_uChunkHeader, s_uChunkSize - s_uChunkHeader);
                NextChunk(pChunk) = t_SpareChunks.m_pFirst;
                t_SpareChunks.m_pFirst = pChunk;
                ++t_SpareChunks.m_uCount;
            }
            else
            {
                FreeChunk(pChunk);
            }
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
        void* pChunk = nullptr;
        if (!t_bSpareChunksGone && t_SpareChunks.m_pFirst)
        {
            pChunk = t_SpareChunks.m_pFirst;
            t_SpareChunks.m_pFirst = NextChunk(pChunk);
            --t_SpareChunks.m_uCount;
        }
        else
        {
            pChunk = ::operator new(s_uChunkSize);
            HM_ARENA_POISON(static_cast<char*>(pChunk) + s_uChunkHeader, s_uChunkSize - s_uChunkHeader);
        }
        NextChunk(pChunk) = m_pChunks;
        m_pChunks = pChunk;
        m_pNext = static_cast<char*>(pChunk) + s_uChunkHeader;
        m_pEnd = m_pNext + s_uBlocksPerChunk * s_uBlockSize;
    }
}
