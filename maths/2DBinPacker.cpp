/*
 * Packs rectangles into a list of owned bins. Insert tries every existing bin in order. It then
 * grows the newest, current bin or opens a new one, until the element fits, the maximum bin count
 * is reached, or a bin opened in the same call proves too small. Bins come only from CreateBin, so
 * spacing settings reach only the bins made after them. Clear resets the list and the current
 * pointer together.
 */
#include "maths/2DBinPacker.h"

#include "base/Assert.h"

namespace Base
{
    C2DBinPacker::C2DBinPacker(const Maths::C2DSize<std::uint32_t>& _initialBinSize)
        : m_InitialBinSize(_initialBinSize)
    {
    }

    C2DBinPacker::~C2DBinPacker()
    {
        Clear();
    }

    void C2DBinPacker::SetSpacing(std::int32_t _iMode, std::uint32_t _uSpacingX, std::uint32_t _uSpacingY)
    {
        m_iSpacingMode = _iMode;
        m_uSpacingX = _uSpacingX;
        m_uSpacingY = _uSpacingY;
    }

    C2DBin* C2DBinPacker::CreateBin()
    {
        return new C2DBin(m_InitialBinSize, m_uSpacingX, m_uSpacingY, m_iSpacingMode);
    }

    void C2DBinPacker::AddBin(bool* _pNewBin)
    {
        // The vector owns the bin and the current pointer only borrows it, so the pointer is taken
        // from the vector after the bin is stored.
        m_Bins.emplace_back(CreateBin());
        m_pCurrentBin = m_Bins.back().get();
        if (_pNewBin)
            *_pNewBin = true;
    }

    // Returns false when no bin within the count, or no bin the packer can
    // make, takes the element; ends the program when the element can never
    // fit.
    bool C2DBinPacker::Insert(std::int32_t _iId, const Maths::C2DSize<std::uint32_t>& _size, bool* _pNewBin)
    {
        if (_pNewBin)
            *_pNewBin = false;

        // A bin opened by this call holds nothing else: when even it, grown
        // as far as it can, does not take the element, no later bin will.
        const C2DBin* pOpenedHere = nullptr;
        if (!m_pCurrentBin)
        {
            AddBin(_pNewBin);
            pOpenedHere = m_pCurrentBin;
        }

        // Widened to 64 bits so that a size near the 32-bit limit plus the spacing cannot wrap and
        // slip under the bin size check.
        const std::uint64_t uPaddedWidth = static_cast<std::uint64_t>(_size.width) + m_uSpacingX;
        const std::uint64_t uPaddedHeight = static_cast<std::uint64_t>(_size.height) + m_uSpacingY;
        const Maths::C2DSize<std::uint32_t>& currentSize = m_pCurrentBin->GetSize();
        if (uPaddedWidth > currentSize.width || uPaddedHeight > currentSize.height)
        {
            const bool bOverMaximum = uPaddedWidth > m_MaxBinSize.width || uPaddedHeight > m_MaxBinSize.height;
            VerifyFatal(m_bGrowable && !bOverMaximum, "0",
                        "Bin's maximum size is smaller than element, we will never be able to fit this in");
        }

        for (const std::unique_ptr<C2DBin>& pBin : m_Bins)
            if (pBin->Insert(_iId, _size))
                return true;

        // Once the bin count reaches the maximum, neither growth nor a new bin is tried, and the
        // call returns false.
        while (m_Bins.size() < m_uMaxBinCount)
        {
            bool bGrown = false;
            // The bin grows only when growth is allowed, the next size differs from the current
            // one and it stays within the maximum. For example, with the default 1024 by 1024
            // maximum, a 512 by 512 bin doubling to 1024 by 1024 grows, while a 1024 by 1024 bin
            // opens a new bin instead.
            const Maths::C2DSize<std::uint32_t> nextSize = m_pCurrentBin->GetNextSize();
            // A side of length 0 does not grow by doubling.
            if (m_bGrowable && nextSize != m_pCurrentBin->GetSize() && nextSize.width <= m_MaxBinSize.width &&
                nextSize.height <= m_MaxBinSize.height)
                bGrown = m_pCurrentBin->Grow();
            if (!bGrown)
            {
                if (m_pCurrentBin == pOpenedHere)
                    return false;
                AddBin(_pNewBin);
                pOpenedHere = m_pCurrentBin;
            }
            // Only the grown or new bin is retried, because the other bins are unchanged since the
            // first pass failed on them.
            if (m_pCurrentBin->Insert(_iId, _size))
                return true;
        }
        return false;
    }

    C2DBin* C2DBinPacker::GetBin(std::uint32_t _uIndex) const
    {
        return _uIndex < m_Bins.size() ? m_Bins[_uIndex].get() : nullptr;
    }

    Maths::C2DSize<std::uint32_t> C2DBinPacker::GetBinSize(std::uint32_t _uIndex) const
    {
        if (_uIndex < m_Bins.size())
            return m_Bins[_uIndex]->GetSize();
        return m_pCurrentBin ? m_pCurrentBin->GetSize() : Maths::C2DSize<std::uint32_t>(0, 0);
    }

    void C2DBinPacker::Clear()
    {
        m_Bins.clear();
        // Reset together with the list; otherwise it would point into a deleted bin and IsEmpty
        // would stay false.
        m_pCurrentBin = nullptr;
    }
}
