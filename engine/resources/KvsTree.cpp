#include "engine/resources/KvsTree.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsChunk.h"

#include <cstdint>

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

        // Hands up to _uCount bytes from the reader to _onBytes in pieces;
        // stops early at the end of the data.
        template <class TOnBytes>
        void ConsumeBytes(Base::IBinaryStreamReader& _reader, std::uint32_t _uCount, TOnBytes _onBytes)
        {
            std::uint8_t piece[16384];
            while (_uCount > 0)
            {
                const std::uint32_t uWanted = _uCount < sizeof(piece) ? _uCount : static_cast<std::uint32_t>(sizeof(piece));
                const std::uint32_t uRead = _reader.ReadBlock(piece, uWanted);
                if (uRead == 0)
                    return;
                _onBytes(piece, uRead);
                _uCount -= uRead;
            }
        }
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

    // Reports a missing root and returns false without writing.
    bool CKvsTree::Write(Base::IBinaryStreamWriter& _writer)
    {
        if (!Base::Verify(m_pRoot != nullptr, "m_pRoot != NULL", "Create the root before writing a KVS tree"))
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
        CReadState state;
        ReadContent(_reader, m_pRoot, header.m_uCRC, header.m_uSize, header.m_uChildCount, 0, state);
        if (!header.m_bComplete)
            m_pRoot->m_bValid = false;
        return true;
    }

    void CKvsTree::ReadContent(Base::IBinaryStreamReader& _reader, CKvsChunk* _pChunk, std::uint32_t _uCRC,
                               std::uint32_t _uSize, std::uint32_t _uChildCount, std::uint32_t _uDepth,
                               CReadState& _state)
    {
        const std::uint32_t uStart = _reader.GetPosition();
        if (_uChildCount != 0)
        {
            if (_uDepth >= MaxDepth)
            {
                // Nesting without bound would exhaust the stack: the chunk's
                // content is skipped whole and the chunk kept as not valid.
                if (!_state.m_bDepthReported)
                {
                    _state.m_bDepthReported = true;
                    Base::Verify(false, "_uDepth < MaxDepth",
                                 "KVS chunks nested more than 256 levels deep are skipped");
                }
                ConsumeBytes(_reader, _uSize, [](const std::uint8_t*, std::uint32_t) {});
                _pChunk->m_bValid = false;
                return;
            }
            ReadChildren(_reader, _pChunk, _uSize, _uChildCount, _uDepth + 1, _state);
        }

        // What the children left of the size is the chunk's own data; none
        // when a child ran past it.
        const std::uint32_t uUsed = _reader.GetPosition() - uStart;
        const std::uint32_t uDataSize = uUsed < _uSize ? _uSize - uUsed : 0;
        Base::CStreamWriter& dataWriter = _pChunk->GetWriter();
        ConsumeBytes(_reader, uDataSize, [&dataWriter](const std::uint8_t* _pBytes, std::uint32_t _uLength)
                     { dataWriter.WriteBlock(_pBytes, _uLength); });
        _pChunk->Validate(Base::CCRC32(_uCRC), _uSize);
        if (_state.m_bHeaderCut)
            _pChunk->m_bValid = false;
    }

    void CKvsTree::ReadChildren(Base::IBinaryStreamReader& _reader, CKvsChunk* _pParent, std::uint32_t _uSize,
                                std::uint32_t _uChildCount, std::uint32_t _uDepth, CReadState& _state)
    {
        const std::uint32_t uStart = _reader.GetPosition();
        for (std::uint32_t i = 0; i < _uChildCount; ++i)
        {
            if (_reader.IsEndOfStream() || _reader.GetPosition() - uStart >= _uSize)
                return;
            const CChunkHeader header = ReadHeader(_reader);
            CKvsChunk* pChild = _pParent->AddChild(header.m_uID, Base::CCRC32(header.m_uCRC));
            if (!header.m_bComplete)
            {
                // The data ended inside the header: nothing more to read.
                pChild->m_bValid = false;
                _state.m_bHeaderCut = true;
                return;
            }
            ReadContent(_reader, pChild, header.m_uCRC, header.m_uSize, header.m_uChildCount, _uDepth, _state);
        }
    }
}
