/*
 * Stands in for a stream in tests. Write appends bytes to one string and Read copies from it, and
 * each call is logged so a test can check the sizes and offsets asked for. Announce makes GetSize,
 * and with it HasData, report a length other than the string's, so a reader keeps reading past the
 * real end.
 */
#pragma once

#include "base/Buffer.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Test
{
    // A stream over bytes in memory that records every Write and Read it is
    // asked for. It can announce more bytes than it delivers, like a file
    // cut short or a connection that closes early.
    class CMemoryStream : public Base::CStream
    {
        BASE_DECLARE_TYPE(CMemoryStream, Base::CStream)
    public:
        CMemoryStream() = default;
        explicit CMemoryStream(std::string _strData) : m_strData(std::move(_strData)) {}

        // GetSize answers this instead of the real length.
        void Announce(std::uint32_t _uSize) { m_uAnnounced = _uSize; m_bAnnounced = true; }

        std::uint32_t GetSize() override
        {
            // Once announced, the value stays, and the real length no longer shows here.
            return m_bAnnounced ? m_uAnnounced : static_cast<std::uint32_t>(m_strData.size());
        }

        std::uint32_t Write(const Base::CBuffer& _buffer) override
        {
            // The size is logged even for an empty buffer, so a zero-length Write still appears in
            // GetWriteSizes.
            m_vecWriteSizes.push_back(_buffer.GetSize());
            if (!_buffer.IsEmpty())
                m_strData.append(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
            return _buffer.GetSize();
        }

        void Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) override
        {
            _buffer.Clear();
            if (_uOffset < m_strData.size())
            {
                // With "abcd", Read(buf, 2, 8) delivers "cd", logs {2, 2} and leaves the position
                // at 4; an offset at or past the end delivers nothing and logs 0.
                const std::size_t count = std::min<std::size_t>(_uLength, m_strData.size() - _uOffset);
                _buffer.Append(m_strData.data() + _uOffset, static_cast<std::uint32_t>(count));
            }
            m_vecReads.push_back({_uOffset, _buffer.GetSize()});
            m_uPosition = _uOffset + _buffer.GetSize();
        }

        // With "abcd" announced as 10, a Read that delivers all four bytes still leaves this true,
        // since 4 is below 10.
        bool HasData() override { return m_uPosition < GetSize(); }

        struct CRead
        {
            std::uint32_t m_uOffset;
            std::uint32_t m_uDelivered;
        };

        const std::string& GetData() const { return m_strData; }
        const std::vector<std::uint32_t>& GetWriteSizes() const { return m_vecWriteSizes; }
        const std::vector<CRead>& GetReads() const { return m_vecReads; }
        std::vector<std::uint32_t> GetDeliveredSizes() const
        {
            std::vector<std::uint32_t> vecSizes;
            for (const CRead& read : m_vecReads)
                vecSizes.push_back(read.m_uDelivered);
            return vecSizes;
        }

    private:
        std::string m_strData;
        std::vector<std::uint32_t> m_vecWriteSizes;
        std::vector<CRead> m_vecReads;
        std::uint32_t m_uAnnounced = 0;
        bool m_bAnnounced = false;
    };
}
