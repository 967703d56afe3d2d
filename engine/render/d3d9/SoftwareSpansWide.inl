// The pixel loop of one vector width, included once per width by
// SoftwareSpans.cpp inside a namespace of that width, under the matching
// target options. The includer defines:
// - VI and VF, the integer and float vector types, and s_iLanes, the 32-bit
//   lanes of one (the pixels of a block);
// - HM_W(name), the width's name of an intrinsic the widths share
//   (_mm256_name, _mm512_name);
// - Zero, Or, And, ShiftBytes8 (each 128-bit part right by 8 bytes),
//   Broadcast128, LaneSteps (0, 1, 2 ... as floats), First and Last (the
//   first and last lane), IsZero, StoreLanes and LoadLanes (aligned arrays),
//   Gather (32-bit texels at byte offsets), Window (a row's s_iLanes texels
//   from a pointer on, the lane of each pixel picked by its place), InWindow
//   (every place within the window and every right texel just after the
//   left one), LoadWhole and StoreWhole (a block's pixels), LoadPart and
//   StorePart (the first _iCount of them);
// - HM_WIDE_INLINE, the attributes of a function inlined into the loop.
//
// Registers are laid out per 128-bit part as the SSE2 loop lays out its
// own: unpacking bytes to 16-bit lanes puts pixels 0 and 1 of each
// four-pixel part in the low register, 2 and 3 in the high one, and packing
// puts them back. 32-bit textures only: a 4-byte gather of a 3-byte texel
// could read past the texture. Fast-math is off, so the float steps are the
// plain loop's own.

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

// _spreadAlpha: the byte shuffle that copies each pixel's alpha lane over
// its four lanes.
template <int iBlend>
HM_WIDE_INLINE VI BlendLanes(VI _source, VI _dest, VI _spreadAlpha)
{
    if constexpr (iBlend == SpanBlend_AlphaBlend)
    {
        const VI alpha = HM_W(shuffle_epi8)(_source, _spreadAlpha);
        const VI inverse = HM_W(sub_epi16)(HM_W(set1_epi16)(255), alpha);
        return DivideBy255(HM_W(add_epi16)(HM_W(mullo_epi16)(_source, alpha), HM_W(mullo_epi16)(_dest, inverse)));
    }
    else if constexpr (iBlend == SpanBlend_Add)
    {
        (void)_spreadAlpha;
        // The pack that follows saturates at 255.
        return HM_W(add_epi16)(_source, _dest);
    }
    else
    {
        (void)_dest;
        (void)_spreadAlpha;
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

HM_WIDE_INLINE VI TexelCoordinates(VF _base, VF _delta, VF _index)
{
    const VF value = HM_W(add_ps)(_base, HM_W(mul_ps)(_delta, _index));
    const VF clamped = HM_W(min_ps)(HM_W(max_ps)(value, HM_W(set1_ps)(-s_fMaxTexelCoordinate)),
                                    HM_W(set1_ps)(s_fMaxTexelCoordinate));
    return HM_W(cvtps_epi32)(clamped);
}

// The weights (times 128) of a block's positions in 1/256 texel, spread over
// the 16-bit lanes of each pixel in the low and the high unpacked register.
HM_WIDE_INLINE void SpreadWeights(VI _positions, VI& _low, VI& _high)
{
    const VI weights = HM_W(slli_epi32)(And(_positions, HM_W(set1_epi32)(255)), 7);
    const VI doubled = Or(weights, HM_W(slli_epi32)(weights, 16));
    _low = HM_W(unpacklo_epi32)(doubled, doubled);
    _high = HM_W(unpackhi_epi32)(doubled, doubled);
}

// One side of the stage operation, as CSideMasks::Pick does it: _aSide holds
// the masks of the texel, the diffuse colour and the constant one.
HM_WIDE_INLINE VI PickSide(VI _texel, VI _diffuse, const VI* _aSide)
{
    return Or(Or(And(_texel, _aSide[0]), And(_diffuse, _aSide[1])), _aSide[2]);
}

template <int iTexture, int iBlend, bool bConstantColor, bool bModulate>
void ShadeSpan(const CShadeContext& _context, const CSpan& _span)
{
    const std::uint32_t uConstantDiffuse = ConstantDiffuse<bConstantColor>(_span);
    const VI zero = Zero();
    const VI alphaFill = HM_W(set1_epi32)(static_cast<int>(_context.m_uAlphaFill));
    const VI textureAlphaFill = HM_W(set1_epi32)(static_cast<int>(_context.m_uTextureAlphaFill));
    // The alpha fill of the unpacked texels: or-ed in after the weighing,
    // since weighing four alphas of 255 gives 255.
    const bool bTextureAlphaFill = _context.m_uTextureAlphaFill != 0;
    const VI textureAlphaLanes = HM_W(unpacklo_epi8)(textureAlphaFill, zero);
    const VI spreadAlpha =
        Broadcast128(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const VI constantDiffuse = HM_W(unpacklo_epi8)(HM_W(set1_epi32)(static_cast<int>(uConstantDiffuse)), zero);
    const VF steps = LaneSteps();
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
    VI aSideA[3];
    VI aSideB[3];
    if constexpr (!bModulate)
    {
        const CSideMasks sideA(_context.m_uColorA, _context.m_uAlphaA);
        const CSideMasks sideB(_context.m_uColorB, _context.m_uAlphaB);
        aSideA[0] = Broadcast128(sideA.m_Texture);
        aSideA[1] = Broadcast128(sideA.m_Diffuse);
        aSideA[2] = Broadcast128(sideA.m_One);
        aSideB[0] = Broadcast128(sideB.m_Texture);
        aSideB[1] = Broadcast128(sideB.m_Diffuse);
        aSideB[2] = Broadcast128(sideB.m_One);
    }

    // A span along a texel row (T constant, as over any quad that is not
    // rotated) reads the same two rows at every pixel: their offsets and
    // weight are worked out once. T + 0 x i is T, so they are the very values
    // each pixel would compute.
    const bool bFixedRows = _span.m_fDT == 0.0f;
    VI fixedT = zero;
    VI fixedRowA = zero;
    VI fixedRowB = zero;
    // Along fixed rows of a texture wider than a block, the pixels of a block
    // whose left texels lie within s_iLanes neighbours (any magnification, or
    // one texel per pixel) read their texels from two windows of each row
    // instead of gathering them one by one.
    const bool bWindows = iTexture == SpanTexture_Linear && bFixedRows && iWidth > s_iLanes;
    bool bExactRows = false;
    VI fixedWeightYLow = zero;
    VI fixedWeightYHigh = zero;
    const std::uint8_t* pRowA = nullptr;
    const std::uint8_t* pRowB = nullptr;
    if (iTexture == SpanTexture_Linear && bFixedRows)
    {
        fixedT = HM_W(sub_epi32)(TexelCoordinates(baseT, deltaT, HM_W(setzero_ps)()), half);
        const VI y0 = HM_W(srai_epi32)(fixedT, 8);
        fixedRowA = HM_W(mullo_epi32)(AddressLanes(y0, iHeight, iModeV), pitch);
        fixedRowB = HM_W(mullo_epi32)(AddressLanes(HM_W(add_epi32)(y0, one), iHeight, iModeV), pitch);
        bExactRows = (First(fixedT) & 255) == 0;
        pRowA = _context.m_pTexture + static_cast<std::uint32_t>(First(fixedRowA));
        pRowB = _context.m_pTexture + static_cast<std::uint32_t>(First(fixedRowB));
        SpreadWeights(fixedT, fixedWeightYLow, fixedWeightYHigh);
    }
    std::uint8_t* pTarget = _span.m_pTarget;
    // The last block may hold fewer pixels than lanes: its other lanes sample
    // texels inside the texture (addressing keeps them there) and are neither
    // read from nor written to the target.
    for (std::int32_t i = 0; i < _span.m_iCount; i += s_iLanes, pTarget += 4 * s_iLanes)
    {
        const std::int32_t iInBlock = std::min<std::int32_t>(s_iLanes, _span.m_iCount - i);
        const VF index = HM_W(add_ps)(HM_W(set1_ps)(static_cast<float>(i)), steps);

        VI diffuseLow = constantDiffuse;
        VI diffuseHigh = constantDiffuse;
        if constexpr (!bConstantColor)
        {
            VI aChannels[4];
            for (int c = 0; c < 4; ++c)
                aChannels[c] = HM_W(cvtps_epi32)(HM_W(add_ps)(aBaseColor[c], HM_W(mul_ps)(aDeltaColor[c], index)));
            const VI bytes = HM_W(packus_epi16)(HM_W(packs_epi32)(aChannels[2], aChannels[0]),
                                                HM_W(packs_epi32)(aChannels[1], aChannels[3]));
            const VI pairs = HM_W(unpacklo_epi8)(bytes, ShiftBytes8(bytes));
            const VI packed = HM_W(unpacklo_epi16)(pairs, ShiftBytes8(pairs));
            diffuseLow = HM_W(unpacklo_epi8)(packed, zero);
            diffuseHigh = HM_W(unpackhi_epi8)(packed, zero);
        }

        VI texelLow = HM_W(set1_epi16)(255);
        VI texelHigh = texelLow;
        if constexpr (iTexture == SpanTexture_Point)
        {
            const VI x = AddressLanes(HM_W(srai_epi32)(TexelCoordinates(baseS, deltaS, index), 8), iWidth, iModeU);
            const VI y = AddressLanes(HM_W(srai_epi32)(TexelCoordinates(baseT, deltaT, index), 8), iHeight, iModeV);
            const VI texels = Or(Gather(_context.m_pTexture,
                                        HM_W(add_epi32)(HM_W(mullo_epi32)(y, pitch), HM_W(slli_epi32)(x, 2))),
                                 textureAlphaFill);
            texelLow = HM_W(unpacklo_epi8)(texels, zero);
            texelHigh = HM_W(unpackhi_epi8)(texels, zero);
        }
        else if constexpr (iTexture == SpanTexture_Linear)
        {
            const VI s = HM_W(sub_epi32)(TexelCoordinates(baseS, deltaS, index), half);
            const VI x0 = HM_W(srai_epi32)(s, 8);
            // Byte offsets within a row.
            const VI xA = HM_W(slli_epi32)(AddressLanes(x0, iWidth, iModeU), 2);
            const VI xB = HM_W(slli_epi32)(AddressLanes(HM_W(add_epi32)(x0, one), iWidth, iModeU), 2);
            VI yA = fixedRowA;
            VI yB = fixedRowB;
            VI t = fixedT;
            if (!bFixedRows)
            {
                t = HM_W(sub_epi32)(TexelCoordinates(baseT, deltaT, index), half);
                const VI y0 = HM_W(srai_epi32)(t, 8);
                yA = HM_W(mullo_epi32)(AddressLanes(y0, iHeight, iModeV), pitch);
                yB = HM_W(mullo_epi32)(AddressLanes(HM_W(add_epi32)(y0, one), iHeight, iModeV), pitch);
            }
            const VI fractionsX = And(s, lowByte);
            // A weight of 0 gives the first of the two texels exactly: with
            // the rows' weight 0 (a texture drawn along texel centres) the
            // lower row is not read, and with the columns' weights 0 too (at
            // one texel per pixel as well) neither is the right column.
            const bool bUpperLeftOnly = bExactRows && IsZero(fractionsX);
            VI c00 = zero;
            VI c10 = zero;
            VI c01 = zero;
            VI c11 = zero;
            bool bInWindows = false;
            if (bWindows)
            {
                // Texel positions run one way along the span: the windows
                // start at the smaller end, early enough to end within the
                // row.
                const std::int32_t iBase = std::min(std::min(First(xA), Last(xA)), (iWidth - 1 - s_iLanes) * 4);
                const VI places = HM_W(srli_epi32)(HM_W(sub_epi32)(xA, HM_W(set1_epi32)(iBase)), 2);
                bInWindows = InWindow(places, xA, xB);
                if (bInWindows)
                {
                    c00 = Window(pRowA + iBase, places);
                    if (!bUpperLeftOnly)
                        c10 = Window(pRowA + iBase + 4, places);
                    if (!bExactRows)
                    {
                        c01 = Window(pRowB + iBase, places);
                        c11 = Window(pRowB + iBase + 4, places);
                    }
                }
            }
            if (!bInWindows)
            {
                const std::uint8_t* pTexture = _context.m_pTexture;
                c00 = Gather(pTexture, HM_W(add_epi32)(yA, xA));
                if (!bUpperLeftOnly)
                    c10 = Gather(pTexture, HM_W(add_epi32)(yA, xB));
                if (!bExactRows)
                {
                    c01 = Gather(pTexture, HM_W(add_epi32)(yB, xA));
                    c11 = Gather(pTexture, HM_W(add_epi32)(yB, xB));
                }
            }
            if (bUpperLeftOnly)
            {
                texelLow = HM_W(unpacklo_epi8)(c00, zero);
                texelHigh = HM_W(unpackhi_epi8)(c00, zero);
            }
            else
            {
                VI weightXLow;
                VI weightXHigh;
                SpreadWeights(s, weightXLow, weightXHigh);
                texelLow = Lerp(HM_W(unpacklo_epi8)(c00, zero), HM_W(unpacklo_epi8)(c10, zero), weightXLow);
                texelHigh = Lerp(HM_W(unpackhi_epi8)(c00, zero), HM_W(unpackhi_epi8)(c10, zero), weightXHigh);
                if (!bExactRows)
                {
                    VI weightYLow = fixedWeightYLow;
                    VI weightYHigh = fixedWeightYHigh;
                    if (!bFixedRows)
                        SpreadWeights(t, weightYLow, weightYHigh);
                    const VI bottomLow =
                        Lerp(HM_W(unpacklo_epi8)(c01, zero), HM_W(unpacklo_epi8)(c11, zero), weightXLow);
                    const VI bottomHigh =
                        Lerp(HM_W(unpackhi_epi8)(c01, zero), HM_W(unpackhi_epi8)(c11, zero), weightXHigh);
                    texelLow = Lerp(texelLow, bottomLow, weightYLow);
                    texelHigh = Lerp(texelHigh, bottomHigh, weightYHigh);
                }
            }
            if (bTextureAlphaFill)
            {
                texelLow = Or(texelLow, textureAlphaLanes);
                texelHigh = Or(texelHigh, textureAlphaLanes);
            }
        }

        VI sourceLow;
        VI sourceHigh;
        if constexpr (bModulate)
        {
            sourceLow = DivideBy255(HM_W(mullo_epi16)(texelLow, diffuseLow));
            sourceHigh = DivideBy255(HM_W(mullo_epi16)(texelHigh, diffuseHigh));
        }
        else
        {
            sourceLow = DivideBy255(HM_W(mullo_epi16)(PickSide(texelLow, diffuseLow, aSideA),
                                                      PickSide(texelLow, diffuseLow, aSideB)));
            sourceHigh = DivideBy255(HM_W(mullo_epi16)(PickSide(texelHigh, diffuseHigh, aSideA),
                                                       PickSide(texelHigh, diffuseHigh, aSideB)));
        }

        VI destLow = zero;
        VI destHigh = zero;
        if constexpr (iBlend != SpanBlend_Replace)
        {
            const VI dest = iInBlock == s_iLanes ? LoadWhole(pTarget) : LoadPart(pTarget, iInBlock);
            destLow = HM_W(unpacklo_epi8)(dest, zero);
            destHigh = HM_W(unpackhi_epi8)(dest, zero);
        }
        const VI result = Or(
            HM_W(packus_epi16)(BlendLanes<iBlend>(sourceLow, destLow, spreadAlpha),
                               BlendLanes<iBlend>(sourceHigh, destHigh, spreadAlpha)),
            alphaFill);
        if (iInBlock == s_iLanes)
            StoreWhole(pTarget, result);
        else
            StorePart(pTarget, result, iInBlock);
    }
}
