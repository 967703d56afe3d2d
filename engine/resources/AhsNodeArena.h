#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine
{
    // Room for the nodes of one parsed tree: blocks of one size carved from
    // large chunks, so that a tree of many thousand nodes costs a handful of
    // allocations, and chunks kept from parse to parse of the thread, so
    // that the next tree is built in memory already mapped.
    //
    // The owner (the parser) holds the arena from Create to Release; every
    // block in use holds it too, so a node taken out of the tree and kept
    // after the parser is gone stays valid. The arena goes when the owner
    // has released it and its last block is given back. Blocks are given back
    // on the thread that owns the tree, as the tree's links are changed
    // there: the arena is not shared between threads.
    class CAhsNodeArena
    {
    public:
        // The size of every block.
        static constexpr std::size_t s_uBlockSize = 160;

        // A new arena, held by the caller until it calls Release.
        static CAhsNodeArena* Create();
        CAhsNodeArena(const CAhsNodeArena&) = delete;
        CAhsNodeArena& operator=(const CAhsNodeArena&) = delete;

        // The owner lets go: the arena goes now if no block is in use, else
        // with its last block.
        void Release();

        // A block of s_uBlockSize bytes, aligned as new aligns; throws
        // std::bad_alloc as new does when memory runs out.
        void* Allocate();
        // Gives a block of this arena back.
        void Free(void* _pBlock);

    private:
        CAhsNodeArena() = default;
        ~CAhsNodeArena();

        // Takes a chunk of the thread's spares, or a new one.
        void AddChunk();

        // The chunks, linked through their first bytes: the arena allocates
        // nothing but chunks, so building a tree leaves the allocator's
        // small blocks alone.
        void* m_pChunks = nullptr;
        // Blocks given back, linked through their first bytes.
        void* m_pFreeBlocks = nullptr;
        // The part of the last chunk not carved yet.
        char* m_pNext = nullptr;
        char* m_pEnd = nullptr;
        std::size_t m_uBlocksInUse = 0;
        bool m_bHeld = true;
    };
}
