#pragma once

#include <cstdint>

// The integer steps of the rasteriser's row set-up, apart so that the tests
// can hold them against plain division.
namespace D3D9
{
    // Division rounding down and up; _iDivisor > 0.
    inline std::int64_t FloorDiv(std::int64_t _iValue, std::int64_t _iDivisor)
    {
        std::int64_t iQuotient = _iValue / _iDivisor;
        if ((_iValue % _iDivisor) != 0 && _iValue < 0)
            --iQuotient;
        return iQuotient;
    }

    inline std::int64_t CeilDiv(std::int64_t _iValue, std::int64_t _iDivisor)
    {
        return -FloorDiv(-_iValue, _iDivisor);
    }

    // floor(K / D) of a value K that grows by the same step from one row to
    // the next: the quotient and the remainder are carried along, so a row
    // costs two additions and a compare instead of a division. Exact for any
    // K, step and D > 0 whose sums stay within 63 bits.
    class CFloorStepper
    {
    public:
        void Start(std::int64_t _iValue, std::int64_t _iStep, std::int64_t _iDivisor)
        {
            m_iDivisor = _iDivisor;
            m_iQuotient = FloorDiv(_iValue, _iDivisor);
            m_iRemainder = _iValue - m_iQuotient * _iDivisor;
            m_iStepQuotient = FloorDiv(_iStep, _iDivisor);
            m_iStepRemainder = _iStep - m_iStepQuotient * _iDivisor;
        }

        // floor(K / D) of the current row.
        std::int64_t Get() const { return m_iQuotient; }

        void Next()
        {
            m_iQuotient += m_iStepQuotient;
            m_iRemainder += m_iStepRemainder;
            if (m_iRemainder >= m_iDivisor)
            {
                m_iRemainder -= m_iDivisor;
                ++m_iQuotient;
            }
        }

    private:
        std::int64_t m_iQuotient = 0;
        // Within 0 to D - 1, as are the step's.
        std::int64_t m_iRemainder = 0;
        std::int64_t m_iDivisor = 1;
        std::int64_t m_iStepQuotient = 0;
        std::int64_t m_iStepRemainder = 0;
    };
}
