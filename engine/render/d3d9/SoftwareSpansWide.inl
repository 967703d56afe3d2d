// The pixel loop of one vector width, included once per width by
// SoftwareSpans.cpp inside a namespace of that width. The includer defines:
// - VI and VF, the integer and float vector types, and s_iLanes, the 32-bit
//   lanes of one (the pixels of a block);
// - HM_W(name), the width's name of an intrinsic the widths share
//   (_mm256_name, _mm512_name);
// - Zero, Or, And, ShiftBytes8 (each 128-bit part right by 8 bytes),
//   Broadcast128, LaneSteps (0, 1, 2 ... as floats), First and Last (the
//   first and last lane), IsZero, StoreLanes and LoadLanes (aligned arrays),
//   Gather (32-bit texels at byte offsets), Window (a row's s_iLanes texels
//   from a pointer on, the lane of each pixel picked by its place),
//   LoadWhole and StoreWhole (a block's pixels), LoadPart and
//   StorePart (the first _iCount of them), SameLanes (whether the first
//   _iCount lanes of two are equal);
// - HM_WIDE, the attribute of a function compiled for the width's
//   instruction sets, and HM_WIDE_INLINE and HM_WIDE_INLINE_LAMBDA, those of
//   a function and of a lambda inlined into the loop. Every function that
//   works on the width's vectors carries one of them.
//
// A block's pixels are worked on in two registers of 16-bit lanes: the even
// bytes of each pixel (blue, red) and the odd ones (green, alpha), each
// pixel's pair in its own 32-bit lane. Splitting and joining them are ands
// and shifts, which leave the shuffle units to the texel windows; every
// channel goes through the very integer steps of the plain loop. 32-bit
// textures only: a 4-byte gather of a 3-byte texel could read past the
// texture. Fast-math is off, so the float steps are the plain loop's own.

HM_WIDE_INLINE VI DivideBy255(VI _lanes)
{
    return HM_W(mulhi_epu16)(HM_W(add_epi16)(_lanes, HM_W(set1_epi16)(128)), HM_W(set1_epi16)(257));
}

// LerpLanes with the weight given times 128: a + ((b - a) x w + 128) / 256,
// rounded down, is what the multiply-high with rounding gives,
// ((b - a) x 128w + 2^14) / 2^15; adding a x 256 inside the floor changes
// nothing, so this is LerpLanes exactly.
HM_WIDE_INLINE VI Lerp(VI _a, VI _b, VI _weight128)
{
    return HM_W(add_epi16)(_a, HM_W(mulhrs_epi16)(HM_W(sub_epi16)(_b, _a), _weight128));
}

// The blue and red bytes of each pixel in its two 16-bit lanes.
HM_WIDE_INLINE VI EvenBytes(VI _pixels)
{
    return And(_pixels, HM_W(set1_epi32)(0x00FF00FF));
}

// The green and alpha bytes of each pixel in its two 16-bit lanes.
HM_WIDE_INLINE VI OddBytes(VI _pixels)
{
    return HM_W(srli_epi16)(_pixels, 8);
}

// The pixels back from their even and odd lanes, each at most 255.
HM_WIDE_INLINE VI JoinBytes(VI _even, VI _odd)
{
    return Or(_even, HM_W(slli_epi16)(_odd, 8));
}

// The texels _a and _b of each pixel weighed by _weight128 (LerpLanes),
// split into their even and odd lanes.
HM_WIDE_INLINE void LerpTexels(VI _a, VI _b, VI _weight128, VI& _even, VI& _odd)
{
    _even = Lerp(EvenBytes(_a), EvenBytes(_b), _weight128);
    _odd = Lerp(OddBytes(_a), OddBytes(_b), _weight128);
}

// _alpha: each pixel's source alpha in both of its 16-bit lanes. Sums of the
// add blend above 255 are saturated when the lanes are joined.
template <int iBlend>
HM_WIDE_INLINE VI BlendLanes(VI _source, VI _dest, VI _alpha)
{
    if constexpr (iBlend == SpanBlend_AlphaBlend)
    {
        const VI inverse = HM_W(sub_epi16)(HM_W(set1_epi16)(255), _alpha);
        return DivideBy255(HM_W(add_epi16)(HM_W(mullo_epi16)(_source, _alpha), HM_W(mullo_epi16)(_dest, inverse)));
    }
    else if constexpr (iBlend == SpanBlend_Add)
    {
        (void)_alpha;
        return HM_W(min_epu16)(HM_W(add_epi16)(_source, _dest), HM_W(set1_epi16)(255));
    }
    else
    {
        (void)_dest;
        (void)_alpha;
        return _source;
    }
}

// Texture addressing of a block's positions, as Address does it: _iMode 0
// clamps, 1 wraps a power of two, 2 wraps any other size.
HM_WIDE_INLINE VI AddressLanes(VI _lanes, std::int32_t _iSize, int _iMode)
{
    if (_iMode == 0)
        return HM_W(min_epi32)(HM_W(max_epi32)(_lanes, Zero()), HM_W(set1_epi32)(_iSize - 1));
    if (_iMode == 1)
        return And(_lanes, HM_W(set1_epi32)(_iSize - 1));
    alignas(64) std::int32_t aiLanes[s_iLanes];
    StoreLanes(aiLanes, _lanes);
    for (std::int32_t& iLane : aiLanes)
        iLane = Address(iLane, _iSize, true);
    return LoadLanes(aiLanes);
}

// _bInRange: every value of the span is known to lie within the clamp,
// which then changes none.
HM_WIDE_INLINE VI TexelCoordinates(VF _base, VF _delta, VF _index, bool _bInRange = false)
{
    const VF value = HM_W(add_ps)(_base, HM_W(mul_ps)(_delta, _index));
    if (_bInRange)
        return HM_W(cvtps_epi32)(value);
    const VF clamped = HM_W(min_ps)(HM_W(max_ps)(value, HM_W(set1_ps)(-s_fMaxTexelCoordinate)),
                                    HM_W(set1_ps)(s_fMaxTexelCoordinate));
    return HM_W(cvtps_epi32)(clamped);
}

// Whether the values a span's blocks compute from _fBase and _fDelta, the
// lanes past its end included, all lie within the clamp: base + delta x i
// rounds monotonically in i, so the first and the last lane tell.
HM_WIDE_INLINE bool IsSpanInRange(float _fBase, float _fDelta, std::int32_t _iCount)
{
    const std::int32_t iLastLane = (_iCount + s_iLanes - 1) / s_iLanes * s_iLanes - 1;
    const float fFirst = _fBase + _fDelta * 0.0f;
    const float fLast = _fBase + _fDelta * static_cast<float>(iLastLane);
    return fFirst >= -s_fMaxTexelCoordinate && fFirst <= s_fMaxTexelCoordinate &&
           fLast >= -s_fMaxTexelCoordinate && fLast <= s_fMaxTexelCoordinate;
}

// Whether a span runs along two texel rows of a texture wider than a block,
// neither row exact, with its positions within the clamp and no alpha fill
// of the texture. The rows' position is the one the loop works out, in the
// same single-precision steps on one lane.
HM_WIDE_INLINE bool IsRowWindowsSpan(const CShadeContext& _context, const CSpan& _span)
{
    if (_span.m_fDT != 0.0f || _context.m_iTextureWidth <= s_iLanes || _context.m_uTextureAlphaFill != 0 ||
        !IsSpanInRange(_span.m_fS, _span.m_fDS, _span.m_iCount))
        return false;
    __m128 t = _mm_add_ss(_mm_set_ss(_span.m_fT), _mm_mul_ss(_mm_set_ss(_span.m_fDT), _mm_setzero_ps()));
    t = _mm_min_ss(_mm_max_ss(t, _mm_set_ss(-s_fMaxTexelCoordinate)), _mm_set_ss(s_fMaxTexelCoordinate));
    return ((_mm_cvtss_si32(t) - 128) & 255) != 0;
}

// The weights (times 128) of a block's positions in 1/256 texel, in both
// 16-bit lanes of each pixel: they serve the even and the odd lanes alike.
// The low byte of each position, copied to both lanes, is its fraction.
HM_WIDE_INLINE VI SpreadWeights(VI _positions)
{
    const VI lowBytes = Broadcast128(_mm_setr_epi8(0, -128, 0, -128, 4, -128, 4, -128, 8, -128, 8, -128, 12, -128,
                                                   12, -128));
    return HM_W(slli_epi16)(HM_W(shuffle_epi8)(_positions, lowBytes), 7);
}

// Texel positions run one way along a span, so the first and the last lane
// of a block's left texels _x0 hold the smallest and the largest. When every
// left texel and the one right of it lie inside a row of _iWidth texels
// (addressing then changes neither) and within s_iLanes of each other, the
// block reads them from two windows of the row: _uBase, the byte the left
// window starts at (the smaller end, early enough to end within the row),
// and _places, each pixel's texel in it.
HM_WIDE_INLINE bool FindRowWindows(VI _x0, std::int32_t _iWidth, std::size_t& _uBase, VI& _places)
{
    const std::int32_t iFirst = First(_x0);
    const std::int32_t iLast = Last(_x0);
    const std::int32_t iLow = std::min(iFirst, iLast);
    const std::int32_t iHigh = std::max(iFirst, iLast);
    if (iLow < 0 || iHigh > _iWidth - 2 || iHigh - iLow >= s_iLanes)
        return false;
    const std::int32_t iBase = std::min(iLow, _iWidth - 1 - s_iLanes);
    _places = HM_W(sub_epi32)(_x0, HM_W(set1_epi32)(iBase));
    _uBase = static_cast<std::size_t>(iBase) * 4;
    return true;
}

// Shorter spans do not keep their blends: on small quads keeping them costs
// more than it saves.
constexpr std::int32_t s_iMinKeptPixels = 8 * s_iLanes;

// A kept texel row's blends from a span's first column on, as plain
// pointers the loop keeps in registers.
struct CKeptRow
{
    std::uint8_t* m_pPositions = nullptr;
    std::uint8_t* m_pEven = nullptr;
    std::uint8_t* m_pOdd = nullptr;

    CKeptRow() = default;
    CKeptRow(CSpanRows::CRow& _row, std::int32_t _iX)
        : m_pPositions(reinterpret_cast<std::uint8_t*>(_row.m_vPositions.data() + _iX)),
          m_pEven(reinterpret_cast<std::uint8_t*>(_row.m_vEven.data() + _iX)),
          m_pOdd(reinterpret_cast<std::uint8_t*>(_row.m_vOdd.data() + _iX))
    {
    }

    // The blends of pixels _i on, if kept at positions _s for the first
    // _iCount of them.
    HM_WIDE_INLINE bool Get(std::int32_t _i, VI _s, std::int32_t _iCount, VI& _even, VI& _odd) const
    {
        const std::size_t uOffset = static_cast<std::size_t>(_i) * 4;
        if (!SameLanes(LoadWhole(m_pPositions + uOffset), _s, _iCount))
            return false;
        _even = LoadWhole(m_pEven + uOffset);
        _odd = LoadWhole(m_pOdd + uOffset);
        return true;
    }

    // Keeps the blends of pixels _i on, worked out at positions _s: the
    // whole block, since lanes past a span's end hold the blends at their own
    // positions too.
    HM_WIDE_INLINE void Keep(std::int32_t _i, VI _s, VI _even, VI _odd) const
    {
        const std::size_t uOffset = static_cast<std::size_t>(_i) * 4;
        StoreWhole(m_pPositions + uOffset, _s);
        StoreWhole(m_pEven + uOffset, _even);
        StoreWhole(m_pOdd + uOffset, _odd);
    }
};

// One side of the stage operation, as CSideMasks::Pick does it: _aSide holds
// the masks of the texel, the diffuse colour and the constant one.
HM_WIDE_INLINE VI PickSide(VI _texel, VI _diffuse, const VI* _aSide)
{
    return Or(Or(And(_texel, _aSide[0]), And(_diffuse, _aSide[1])), _aSide[2]);
}

// A mask of CSideMasks (16-bit lanes blue, green, red, alpha of a pixel) for
// the lanes of one pixel in the even (_iFirst 0) or odd (_iFirst 1)
// register.
HM_WIDE_INLINE VI LaneMask(__m128i _mask, int _iFirst)
{
    const std::uint32_t uLow =
        static_cast<std::uint16_t>(_iFirst == 0 ? _mm_extract_epi16(_mask, 0) : _mm_extract_epi16(_mask, 1));
    const std::uint32_t uHigh =
        static_cast<std::uint16_t>(_iFirst == 0 ? _mm_extract_epi16(_mask, 2) : _mm_extract_epi16(_mask, 3));
    return HM_W(set1_epi32)(static_cast<int>(uLow | (uHigh << 16)));
}

// bRowWindows: the span is known to run along two texel rows of a 32-bit
// texture wider than a block, neither of them exact, with its positions
// within the clamp and no alpha fill of the texture: the loop then leaves
// out the tests of the other cases. bKeep: such a span, long enough to keep
// its rows' blends in _span.m_pRows.
template <int iTexture, int iBlend, bool bConstantColor, bool bModulate, bool bRowWindows, bool bKeep = false>
HM_WIDE void ShadeSpanAs(const CShadeContext& _context, const CSpan& _span)
{
    if constexpr (iTexture == SpanTexture_Linear && !bRowWindows)
    {
        if (IsRowWindowsSpan(_context, _span))
        {
            if (_span.m_pRows != nullptr && _span.m_iCount >= s_iMinKeptPixels)
                ShadeSpanAs<iTexture, iBlend, bConstantColor, bModulate, true, true>(_context, _span);
            else
                ShadeSpanAs<iTexture, iBlend, bConstantColor, bModulate, true, false>(_context, _span);
            return;
        }
    }
    const std::uint32_t uConstantDiffuse = ConstantDiffuse<bConstantColor>(_span);
    const VI zero = Zero();
    const VI alphaFill = HM_W(set1_epi32)(static_cast<int>(_context.m_uAlphaFill));
    const VI textureAlphaFill = HM_W(set1_epi32)(static_cast<int>(_context.m_uTextureAlphaFill));
    // The alpha fill of the split texels: or-ed in after the weighing, since
    // weighing four alphas of 255 gives 255.
    const bool bTextureAlphaFill = !bRowWindows && _context.m_uTextureAlphaFill != 0;
    const VI textureAlphaEven = EvenBytes(textureAlphaFill);
    const VI textureAlphaOdd = OddBytes(textureAlphaFill);
    // The alpha lane of each pixel in the odd register copied over both.
    const VI spreadAlpha =
        Broadcast128(_mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
    const VI constantDiffuse = HM_W(set1_epi32)(static_cast<int>(uConstantDiffuse));
    const VI constantDiffuseEven = EvenBytes(constantDiffuse);
    const VI constantDiffuseOdd = OddBytes(constantDiffuse);
    const VF laneSteps = LaneSteps();
    const VF blockStep = HM_W(set1_ps)(static_cast<float>(s_iLanes));
    const VF baseS = HM_W(set1_ps)(_span.m_fS);
    const VF baseT = HM_W(set1_ps)(_span.m_fT);
    const VF deltaS = HM_W(set1_ps)(_span.m_fDS);
    const VF deltaT = HM_W(set1_ps)(_span.m_fDT);
    VF aBaseColor[4];
    VF aDeltaColor[4];
    for (int c = 0; c < 4; ++c)
    {
        aBaseColor[c] = HM_W(set1_ps)(_span.m_afColor[c]);
        aDeltaColor[c] = HM_W(set1_ps)(_span.m_afDColor[c]);
    }
    const std::int32_t iWidth = _context.m_iTextureWidth;
    const std::int32_t iHeight = _context.m_iTextureHeight;
    const int iModeU = !_context.m_bWrapU ? 0 : ((iWidth & (iWidth - 1)) == 0 ? 1 : 2);
    const int iModeV = !_context.m_bWrapV ? 0 : ((iHeight & (iHeight - 1)) == 0 ? 1 : 2);
    const VI pitch = HM_W(set1_epi32)(static_cast<int>(_context.m_uTexturePitch));
    const VI lowByte = HM_W(set1_epi32)(255);
    const VI half = HM_W(set1_epi32)(128);
    const VI one = HM_W(set1_epi32)(1);
    // The masks of the two sides, for the even and the odd lanes.
    VI aSideAEven[3];
    VI aSideAOdd[3];
    VI aSideBEven[3];
    VI aSideBOdd[3];
    if constexpr (!bModulate)
    {
        const CSideMasks sideA(_context.m_uColorA, _context.m_uAlphaA);
        const CSideMasks sideB(_context.m_uColorB, _context.m_uAlphaB);
        const __m128i aMasksA[3] = {sideA.m_Texture, sideA.m_Diffuse, sideA.m_One};
        const __m128i aMasksB[3] = {sideB.m_Texture, sideB.m_Diffuse, sideB.m_One};
        for (int k = 0; k < 3; ++k)
        {
            aSideAEven[k] = LaneMask(aMasksA[k], 0);
            aSideAOdd[k] = LaneMask(aMasksA[k], 1);
            aSideBEven[k] = LaneMask(aMasksB[k], 0);
            aSideBOdd[k] = LaneMask(aMasksB[k], 1);
        }
    }

    // A span along a texel row (T constant, as over any quad that is not
    // rotated) reads the same two rows at every pixel: their offsets and
    // weight are worked out once. T + 0 x i is T, so they are the very values
    // each pixel would compute.
    const bool bFixedRows = bRowWindows || _span.m_fDT == 0.0f;
    VI fixedT = zero;
    VI fixedRowA = zero;
    VI fixedRowB = zero;
    // Along fixed rows of a texture wider than a block, the pixels of a block
    // whose left texels lie within s_iLanes neighbours (any magnification, or
    // one texel per pixel) read their texels from two windows of each row
    // instead of gathering them one by one.
    const bool bWindows = bRowWindows || (iTexture == SpanTexture_Linear && bFixedRows && iWidth > s_iLanes);
    bool bExactRows = false;
    VI fixedWeightY = zero;
    const std::uint8_t* pRowA = nullptr;
    const std::uint8_t* pRowB = nullptr;
    if (iTexture == SpanTexture_Linear && bFixedRows)
    {
        fixedT = HM_W(sub_epi32)(TexelCoordinates(baseT, deltaT, HM_W(setzero_ps)()), half);
        const VI y0 = HM_W(srai_epi32)(fixedT, 8);
        fixedRowA = HM_W(mullo_epi32)(AddressLanes(y0, iHeight, iModeV), pitch);
        fixedRowB = HM_W(mullo_epi32)(AddressLanes(HM_W(add_epi32)(y0, one), iHeight, iModeV), pitch);
        bExactRows = !bRowWindows && (First(fixedT) & 255) == 0;
        pRowA = _context.m_pTexture + static_cast<std::uint32_t>(First(fixedRowA));
        pRowB = _context.m_pTexture + static_cast<std::uint32_t>(First(fixedRowB));
        fixedWeightY = SpreadWeights(fixedT);
    }
    const bool bSInRange = bRowWindows || IsSpanInRange(_span.m_fS, _span.m_fDS, _span.m_iCount);
    // The two texel rows' blends kept from the rows above (at a clamped edge
    // both rows are one, whose blends the loop does not need twice).
    CKeptRow keptA;
    CKeptRow keptB;
    // Whether the last block found both rows kept: the loop for such blocks
    // is tried again only then.
    bool bBothKept = false;
    if constexpr (bKeep)
    {
        CSpanRows::CRow* pRowKeptA = nullptr;
        CSpanRows::CRow* pRowKeptB = nullptr;
        const std::int32_t iBlocks = (_span.m_iCount + s_iLanes - 1) / s_iLanes;
        if (pRowA != pRowB &&
            _span.m_pRows->Take(pRowA, pRowB, _span.m_iX, _span.m_iX + iBlocks * s_iLanes, pRowKeptA, pRowKeptB))
        {
            keptA = CKeptRow(*pRowKeptA, _span.m_iX);
            keptB = CKeptRow(*pRowKeptB, _span.m_iX);
            bBothKept = true;
        }
    }
    // A white side of the constant diffuse colour leaves the texel as it is:
    // (x x 255 + 128) x 257 / 2^16 rounds down to x for every byte x.
    const bool bWhiteEven = bConstantColor && (uConstantDiffuse & 0x00FF00FFu) == 0x00FF00FFu;
    const bool bWhiteOdd = bConstantColor && (uConstantDiffuse & 0xFF00FF00u) == 0xFF00FF00u;
    // Combines a block's texels with the diffuse colour and blends them into
    // its first _iInBlock target pixels.
    const auto shadeBlock = [&](VI _texelEven, VI _texelOdd, VI _diffuseEven, VI _diffuseOdd,
                                std::uint8_t* _pTarget, std::int32_t _iInBlock) HM_WIDE_INLINE_LAMBDA {
        VI sourceEven;
        VI sourceOdd;
        if constexpr (bModulate)
        {
            sourceEven = bWhiteEven ? _texelEven : DivideBy255(HM_W(mullo_epi16)(_texelEven, _diffuseEven));
            sourceOdd = bWhiteOdd ? _texelOdd : DivideBy255(HM_W(mullo_epi16)(_texelOdd, _diffuseOdd));
        }
        else
        {
            sourceEven = DivideBy255(HM_W(mullo_epi16)(PickSide(_texelEven, _diffuseEven, aSideAEven),
                                                       PickSide(_texelEven, _diffuseEven, aSideBEven)));
            sourceOdd = DivideBy255(HM_W(mullo_epi16)(PickSide(_texelOdd, _diffuseOdd, aSideAOdd),
                                                      PickSide(_texelOdd, _diffuseOdd, aSideBOdd)));
        }

        VI destEven = zero;
        VI destOdd = zero;
        VI alpha = zero;
        if constexpr (iBlend != SpanBlend_Replace)
        {
            const VI dest = _iInBlock == s_iLanes ? LoadWhole(_pTarget) : LoadPart(_pTarget, _iInBlock);
            destEven = EvenBytes(dest);
            destOdd = OddBytes(dest);
        }
        if constexpr (iBlend == SpanBlend_AlphaBlend)
            alpha = HM_W(shuffle_epi8)(sourceOdd, spreadAlpha);
        const VI result = Or(JoinBytes(BlendLanes<iBlend>(sourceEven, destEven, alpha),
                                       BlendLanes<iBlend>(sourceOdd, destOdd, alpha)),
                             alphaFill);
        if (_iInBlock == s_iLanes)
            StoreWhole(_pTarget, result);
        else
            StorePart(_pTarget, result, _iInBlock);
    };
    if constexpr (bKeep && bConstantColor)
    {
        // A texel row not kept at the span's middle block is taken to be new
        // to it: its blends are worked out for the whole span first, in a
        // loop of their own, before the loop below draws. (The first block
        // may lie left of where the row above began, past a slanted edge.)
        if (bBothKept && _span.m_iCount >= s_iLanes)
        {
            const std::int32_t iMiddle = _span.m_iCount / s_iLanes / 2 * s_iLanes;
            const VI s = HM_W(sub_epi32)(
                TexelCoordinates(baseS, deltaS,
                                 HM_W(add_ps)(laneSteps, HM_W(set1_ps)(static_cast<float>(iMiddle))), true),
                half);
            VI unusedEven;
            VI unusedOdd;
            const auto keepRow = [&](const CKeptRow& _kept, const std::uint8_t* _pRow) HM_WIDE_INLINE_LAMBDA {
                VF blockIndex = laneSteps;
                for (std::int32_t i = 0; i + s_iLanes <= _span.m_iCount;
                     i += s_iLanes, blockIndex = HM_W(add_ps)(blockIndex, blockStep))
                {
                    const VI blockS = HM_W(sub_epi32)(TexelCoordinates(baseS, deltaS, blockIndex, true), half);
                    std::size_t uBase = 0;
                    VI places = zero;
                    // Blocks at an edge are left to the loop's general steps.
                    if (!FindRowWindows(HM_W(srai_epi32)(blockS, 8), iWidth, uBase, places))
                        continue;
                    const VI left = Window(_pRow + uBase, places);
                    const VI right = Window(_pRow + uBase + 4, places);
                    const VI weightX = SpreadWeights(blockS);
                    VI even;
                    VI odd;
                    LerpTexels(left, right, weightX, even, odd);
                    _kept.Keep(i, blockS, even, odd);
                }
            };
            if (!keptA.Get(iMiddle, s, s_iLanes, unusedEven, unusedOdd))
                keepRow(keptA, pRowA);
            if (!keptB.Get(iMiddle, s, s_iLanes, unusedEven, unusedOdd))
                keepRow(keptB, pRowB);
        }
    }
    std::uint8_t* pTarget = _span.m_pTarget;
    // The pixel indices of the block: small integers, exact in single
    // precision however often the step is added.
    VF index = laneSteps;
    // The last block may hold fewer pixels than lanes: its other lanes sample
    // texels inside the texture (addressing keeps them there) and are neither
    // read from nor written to the target.
    for (std::int32_t i = 0; i < _span.m_iCount;
         i += s_iLanes, pTarget += 4 * s_iLanes, index = HM_W(add_ps)(index, blockStep))
    {
        if constexpr (bKeep && bConstantColor)
        {
            // Whole blocks whose two rows' blends are both kept only blend
            // the rows: a loop of their own, for the rows of a magnified
            // quad that share both texel rows with the row above.
            if (bBothKept)
            {
                for (; i + s_iLanes <= _span.m_iCount;
                     i += s_iLanes, pTarget += 4 * s_iLanes, index = HM_W(add_ps)(index, blockStep))
                {
                    const VI s = HM_W(sub_epi32)(TexelCoordinates(baseS, deltaS, index, true), half);
                    VI upperEven;
                    VI upperOdd;
                    VI lowerEven;
                    VI lowerOdd;
                    if (!keptA.Get(i, s, s_iLanes, upperEven, upperOdd) ||
                        !keptB.Get(i, s, s_iLanes, lowerEven, lowerOdd))
                    {
                        bBothKept = false;
                        break;
                    }
                    shadeBlock(Lerp(upperEven, lowerEven, fixedWeightY), Lerp(upperOdd, lowerOdd, fixedWeightY),
                               constantDiffuseEven, constantDiffuseOdd, pTarget, s_iLanes);
                }
                if (i >= _span.m_iCount)
                    break;
            }
        }
        const std::int32_t iInBlock = std::min<std::int32_t>(s_iLanes, _span.m_iCount - i);

        VI diffuseEven = constantDiffuseEven;
        VI diffuseOdd = constantDiffuseOdd;
        if constexpr (!bConstantColor)
        {
            VI aChannels[4];
            for (int c = 0; c < 4; ++c)
                aChannels[c] = HM_W(cvtps_epi32)(HM_W(add_ps)(aBaseColor[c], HM_W(mul_ps)(aDeltaColor[c], index)));
            const VI bytes = HM_W(packus_epi16)(HM_W(packs_epi32)(aChannels[2], aChannels[0]),
                                                HM_W(packs_epi32)(aChannels[1], aChannels[3]));
            const VI pairs = HM_W(unpacklo_epi8)(bytes, ShiftBytes8(bytes));
            const VI packed = HM_W(unpacklo_epi16)(pairs, ShiftBytes8(pairs));
            diffuseEven = EvenBytes(packed);
            diffuseOdd = OddBytes(packed);
        }

        VI texelEven = HM_W(set1_epi16)(255);
        VI texelOdd = texelEven;
        if constexpr (iTexture == SpanTexture_Point)
        {
            const VI x = AddressLanes(HM_W(srai_epi32)(TexelCoordinates(baseS, deltaS, index), 8), iWidth, iModeU);
            const VI y = AddressLanes(HM_W(srai_epi32)(TexelCoordinates(baseT, deltaT, index), 8), iHeight, iModeV);
            const VI texels = Or(Gather(_context.m_pTexture,
                                        HM_W(add_epi32)(HM_W(mullo_epi32)(y, pitch), HM_W(slli_epi32)(x, 2))),
                                 textureAlphaFill);
            texelEven = EvenBytes(texels);
            texelOdd = OddBytes(texels);
        }
        else if constexpr (iTexture == SpanTexture_Linear)
        {
            const VI s = HM_W(sub_epi32)(TexelCoordinates(baseS, deltaS, index, bSInRange), half);
            const VI x0 = HM_W(srai_epi32)(s, 8);
            const VI fractionsX = And(s, lowByte);
            // A weight of 0 gives the first of the two texels exactly: with
            // the rows' weight 0 (a texture drawn along texel centres) the
            // lower row is not read, and with the columns' weights 0 too (at
            // one texel per pixel as well) neither is the right column.
            const bool bUpperLeftOnly = bExactRows && IsZero(fractionsX);
            // Each texel row's blend, kept from a row above at these very
            // positions or worked out here.
            bool bKeptA = false;
            bool bKeptB = false;
            VI upperEven = zero;
            VI upperOdd = zero;
            VI lowerEven = zero;
            VI lowerOdd = zero;
            if constexpr (bKeep)
            {
                if (keptA.m_pPositions != nullptr)
                {
                    bKeptA = keptA.Get(i, s, iInBlock, upperEven, upperOdd);
                    bKeptB = keptB.Get(i, s, iInBlock, lowerEven, lowerOdd);
                    bBothKept = bKeptA && bKeptB;
                }
            }
            // Which texels the block still reads.
            const bool bReadA = !bKeptA;
            const bool bReadB = !bExactRows && !bKeptB;
            VI c00 = zero;
            VI c10 = zero;
            VI c01 = zero;
            VI c11 = zero;
            bool bInWindows = false;
            if (bWindows && (bReadA || bReadB))
            {
                std::size_t uBase = 0;
                VI places = zero;
                bInWindows = FindRowWindows(x0, iWidth, uBase, places);
                if (bInWindows)
                {
                    if (bReadA)
                    {
                        c00 = Window(pRowA + uBase, places);
                        if (!bUpperLeftOnly)
                            c10 = Window(pRowA + uBase + 4, places);
                    }
                    if (bReadB)
                    {
                        c01 = Window(pRowB + uBase, places);
                        c11 = Window(pRowB + uBase + 4, places);
                    }
                }
                else if (iModeU == 0)
                {
                    // At a clamped edge of the texture: the left and right
                    // texels clamped as addressing clamps them, both read
                    // from one window of the row's last (or first) texels
                    // when they lie within s_iLanes of each other.
                    const VI left = AddressLanes(x0, iWidth, 0);
                    const VI right = AddressLanes(HM_W(add_epi32)(x0, one), iWidth, 0);
                    const std::int32_t iLeft = std::min(First(left), Last(left));
                    const std::int32_t iRight = std::max(First(right), Last(right));
                    bInWindows = iRight - iLeft < s_iLanes;
                    if (bInWindows)
                    {
                        const std::int32_t iBase = std::min(iLeft, iWidth - s_iLanes);
                        const VI base = HM_W(set1_epi32)(iBase);
                        const VI placesLeft = HM_W(sub_epi32)(left, base);
                        const VI placesRight = HM_W(sub_epi32)(right, base);
                        const std::size_t uBase = static_cast<std::size_t>(iBase) * 4;
                        if (bReadA)
                        {
                            c00 = Window(pRowA + uBase, placesLeft);
                            if (!bUpperLeftOnly)
                                c10 = Window(pRowA + uBase, placesRight);
                        }
                        if (bReadB)
                        {
                            c01 = Window(pRowB + uBase, placesLeft);
                            c11 = Window(pRowB + uBase, placesRight);
                        }
                    }
                }
            }
            VI t = fixedT;
            if (!bInWindows && (bReadA || bReadB))
            {
                // Byte offsets within a row.
                const VI xA = HM_W(slli_epi32)(AddressLanes(x0, iWidth, iModeU), 2);
                const VI xB = HM_W(slli_epi32)(AddressLanes(HM_W(add_epi32)(x0, one), iWidth, iModeU), 2);
                VI yA = fixedRowA;
                VI yB = fixedRowB;
                if (!bFixedRows)
                {
                    t = HM_W(sub_epi32)(TexelCoordinates(baseT, deltaT, index), half);
                    const VI y0 = HM_W(srai_epi32)(t, 8);
                    yA = HM_W(mullo_epi32)(AddressLanes(y0, iHeight, iModeV), pitch);
                    yB = HM_W(mullo_epi32)(AddressLanes(HM_W(add_epi32)(y0, one), iHeight, iModeV), pitch);
                }
                const std::uint8_t* pTexture = _context.m_pTexture;
                if (bReadA)
                {
                    c00 = Gather(pTexture, HM_W(add_epi32)(yA, xA));
                    if (!bUpperLeftOnly)
                        c10 = Gather(pTexture, HM_W(add_epi32)(yA, xB));
                }
                if (bReadB)
                {
                    c01 = Gather(pTexture, HM_W(add_epi32)(yB, xA));
                    c11 = Gather(pTexture, HM_W(add_epi32)(yB, xB));
                }
            }
            if (bUpperLeftOnly)
            {
                texelEven = EvenBytes(c00);
                texelOdd = OddBytes(c00);
            }
            else
            {
                const VI weightX = SpreadWeights(s);
                if (bReadA)
                {
                    LerpTexels(c00, c10, weightX, upperEven, upperOdd);
                    if (keptA.m_pPositions != nullptr)
                        keptA.Keep(i, s, upperEven, upperOdd);
                }
                texelEven = upperEven;
                texelOdd = upperOdd;
                if (!bExactRows)
                {
                    const VI weightY = bFixedRows ? fixedWeightY : SpreadWeights(t);
                    if (bReadB)
                    {
                        LerpTexels(c01, c11, weightX, lowerEven, lowerOdd);
                        if (keptB.m_pPositions != nullptr)
                            keptB.Keep(i, s, lowerEven, lowerOdd);
                    }
                    texelEven = Lerp(texelEven, lowerEven, weightY);
                    texelOdd = Lerp(texelOdd, lowerOdd, weightY);
                }
            }
            if (bTextureAlphaFill)
            {
                texelEven = Or(texelEven, textureAlphaEven);
                texelOdd = Or(texelOdd, textureAlphaOdd);
            }
        }

        shadeBlock(texelEven, texelOdd, diffuseEven, diffuseOdd, pTarget, iInBlock);
    }
}

template <int iTexture, int iBlend, bool bConstantColor, bool bModulate>
HM_WIDE void ShadeSpan(const CShadeContext& _context, const CSpan& _span)
{
    ShadeSpanAs<iTexture, iBlend, bConstantColor, bModulate, false>(_context, _span);
}
