#include "base/CompressionBuffer.h"

#include "base/Assert.h"

#include <zlib.h>

namespace Base
{
    // Reports a buffer in compressed form and returns the (empty) plain bytes.
    CBuffer& CCompressionBuffer::GetDataToModify()
    {
        Verify(!m_bCompressed, "!m_bCompressed",
               "Can only modify non compressed buffer, call GetData() if you don't want to modify it");
        return m_PlainData;
    }

    void CCompressionBuffer::SetCompressed(const CBuffer& _compressed, std::uint32_t _uPlainSize)
    {
        m_bCompressed = true;
        m_PlainData.Clear();
        m_CompressedData = _compressed;
        m_uPlainSize = _uPlainSize;
        m_uCompressedSize = _compressed.GetSize();
    }

    void CCompressionBuffer::SetPlain(const CBuffer& _plain)
    {
        m_bCompressed = false;
        m_CompressedData.Clear();
        m_PlainData = _plain;
        m_uPlainSize = _plain.GetSize();
        m_uCompressedSize = static_cast<std::uint32_t>(::compressBound(m_uPlainSize));
    }

    // Returns false, logging nothing, when zlib fails; the plain bytes are
    // then untouched.
    bool CCompressionBuffer::Compress()
    {
        if (m_bCompressed)
            return true;

        m_uPlainSize = m_PlainData.GetSize();
        m_uCompressedSize = static_cast<std::uint32_t>(::compressBound(m_uPlainSize));
        m_CompressedData.Resize(m_uCompressedSize);

        uLongf uLength = m_uCompressedSize;
        const int iResult = ::compress(m_CompressedData.GetData(), &uLength, m_PlainData.GetData(), m_uPlainSize);
        m_uCompressedSize = static_cast<std::uint32_t>(uLength);
        if (iResult == Z_OK)
        {
            m_bCompressed = true;
            m_CompressedData.Resize(m_uCompressedSize);
            m_PlainData.Clear();
        }
        return m_bCompressed;
    }

    // Returns false, logging nothing, when zlib fails; the buffer then keeps
    // its compressed form, its bytes and both sizes.
    bool CCompressionBuffer::Uncompress()
    {
        if (!m_bCompressed)
            return true;

        m_PlainData.Resize(m_uPlainSize);
        uLongf uLength = m_uPlainSize;
        const int iResult =
            ::uncompress(m_PlainData.GetData(), &uLength, m_CompressedData.GetData(), m_uCompressedSize);
        if (iResult != Z_OK)
        {
            // Whatever zlib wrote before it failed is not a plain form.
            m_PlainData.Clear();
            return false;
        }
        m_uPlainSize = static_cast<std::uint32_t>(uLength);
        m_bCompressed = false;
        m_PlainData.Resize(m_uPlainSize);
        m_CompressedData.Clear();
        return true;
    }

    void CCompressionBuffer::Clear()
    {
        m_CompressedData.Clear();
        m_PlainData.Clear();
        m_uPlainSize = 0;
        m_uCompressedSize = 0;
    }
}
