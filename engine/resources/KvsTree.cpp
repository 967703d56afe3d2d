#include "engine/resources/KvsTree.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsChunk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
    namespace
    {
        struct CChunkHeader
        {
            std::uint32_t m_uID = 0;
            std::uint32_t m_uSize = 0;
            std::uint32_t m_uChildCount = 0;
            std::uint32_t m_uCRC = 0;
            // All 16 bytes were there; missing ones read as 0.
            bool m_bComplete = false;
        };

        std::uint32_t LittleEndian32(const std::uint8_t* _pBytes)
        {
            return static_cast<std::uint32_t>(_pBytes[0]) | (static_cast<std::uint32_t>(_pBytes[1]) << 8) |
                   (static_cast<std::uint32_t>(_pBytes[2]) << 16) | (static_cast<std::uint32_t>(_pBytes[3]) << 24);
        }

        // Read as one block: a header cut short by the end of the data is
        // then known as such, and the reader does not report every missing
        // byte.
        CChunkHeader ReadHeader(Base::IBinaryStreamReader& _reader)
        {
            std::uint8_t bytes[CKvsChunk::HeaderSize] = {};
            CChunkHeader header;
            header.m_bComplete = _reader.ReadBlock(bytes, CKvsChunk::HeaderSize) == CKvsChunk::HeaderSize;
            header.m_uID = LittleEndian32(bytes);
            header.m_uSize = LittleEndian32(bytes + 4);
            header.m_uChildCount = LittleEndian32(bytes + 8);
            header.m_uCRC = LittleEndian32(bytes + 12);
            return header;
        }

        // Hands up to _uCount bytes from the reader to _onBytes in pieces
        // of the scratch buffer's size; stops early at the end of the data.
        template <class TOnBytes>
        void ConsumeBytes(Base::IBinaryStreamReader& _reader, std::uint32_t _uCount, std::vector<std::uint8_t>& _vecScratch,
                          TOnBytes _onBytes)
        {
            const std::uint32_t uPiece = static_cast<std::uint32_t>(_vecScratch.size());
            while (_uCount > 0)
            {
                const std::uint32_t uWanted = _uCount < uPiece ? _uCount : uPiece;
                const std::uint32_t uRead = _reader.ReadBlock(_vecScratch.data(), uWanted);
                if (uRead == 0)
                    return;
                _onBytes(_vecScratch.data(), uRead);
                _uCount -= uRead;
            }
        }

        // A chunk whose header is read and whose content is being read.
        struct CChunkInProgress
        {
            CKvsChunk* m_pChunk;
            std::uint32_t m_uCRC;
            std::uint32_t m_uSize;
            std::uint32_t m_uChildCount;
            std::uint32_t m_uDepth;
            // The reader's position where the content starts.
            std::uint32_t m_uStart;
            std::uint32_t m_uChildrenRead;
            // The total size of the children so far, headers included.
            std::uint32_t m_uChildrenTotal;
        };
    }

    CKvsTree::~CKvsTree()
    {
        delete m_pRoot;
    }

    void CKvsTree::CreateRoot(std::int32_t _iTreeValue)
    {
        delete m_pRoot;
        m_pRoot = new CKvsChunk(CKvsChunk::MakeID("Root"), _iTreeValue, Base::CCRC32(0u));
    }

    // Reports a missing root, or a chunk deeper than Read reads, and
    // returns false without writing.
    bool CKvsTree::Write(Base::IBinaryStreamWriter& _writer)
    {
        if (!Base::Verify(m_pRoot != nullptr, "m_pRoot != NULL", "Create the root before writing a KVS tree"))
            return false;
        // A tree Read would cut short is never written, so a file is never
        // replaced by one that reads back damaged; the chunks below are then
        // few enough levels for the recursive walks that follow.
        if (!Base::Verify(m_pRoot->IsWithinDepth(MaxDepth), "depth <= MaxDepth",
                          "KVS chunks would nest more than 256 levels deep: the tree is not written"))
            return false;
        m_pRoot->ComputeCRCs();
        WriteChunk(_writer, m_pRoot);
        return true;
    }

    void CKvsTree::WriteChunk(Base::IBinaryStreamWriter& _writer, CKvsChunk* _pChunk)
    {
        _pChunk->m_DataReader.Seek(0);
        _writer << _pChunk->GetID() << (_pChunk->GetTotalSize() - CKvsChunk::HeaderSize) << _pChunk->GetChildCount()
                << _pChunk->GetCRC().GetValue();
        // Children before the chunk's own data, the order Read expects for a
        // chunk that has both.
        for (CKvsChunk* pChild = _pChunk->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            WriteChunk(_writer, pChild);
        Base::CBuffer data;
        _pChunk->m_DataReader.ReadAll(data);
        _writer.WriteBuffer(data);
    }

    // Reports a missing root and returns false without reading.
    bool CKvsTree::Read(Base::IBinaryStreamReader& _reader)
    {
        if (!Base::Verify(m_pRoot != nullptr, "m_pRoot != NULL", "Create the root before reading a KVS tree"))
            return false;
        const CChunkHeader header = ReadHeader(_reader);
        // The root's data is read like any chunk's, so its stored CRC is the
        // file's as well.
        m_pRoot->m_CRC = Base::CCRC32(header.m_uCRC);
        ReadTree(_reader, m_pRoot, header.m_uCRC, header.m_uSize, header.m_uChildCount, m_bCountsMatch);
        if (!header.m_bComplete)
            m_pRoot->m_bValid = false;
        return true;
    }

    void CKvsTree::ReadTree(Base::IBinaryStreamReader& _reader, CKvsChunk* _pRoot, std::uint32_t _uCRC,
                            std::uint32_t _uSize, std::uint32_t _uChildCount, bool& _bCountsMatch)
    {
        _bCountsMatch = true;
        bool bDepthReported = false;
        // The data ended inside a chunk header: every chunk still being read
        // then is cut short, whatever its sizes say.
        bool bHeaderCut = false;
        std::vector<std::uint8_t> vecScratch(16384);
        std::vector<CChunkInProgress> vecOpen;
        vecOpen.reserve(64);

        // A chunk too deep to read its children is done at once; any other
        // is left open.
        auto open = [&](CKvsChunk* _pChunk, std::uint32_t _uChunkCRC, std::uint32_t _uChunkSize,
                        std::uint32_t _uChunkChildren, std::uint32_t _uDepth) {
            if (_uChunkChildren != 0 && _uDepth >= MaxDepth)
            {
                // Nesting without bound would hold memory without bound: the
                // chunk's content is skipped whole and the chunk kept as not
                // valid.
                if (!bDepthReported)
                {
                    bDepthReported = true;
                    Base::Verify(false, "_uDepth < MaxDepth", "KVS chunks nested more than 256 levels deep are skipped");
                }
                ConsumeBytes(_reader, _uChunkSize, vecScratch, [](const std::uint8_t*, std::uint32_t) {});
                _pChunk->m_bValid = false;
                vecOpen.back().m_uChildrenTotal += _pChunk->GetTotalSize();
                return;
            }
            vecOpen.push_back(CChunkInProgress{_pChunk, _uChunkCRC, _uChunkSize, _uChunkChildren, _uDepth,
                                               _reader.GetPosition(), 0, 0});
        };

        open(_pRoot, _uCRC, _uSize, _uChildCount, 0);
        // Children the root had before, if any, count as well.
        vecOpen.back().m_uChildrenTotal = _pRoot->GetTotalSize() - CKvsChunk::HeaderSize - _pRoot->GetDataSize();
        while (!vecOpen.empty())
        {
            CChunkInProgress& chunk = vecOpen.back();
            const bool bMoreChildren = !bHeaderCut && chunk.m_uChildrenRead < chunk.m_uChildCount &&
                                       !_reader.IsEndOfStream() &&
                                       _reader.GetPosition() - chunk.m_uStart < chunk.m_uSize;
            if (bMoreChildren)
            {
                const CChunkHeader header = ReadHeader(_reader);
                ++chunk.m_uChildrenRead;
                CKvsChunk* pChild = chunk.m_pChunk->AddChild(header.m_uID, Base::CCRC32(header.m_uCRC));
                if (!header.m_bComplete)
                {
                    // The data ended inside the header: nothing more to read.
                    pChild->m_bValid = false;
                    bHeaderCut = true;
                    chunk.m_uChildrenTotal += pChild->GetTotalSize();
                    continue;
                }
                // May grow the list: chunk is not used after this.
                open(pChild, header.m_uCRC, header.m_uSize, header.m_uChildCount, chunk.m_uDepth + 1);
                continue;
            }

            // What the children left of the size is the chunk's own data;
            // none when a child ran past it.
            const std::uint32_t uUsed = _reader.GetPosition() - chunk.m_uStart;
            const std::uint32_t uDataSize = uUsed < chunk.m_uSize ? chunk.m_uSize - uUsed : 0;
            Base::CStreamWriter& dataWriter = chunk.m_pChunk->GetWriter();
            ConsumeBytes(_reader, uDataSize, vecScratch, [&dataWriter](const std::uint8_t* _pBytes, std::uint32_t _uLength)
                         { dataWriter.WriteBlock(_pBytes, _uLength); });
            const std::uint32_t uTotal = CKvsChunk::HeaderSize + chunk.m_pChunk->GetDataSize() + chunk.m_uChildrenTotal;
            chunk.m_pChunk->Validate(Base::CCRC32(chunk.m_uCRC), chunk.m_uSize, uTotal);
            if (bHeaderCut)
                chunk.m_pChunk->m_bValid = false;
            if (chunk.m_uChildrenRead != chunk.m_uChildCount)
                _bCountsMatch = false;
            vecOpen.pop_back();
            if (!vecOpen.empty())
                vecOpen.back().m_uChildrenTotal += uTotal;
        }
    }

    Base::CString CKvsTree::DescribeDamage(std::uint32_t _uDataSize) const
    {
        if (!m_pRoot)
            return "has no root";
        // Depth first without recursion: a damaged file may nest deeply.
        for (const CKvsChunk* pChunk = m_pRoot; pChunk;)
        {
            if (!pChunk->IsValid())
            {
                return "chunk '" + ChunkIdText(pChunk->GetID()) + "' fails its CRC or size check";
            }
            if (pChunk->GetFirstChild())
            {
                pChunk = pChunk->GetFirstChild();
                continue;
            }
            while (pChunk && !pChunk->GetNextSibling())
                pChunk = pChunk->GetParent();
            if (pChunk)
                pChunk = pChunk->GetNextSibling();
        }
        if (!m_pRoot->GetFirstChild())
            return "its root chunk is empty";
        if (!m_bCountsMatch)
            return "a chunk holds fewer children than its header counts";
        if (m_pRoot->GetDataSize() != 0)
            return "its root chunk holds data of its own";
        if (m_pRoot->GetTotalSize() != _uDataSize)
            return "its root chunk takes up " + Base::CString(std::to_string(m_pRoot->GetTotalSize())) + " of its " +
                   Base::CString(std::to_string(_uDataSize)) + " bytes";
        return Base::CString();
    }
}
