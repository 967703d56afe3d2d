#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Base
{
    // One block of data, held either zlib-compressed or plain, with both of
    // its sizes. The PNG decoder hands it compressed image data and the size
    // it inflates to, and takes the plain bytes back.
    class CCompressionBuffer
    {
        BASE_DECLARE_ROOT_TYPE(CCompressionBuffer)
    public:
        // Empty and plain.
        CCompressionBuffer() = default;
        virtual ~CCompressionBuffer() = default;

        bool IsCompressed() const { return m_bCompressed; }
        // The bytes of the form held now.
        const CBuffer& GetData() const { return m_bCompressed ? m_CompressedData : m_PlainData; }
        // The size of the form held now.
        std::uint32_t GetSize() const { return m_bCompressed ? m_uCompressedSize : m_uPlainSize; }
        std::uint32_t GetPlainSize() const { return m_uPlainSize; }
        std::uint32_t GetCompressedSize() const { return m_uCompressedSize; }

        // The plain bytes, for writing. When the buffer holds the compressed
        // form this reports (logged, not fatal) and still returns the plain
        // bytes, which are then empty.
        CBuffer& GetDataToModify();

        // Takes a copy of zlib data that inflates to _uPlainSize bytes; the
        // buffer is compressed afterwards.
        void SetCompressed(const CBuffer& _compressed, std::uint32_t _uPlainSize);
        // Takes a copy of plain bytes; the compressed size becomes the room
        // zlib may need for them.
        void SetPlain(const CBuffer& _plain);

        // Compresses the plain bytes at zlib's default level. Returns whether
        // the buffer is compressed afterwards; when zlib fails it returns
        // false, logs nothing and the plain bytes stay as they were.
        bool Compress();
        // Inflates into a buffer of the stored plain size, which must be the
        // real size or more. Returns whether the buffer is plain afterwards;
        // when zlib fails (not zlib data, or a plain size too small) it
        // returns false, logs nothing and the buffer keeps its compressed
        // form and sizes.
        bool Uncompress();

        // Empties both forms and sets both sizes to 0; the form is kept.
        void Clear();
        bool IsEmpty() const { return m_CompressedData.IsEmpty() && m_PlainData.IsEmpty(); }

    private:
        std::uint32_t m_uPlainSize = 0;
        std::uint32_t m_uCompressedSize = 0;
        bool m_bCompressed = false;
        CBuffer m_CompressedData;
        CBuffer m_PlainData;
    };
}
