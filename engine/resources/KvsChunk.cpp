/*
 * Builds and checks the chunks of a KVS tree. Each chunk owns its children and counts its size as
 * header plus data plus children. Its stored CRC is refreshed by ComputeCRCs before writing and
 * compared by Validate when reading. ChunkIdText turns an id into four printable characters for
 * reports.
 */
#include "engine/resources/KvsChunk.h"

namespace Engine
{
    // The reader and writer work over m_Data, which is declared, and so initialised, before them.
    CKvsChunk::CKvsChunk(std::uint32_t _uID, std::int32_t _iTreeValue, const Base::CCRC32& _crc)
        : m_iTreeValue(_iTreeValue), m_uID(_uID), m_CRC(_crc), m_DataReader(&m_Data), m_DataWriter(&m_Data),
          m_bValid(_crc.GetValue() == 0)
    {
    }

    CKvsChunk::~CKvsChunk()
    {
        // Each child is unlinked before it is deleted, so the next GetFirstChild returns the
        // following child rather than the freed one.
        while (CKvsChunk* pChild = GetFirstChild())
        {
            RemoveChild(pChild);
            delete pChild;
        }
    }

    CKvsChunk* CKvsChunk::AddChild(std::uint32_t _uID, const Base::CCRC32& _crc)
    {
        // The child inherits this chunk's tree value.
        CKvsChunk* pChild = new CKvsChunk(_uID, m_iTreeValue, _crc);
        AddChildOnEnd(pChild);
        return pChild;
    }

    // Null when no direct child has that id.
    CKvsChunk* CKvsChunk::FindChild(std::uint32_t _uID) const
    {
        for (CKvsChunk* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            if (pChild->m_uID == _uID)
                return pChild;
        return nullptr;
    }

    std::uint32_t CKvsChunk::GetTotalSize() const
    {
        // Recurses through every child. A root with 16 data bytes and two children without data or
        // children totals 16 + 16 + 16 + 16 = 64.
        std::uint32_t uSize = HeaderSize + GetDataSize();
        for (const CKvsChunk* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            uSize += pChild->GetTotalSize();
        return uSize;
    }

    Base::CCRC32 CKvsChunk::ComputeDataCRC() const
    {
        return Base::CCRC32(m_Data);
    }

    void CKvsChunk::ComputeCRCs()
    {
        // Only the chunk's own data goes into its CRC; each child gets its own.
        m_CRC = ComputeDataCRC();
        for (CKvsChunk* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            pChild->ComputeCRCs();
    }

    bool CKvsChunk::Validate(const Base::CCRC32& _crc, std::uint32_t _uSize)
    {
        return Validate(_crc, _uSize, GetTotalSize());
    }

    bool CKvsChunk::Validate(const Base::CCRC32& _crc, std::uint32_t _uSize, std::uint32_t _uTotalSize)
    {
        // Computed in 64 bits so a size near the 32-bit limit cannot wrap: 0xFFFFFFF8 + 16 would
        // otherwise be 8.
        const std::uint64_t uExpectedTotal = static_cast<std::uint64_t>(_uSize) + HeaderSize;
        // A chunk with 10 data bytes and one empty child totals 16 + 10 + 16 = 42, so it passes
        // only with _uSize 26 and both CRCs equal to _crc.
        m_bValid = m_CRC.GetValue() == _crc.GetValue() && ComputeDataCRC().GetValue() == _crc.GetValue() &&
                   _uTotalSize == uExpectedTotal;
        return m_bValid;
    }

    Base::CString ChunkIdText(std::uint32_t _uID)
    {
        Base::CString strText;
        // Most significant byte first, matching MakeID, so the characters come out in the order
        // they were given.
        for (int iShift = 24; iShift >= 0; iShift -= 8)
        {
            const char c = static_cast<char>((_uID >> iShift) & 0xFF);
            // A char may be signed, so a byte above 0x7F is negative and fails the first test;
            // every such byte, like a control byte, becomes '?'.
            strText += c >= 0x20 && c < 0x7F ? c : '?';
        }
        return strText;
    }
}
