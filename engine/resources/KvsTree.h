#pragma once

#include "base/String.h"

#include <cstdint>

namespace Base
{
    class IBinaryStreamReader;
    class IBinaryStreamWriter;
}

namespace Engine
{
    class CKvsChunk;

    // The holder of a KVS tree's root chunk: reads and writes a whole tree
    // from and to a binary stream. A file holds exactly one chunk, the root.
    class CKvsTree
    {
    public:
        // Chunks more than this many levels below the root are not read,
        // nor written.
        static constexpr std::uint32_t MaxDepth = 256;

        CKvsTree() = default;
        // Deletes the root and with it the whole tree.
        ~CKvsTree();
        CKvsTree(const CKvsTree&) = delete;
        CKvsTree& operator=(const CKvsTree&) = delete;

        // Creates the root 'Root' with that tree value and stored CRC 0; a
        // root made before is deleted with its tree.
        void CreateRoot(std::int32_t _iTreeValue);
        CKvsChunk* GetRoot() const { return m_pRoot; }

        // Recomputes every stored CRC, then writes the root and, depth first,
        // every chunk: its header, its children, then its own data. Returns
        // true. Without a root, and with a chunk more than MaxDepth levels
        // below it, it reports (not fatal), writes nothing and returns false:
        // what is written reads back whole.
        bool Write(Base::IBinaryStreamWriter& _writer);

        // Reads a tree into the root made by CreateRoot (its read id is not
        // checked) and returns true. Reading never stops with an error: a
        // chunk whose data does not match its CRC, whose children and data do
        // not add up to its size, whose header is cut short or that lies
        // deeper than MaxDepth is kept (without its content when too deep) and
        // marked not valid; a file that ends early leaves the remaining
        // chunks unread, and the chunks it ends inside are not valid. Chunks
        // nested too deep are reported once per read (not fatal). Without a
        // root it reports (not fatal), reads nothing and returns false.
        bool Read(Base::IBinaryStreamReader& _reader);

        // What sets the tree last read apart from every tree Write gives, as
        // a sentence's end ("chunk 'LVLS' fails its CRC or size check"), or
        // empty when nothing does: a chunk that failed its checks, a chunk
        // holding fewer children than its header counts, a root without
        // children or with data of its own, or a root that does not take up
        // all _uDataSize bytes read. Read itself lets all of these pass.
        Base::CString DescribeDamage(std::uint32_t _uDataSize) const;

    private:
        // Reads the content of the chunk whose header is read (the root's,
        // below the others) and, depth first, every chunk inside it: its
        // children (when its depth allows), then the rest of its size as its
        // data, and validates each. The chunks being read are kept on the
        // heap, so the stack needed does not grow with the nesting.
        // _bCountsMatch tells whether every chunk held as many children as
        // its header counts.
        static void ReadTree(Base::IBinaryStreamReader& _reader, CKvsChunk* _pRoot, std::uint32_t _uCRC,
                             std::uint32_t _uSize, std::uint32_t _uChildCount, bool& _bCountsMatch);
        static void WriteChunk(Base::IBinaryStreamWriter& _writer, CKvsChunk* _pChunk);

        CKvsChunk* m_pRoot = nullptr;
        // Of the last Read.
        bool m_bCountsMatch = true;
    };
}
