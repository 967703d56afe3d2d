#pragma once

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/Node.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Engine
{
    // A chunk of a KVS tree in memory: a four-character id, its own data
    // bytes, its child chunks and the CRC-32 of its data. On disk each chunk
    // is a 16-byte header (id, size of data and children, child count, CRC;
    // unsigned 32-bit little-endian) followed by its children and then its
    // data. A chunk owns its children.
    //
    // Data is written through GetWriter and read through GetReader, both
    // over the chunk's own buffer.
    class CKvsChunk : public Base::CNode<CKvsChunk>
    {
        BASE_DECLARE_TYPE(CKvsChunk, Base::CNode<CKvsChunk>)
    public:
        static constexpr std::uint32_t HeaderSize = 16;

        // The id of a four-character text, the first character in the most
        // significant byte: MakeID("Root") is 0x526F6F74.
        static constexpr std::uint32_t MakeID(const char (&_szText)[5])
        {
            return (static_cast<std::uint32_t>(static_cast<unsigned char>(_szText[0])) << 24) |
                   (static_cast<std::uint32_t>(static_cast<unsigned char>(_szText[1])) << 16) |
                   (static_cast<std::uint32_t>(static_cast<unsigned char>(_szText[2])) << 8) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(_szText[3]));
        }

        // Empty data; valid exactly when the CRC is that of empty data (0).
        CKvsChunk(std::uint32_t _uID, std::int32_t _iTreeValue, const Base::CCRC32& _crc);
        // Deletes every child with its subtree.
        ~CKvsChunk() override;

        // Creates a chunk with that id and stored CRC and this chunk's tree
        // value, links it as the last child and returns it.
        CKvsChunk* AddChild(std::uint32_t _uID, const Base::CCRC32& _crc);
        // The first direct child with that id, in child order; null when none.
        CKvsChunk* FindChild(std::uint32_t _uID) const;

        Base::CStreamReader& GetReader() { return m_DataReader; }
        Base::CStreamWriter& GetWriter() { return m_DataWriter; }

        std::uint32_t GetID() const { return m_uID; }
        // The stored CRC: as given at creation or read from the file, and
        // recomputed before the tree is written.
        const Base::CCRC32& GetCRC() const { return m_CRC; }
        // Whether the chunk passed its checks when it was read.
        bool IsValid() const { return m_bValid; }
        std::uint32_t GetDataSize() const { return m_Data.GetSize(); }
        std::uint32_t GetHeaderSize() const { return HeaderSize; }
        // The header, the own data and the total size of every child.
        std::uint32_t GetTotalSize() const;

        Base::CCRC32 ComputeDataCRC() const;
        // Sets the stored CRC of this chunk and of every descendant to the
        // CRC of its current data.
        void ComputeCRCs();
        // Valid when the stored CRC and the CRC of the data both equal _crc
        // and the total size is _uSize plus the header. Returns the result.
        bool Validate(const Base::CCRC32& _crc, std::uint32_t _uSize);

    private:
        // Validate with the total size already known: the tree sums it while
        // reading rather than walking every subtree again.
        bool Validate(const Base::CCRC32& _crc, std::uint32_t _uSize, std::uint32_t _uTotalSize);

        // The tree reads chunks in place: it sets the root's stored CRC from
        // the file and marks chunks it could not read whole as not valid.
        friend class CKvsTree;

        std::int32_t m_iTreeValue;
        std::uint32_t m_uID;
        Base::CCRC32 m_CRC;
        Base::CBuffer m_Data;
        Base::CStreamReader m_DataReader;
        Base::CStreamWriter m_DataWriter;
        bool m_bValid;
    };

    // The four characters of a chunk id, for reports; a byte that is not
    // printable (a damaged file's id) shows as '?'.
    Base::CString ChunkIdText(std::uint32_t _uID);
}
