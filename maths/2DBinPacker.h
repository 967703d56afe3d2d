#pragma once

#include "base/TypeInfo.h"
#include "maths/2DBin.h"
#include "maths/Size2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Base
{
    // Places rectangles of given pixel sizes (images) into one or more bins
    // (textures) without overlap, with an optional gap between them and from
    // the bins' edges. The first insertion opens the first bin; the newest
    // bin grows by doubling up to the maximum bin size, then a new bin opens,
    // up to the maximum bin count. Growth repacks the bin, so positions read
    // before it may change.
    class C2DBinPacker
    {
        BASE_DECLARE_ROOT_TYPE(C2DBinPacker)
    public:
        explicit C2DBinPacker(const Maths::C2DSize<std::uint32_t>& _initialBinSize);
        virtual ~C2DBinPacker();
        C2DBinPacker(const C2DBinPacker&) = delete;
        C2DBinPacker& operator=(const C2DBinPacker&) = delete;

        // Settings reach the bins created afterwards.
        void SetMaxBinSize(const Maths::C2DSize<std::uint32_t>& _size) { m_MaxBinSize = _size; }
        // 0xFFFFFFFF, the default, means no limit.
        void SetMaxBinCount(std::uint32_t _uCount) { m_uMaxBinCount = _uCount; }
        // Mode bits: 1 keeps the spacing from the bins' edges, 2 between
        // neighbouring elements, 3 both, 0 none.
        void SetSpacing(std::int32_t _iMode, std::uint32_t _uSpacingX, std::uint32_t _uSpacingY);
        std::int32_t GetSpacingMode() const { return m_iSpacingMode; }
        std::uint32_t GetSpacingX() const { return m_uSpacingX; }
        std::uint32_t GetSpacingY() const { return m_uSpacingY; }
        void DisableGrowth() { m_bGrowable = false; }
        bool CanGrow() const { return m_bGrowable; }

        // Places the element in the first bin that takes it, growing the
        // newest bin or opening new ones as needed; *_pNewBin (when given)
        // tells whether a bin was opened. Returns false when the element fits
        // no bin within the maximum bin count, or no bin the packer can ever
        // make. An element that can never fit (larger than the newest bin
        // when growth is off, or than the maximum bin size, spacing included)
        // is reported and ends the program.
        bool Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size, bool* _pNewBin = nullptr);

        std::uint32_t GetBinCount() const { return static_cast<std::uint32_t>(m_Bins.size()); }
        // Null for an index at or past the count.
        C2DBin* GetBin(std::uint32_t _uIndex) const;
        // That bin's size; for an index at or past the count the newest bin's
        // size, and (0, 0) when there is no bin.
        Maths::C2DSize<std::uint32_t> GetBinSize(std::uint32_t _uIndex) const;
        bool IsEmpty() const { return m_Bins.empty() && !m_pCurrentBin; }

        // Deletes every bin.
        void Clear();

    protected:
        // A new bin of the initial size with the current spacing; the caller
        // owns it.
        virtual C2DBin* CreateBin();

    private:
        // Opens a bin, makes it current and sets *_pNewBin when given.
        void AddBin(bool* _pNewBin);

        Maths::C2DSize<std::uint32_t> m_InitialBinSize;
        std::uint32_t m_uSpacingX = 0;
        std::uint32_t m_uSpacingY = 0;
        std::int32_t m_iSpacingMode = 0;
        Maths::C2DSize<std::uint32_t> m_MaxBinSize = Maths::C2DSize<std::uint32_t>(1024, 1024);
        std::vector<std::unique_ptr<C2DBin>> m_Bins;
        C2DBin* m_pCurrentBin = nullptr;
        std::uint32_t m_uMaxBinCount = 0xFFFFFFFFu;
        bool m_bGrowable = true;
    };
}
