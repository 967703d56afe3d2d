/*
 * Records triangles, lines, points and rectangle fills as primitives, then rasterizes them into
 * 32-bit targets when Finish runs. SetState turns a render state into a shade context, a blend
 * mode and guard-band limits. DrawTriangle, DrawLine and DrawPoint clip against seven planes and
 * snap positions to 1/256 pixel before AddPrimitive stores them. On the first AddPrimitive after
 * SetState or Fill, the state is copied into a CDraw, and every primitive is indexed into each
 * band of m_uBandRows rows that it touches. Finish draws all primitives either in recording order
 * on the caller or one band per worker job through DrawRows, then empties every list, so target
 * and texture pointers are dereferenced only during Finish.
 */
#include "engine/render/d3d9/SoftwareRasterizer.h"

#include "engine/render/d3d9/SoftwareRasterizerSteps.h"
#include "engine/render/d3d9/SoftwareWorkers.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace D3D9
{
    namespace
    {
        // Vertices closer to the eye plane than this are clipped away.
        constexpr float s_fMinW = 1.0e-5f;
        // Half the span, in pixels, within which snapped positions must stay.
        constexpr float s_fGuardPixels = 1048576.0f;
        // A convex polygon gains at most one vertex per clip plane, so a triangle grows to at most
        // 10 vertices; the copy loop also never writes past this bound.
        constexpr int s_iMaxClipVertices = 16;

        // Both paths round in the current floating-point rounding mode, which by default is to
        // nearest with ties to even: 2.5 gives 2 and 3.5 gives 4.
        inline std::int64_t RoundToInt64(double _dValue)
        {
#if defined(__SSE2__) && defined(__x86_64__)
            return _mm_cvtsd_si64(_mm_set_sd(_dValue));
#else
            return static_cast<std::int64_t>(std::nearbyint(_dValue));
#endif
        }

        // Only an exact D3DTA_TEXTURE selects the texture; every other value, modifier-flagged
        // ones included, reads as diffuse.
        ESpanSource GetArgumentSource(DWORD _uArgument)
        {
            return _uArgument == D3DTA_TEXTURE ? SpanSource_Texture : SpanSource_Diffuse;
        }

        // The two sides of a stage operation; DISABLE passes the diffuse colour.
        void ResolveOperation(DWORD _uOp, DWORD _uArg1, DWORD _uArg2, std::uint8_t& _eA, std::uint8_t& _eB)
        {
            // Each result is the product A times B, so the two select operations pair their
            // argument with One.
            switch (_uOp)
            {
            case D3DTOP_SELECTARG1:
                _eA = GetArgumentSource(_uArg1);
                _eB = SpanSource_One;
                break;
            case D3DTOP_SELECTARG2:
                _eA = GetArgumentSource(_uArg2);
                _eB = SpanSource_One;
                break;
            case D3DTOP_MODULATE:
                _eA = GetArgumentSource(_uArg1);
                _eB = GetArgumentSource(_uArg2);
                break;
            // Every operation not listed above, D3DTOP_DISABLE included, gives diffuse times one.
            default:
                _eA = SpanSource_Diffuse;
                _eB = SpanSource_One;
                break;
            }
        }

        // Matches texture times diffuse in either order; SetState sets m_bModulate only when both
        // the colour and the alpha pair match.
        bool IsTextureTimesDiffuse(std::uint8_t _eA, std::uint8_t _eB)
        {
            return (_eA == SpanSource_Texture && _eB == SpanSource_Diffuse) || (_eA == SpanSource_Diffuse && _eB == SpanSource_Texture);
        }

        // Checks position and texture coordinates only; colours are not tested.
        bool IsFinite(const CClipVertex& _v)
        {
            return std::isfinite(_v.m_fX) && std::isfinite(_v.m_fY) && std::isfinite(_v.m_fZ) &&
                   std::isfinite(_v.m_fW) && std::isfinite(_v.m_fU) && std::isfinite(_v.m_fV);
        }

        // Linear blend of every attribute: t = 0 gives _a, t = 1 gives _b. The clipper passes t =
        // dA / (dA - dB), which puts the new vertex on the plane.
        CClipVertex Interpolate(const CClipVertex& _a, const CClipVertex& _b, float _fT)
        {
            CClipVertex result;
            result.m_fX = _a.m_fX + (_b.m_fX - _a.m_fX) * _fT;
            result.m_fY = _a.m_fY + (_b.m_fY - _a.m_fY) * _fT;
            result.m_fZ = _a.m_fZ + (_b.m_fZ - _a.m_fZ) * _fT;
            result.m_fW = _a.m_fW + (_b.m_fW - _a.m_fW) * _fT;
            for (int i = 0; i < 4; ++i)
                result.m_afColor[i] = _a.m_afColor[i] + (_b.m_afColor[i] - _a.m_afColor[i]) * _fT;
            result.m_fU = _a.m_fU + (_b.m_fU - _a.m_fU) * _fT;
            result.m_fV = _a.m_fV + (_b.m_fV - _a.m_fV) * _fT;
            return result;
        }

        // The signed distance of a vertex to one of the seven clip planes.
        float PlaneDistance(int _iPlane, const CClipVertex& _v, float _fGuardX, float _fGuardY)
        {
            // Non-negative means inside. Plane 0 keeps w positive so Project can divide by it,
            // planes 1 and 2 keep 0 <= z <= w, and 3 to 6 keep |x| and |y| within the guard factor
            // times w. Example: an 800-pixel viewport gives a guard of 1048576 / 400 = 2621.44, so
            // x / w may span ±2621.44.
            switch (_iPlane)
            {
            case 0:
                return _v.m_fW - s_fMinW;
            case 1:
                return _v.m_fZ;
            case 2:
                return _v.m_fW - _v.m_fZ;
            case 3:
                return _fGuardX * _v.m_fW - _v.m_fX;
            case 4:
                return _fGuardX * _v.m_fW + _v.m_fX;
            case 5:
                return _fGuardY * _v.m_fW - _v.m_fY;
            default:
                return _fGuardY * _v.m_fW + _v.m_fY;
            }
        }

        constexpr int s_iPlaneCount = 7;

        // A directed edge from A to B in 1/256-pixel units, with its start point and fill-rule
        // bias.
        struct CEdge
        {
            std::int64_t m_iDX;
            std::int64_t m_iDY;
            std::int64_t m_iAX;
            std::int64_t m_iAY;
            // 0 for top and left edges, whose pixel centres are inside.
            std::int64_t m_iBias;
        };

        // SetUpTriangle passes the vertices with positive area, which is clockwise on screen. In
        // that order a top edge runs rightward (DY = 0, DX > 0) and a left edge runs upward (DY <
        // 0). Example: (0,0) to (256,0) is a top edge, so its bias is 0.
        CEdge MakeEdge(std::int64_t _iAX, std::int64_t _iAY, std::int64_t _iBX, std::int64_t _iBY)
        {
            CEdge edge;
            edge.m_iDX = _iBX - _iAX;
            edge.m_iDY = _iBY - _iAY;
            edge.m_iAX = _iAX;
            edge.m_iAY = _iAY;
            const bool bTopLeft = edge.m_iDY < 0 || (edge.m_iDY == 0 && edge.m_iDX > 0);
            edge.m_iBias = bTopLeft ? 0 : 1;
            return edge;
        }

        // The plane a(x, y) = base + dx (x - x0) + dy (y - y0) of one
        // attribute over a triangle.
        struct CPlane
        {
            double m_dBase;
            double m_dDX;
            double m_dDY;
        };

        // Solves for the gradient by Cramer's rule, with _dArea the cross product X10 Y20 - X20
        // Y10. Example: values 0, 1, 0 at (0,0), (1,0), (0,1) with area 1 give dDX = 1 and dDY =
        // 0.
        CPlane MakePlane(double _dA0, double _dA1, double _dA2, double _dX10, double _dY10, double _dX20,
                         double _dY20, double _dArea)
        {
            CPlane plane;
            plane.m_dBase = _dA0;
            plane.m_dDX = ((_dA1 - _dA0) * _dY20 - (_dA2 - _dA0) * _dY10) / _dArea;
            plane.m_dDY = ((_dA2 - _dA0) * _dX10 - (_dA1 - _dA0) * _dX20) / _dArea;
            return plane;
        }

        // Chooses which member of CPrimitive's union is live and which case of DrawRows draws it.
        enum EPrimitiveKind : std::uint8_t
        {
            Primitive_Triangle,
            Primitive_Line,
            Primitive_Point,
            Primitive_Fill
        };

        // What a triangle's rows need: for each edge, pixel column x of row
        // y is inside when DX x 256y + C + S x >= 0; the attribute planes
        // (texture S, T, then red, green, blue, alpha), one array per term,
        // and their change per pixel along a row, in single precision.
        struct CTriangleData
        {
            // Per edge: DX is B.x - A.x, C holds the constant terms less the bias, and S is -DY
            // times 256, because x counts whole pixels.
            std::int64_t m_aiEdgeDX[3];
            std::int64_t m_aiEdgeC[3];
            std::int64_t m_aiEdgeS[3];
            // Vertex a in pixels, the origin that the attribute planes are measured from.
            double m_dX0;
            double m_dY0;
            // Order S, T, R, G, B, A, aligned so the SSE path loads the pairs (S,T), (R,G) and
            // (B,A).
            alignas(16) double m_adBase[6];
            alignas(16) double m_adDX[6];
            alignas(16) double m_adDY[6];
            // Per-pixel step along a row, which the span function adds from one pixel to the next.
            float m_afDelta[6];
        };

        // A line after clipping: its end attributes and its walk along the
        // major axis, from m_iFirst to m_iLast by m_iStep.
        struct CLineData
        {
            float m_afStartColor[4];
            float m_afEndColor[4];
            float m_fStartU;
            float m_fStartV;
            float m_fEndU;
            float m_fEndV;
            // Major-axis coordinate of the start and its change to the end, both in pixels; the
            // minor pair holds the same for the other axis.
            double m_dStart;
            double m_dMajorDelta;
            double m_dMinorStart;
            double m_dMinorDelta;
            // Inclusive first and last major pixel, with m_iStep of +1 or -1.
            std::int64_t m_iFirst;
            std::int64_t m_iLast;
            std::int64_t m_iStep;
            bool m_bMajorX;
        };

        struct CPointData
        {
            // Column only; the row is the primitive's m_iTop.
            std::int32_t m_iX;
            float m_afColor[4];
            float m_fU;
            float m_fV;
        };

        struct CFillData
        {
            // Columns [m_iLeft, m_iRight), each pixel set to m_uValue.
            std::int32_t m_iLeft;
            std::int32_t m_iRight;
            std::uint32_t m_uValue;
        };
    }

    // The states of the primitives recorded after one SetState.
    struct CSoftwareRasterizer::CDraw
    {
        // The shade context as it stood at the snapshot, so later SetState calls do not change
        // recorded primitives.
        CShadeContext m_Context;
        std::uint8_t* m_pTarget;
        std::uint32_t m_uTargetPitch;
        std::uint32_t m_uTextureWidth;
        std::uint32_t m_uTextureHeight;
        std::int32_t m_iViewportLeft;
        // Right and bottom are exclusive: position plus size.
        std::int32_t m_iViewportRight;
        std::int32_t m_iViewportTop;
        std::int32_t m_iViewportBottom;
    };

    struct CSoftwareRasterizer::CPrimitive
    {
        EPrimitiveKind m_eKind;
        // Index into m_vDraws, shared by all primitives recorded between two resets of m_iDraw.
        std::uint32_t m_uDraw;
        // The rows drawn, the bottom one excluded.
        std::int32_t m_iTop;
        std::int32_t m_iBottom;
        // Stays null for fills, whose case in DrawRows never calls it.
        SpanFunction m_pShade;
        union
        {
            CTriangleData m_Triangle;
            CLineData m_Line;
            CPointData m_Point;
            CFillData m_Fill;
        };
    };

    // Band rows are floored at 1 so the band divisions in AddPrimitive and DrawBand never divide
    // by zero.
    CSoftwareRasterizer::CSoftwareRasterizer(std::uint32_t _uThreads, std::uint32_t _uBandRows, int _iLoops)
        : m_iLoops(_iLoops), m_uBandRows(std::max<std::uint32_t>(1, _uBandRows)),
          m_pWorkers(new CSoftwareWorkers(_uThreads))
    {
    }

    CSoftwareRasterizer::~CSoftwareRasterizer() = default;

    // Primitives recorded since the last Finish.
    std::size_t CSoftwareRasterizer::GetPendingCount() const
    {
        return m_vPrimitives.size();
    }

    std::uint32_t CSoftwareRasterizer::GetThreadCount() const
    {
        return m_pWorkers->GetThreadCount();
    }

    void CSoftwareRasterizer::SetState(const CRasterState& _state)
    {
        m_State = _state;
        // Forces the next AddPrimitive to take a new CDraw snapshot; primitives already recorded
        // keep their own.
        m_iDraw = -1;
        // Half sizes are floored at 0.5 so the guard factors never divide by zero. Example: width
        // 800 gives 400 and a guard of 1048576 / 400 = 2621.44.
        const float fHalfWidth = std::max(0.5f, static_cast<float>(_state.m_iViewportWidth) * 0.5f);
        const float fHalfHeight = std::max(0.5f, static_cast<float>(_state.m_iViewportHeight) * 0.5f);
        m_fGuardX = s_fGuardPixels / fHalfWidth;
        m_fGuardY = s_fGuardPixels / fHalfHeight;

        CShadeContext& context = m_Context;
        context.m_pTexture = _state.m_pTexture;
        context.m_uTexturePitch = _state.m_uTexturePitch;
        // Sizes are floored at 1 for the context, while the raw sizes are still used for
        // texture-coordinate scaling.
        context.m_iTextureWidth = static_cast<std::int32_t>(std::max<std::uint32_t>(1, _state.m_uTextureWidth));
        context.m_iTextureHeight = static_cast<std::int32_t>(std::max<std::uint32_t>(1, _state.m_uTextureHeight));
        // 0 for A8R8G8B8, which carries its own alpha; 0xFF000000 for every other format.
        context.m_uTextureAlphaFill = _state.m_eTextureFormat == D3DFMT_A8R8G8B8 ? 0u : 0xFF000000u;
        // Only D3DTADDRESS_WRAP sets wrapping; every other address mode leaves it false.
        context.m_bWrapU = _state.m_uAddressU == D3DTADDRESS_WRAP;
        context.m_bWrapV = _state.m_uAddressV == D3DTADDRESS_WRAP;
        if (_state.m_uColorOp == D3DTOP_DISABLE)
        {
            // A disabled first stage disables the whole cascade.
            context.m_uColorA = context.m_uAlphaA = SpanSource_Diffuse;
            context.m_uColorB = context.m_uAlphaB = SpanSource_One;
        }
        else
        {
            ResolveOperation(_state.m_uColorOp, _state.m_uColorArg1, _state.m_uColorArg2, context.m_uColorA,
                             context.m_uColorB);
            ResolveOperation(_state.m_uAlphaOp, _state.m_uAlphaArg1, _state.m_uAlphaArg2, context.m_uAlphaA,
                             context.m_uAlphaB);
        }
        context.m_uSrcBlend = _state.m_uSrcBlend;
        context.m_uDestBlend = _state.m_uDestBlend;
        context.m_uAlphaFill = _state.m_bTargetHasAlpha ? 0u : 0xFF000000u;

        m_bModulate = IsTextureTimesDiffuse(context.m_uColorA, context.m_uColorB) &&
                      IsTextureTimesDiffuse(context.m_uAlphaA, context.m_uAlphaB);
        // Texture work is done only when a texture is bound and at least one colour or alpha
        // source reads it.
        m_bUsesTexture = _state.m_pTexture != nullptr &&
                         (context.m_uColorA == SpanSource_Texture || context.m_uColorB == SpanSource_Texture ||
                          context.m_uAlphaA == SpanSource_Texture || context.m_uAlphaB == SpanSource_Texture);
        // Two common factor pairs get dedicated modes. Every other pair goes to the generic mode,
        // which has the raw factors in the context.
        if (!_state.m_bBlend)
            m_iBlendMode = SpanBlend_Replace;
        else if (_state.m_uSrcBlend == D3DBLEND_SRCALPHA && _state.m_uDestBlend == D3DBLEND_INVSRCALPHA)
            m_iBlendMode = SpanBlend_AlphaBlend;
        else if (_state.m_uSrcBlend == D3DBLEND_ONE && _state.m_uDestBlend == D3DBLEND_ONE)
            m_iBlendMode = SpanBlend_Add;
        else
            m_iBlendMode = SpanBlend_Generic;
    }

    // Band indices come from unsigned division of the top row and the last drawn row. Example:
    // 32-row bands and rows 30 to 70 give bands 30 / 32 = 0 through 69 / 32 = 2, so bands 0, 1 and
    // 2 get the index.
    CSoftwareRasterizer::CPrimitive& CSoftwareRasterizer::AddPrimitive(int _eKind, std::int64_t _iTop,
                                                                       std::int64_t _iBottom)
    {
        if (m_iDraw < 0)
        {
            CDraw draw;
            draw.m_Context = m_Context;
            draw.m_pTarget = m_State.m_pTarget;
            draw.m_uTargetPitch = m_State.m_uTargetPitch;
            draw.m_uTextureWidth = m_State.m_uTextureWidth;
            draw.m_uTextureHeight = m_State.m_uTextureHeight;
            draw.m_iViewportLeft = m_State.m_iViewportX;
            draw.m_iViewportRight = m_State.m_iViewportX + m_State.m_iViewportWidth;
            draw.m_iViewportTop = m_State.m_iViewportY;
            draw.m_iViewportBottom = m_State.m_iViewportY + m_State.m_iViewportHeight;
            // Remembers the snapshot, so later primitives share it until SetState or Fill sets
            // m_iDraw back to -1.
            m_iDraw = static_cast<std::int64_t>(m_vDraws.size());
            m_vDraws.push_back(draw);
        }
        // emplace_back may move the vector, so the returned reference holds only until the next
        // AddPrimitive.
        m_vPrimitives.emplace_back();
        CPrimitive& primitive = m_vPrimitives.back();
        primitive.m_eKind = static_cast<EPrimitiveKind>(_eKind);
        primitive.m_uDraw = static_cast<std::uint32_t>(m_iDraw);
        primitive.m_iTop = static_cast<std::int32_t>(_iTop);
        primitive.m_iBottom = static_cast<std::int32_t>(_iBottom);
        primitive.m_pShade = nullptr;

        // Bands store indices rather than pointers because m_vPrimitives may reallocate.
        const std::uint32_t uIndex = static_cast<std::uint32_t>(m_vPrimitives.size() - 1);
        const std::uint32_t uFirstBand = static_cast<std::uint32_t>(_iTop) / m_uBandRows;
        const std::uint32_t uLastBand = static_cast<std::uint32_t>(_iBottom - 1) / m_uBandRows;
        // Bands only grow; Finish clears their contents but keeps their vectors.
        if (uLastBand >= m_vBands.size())
            m_vBands.resize(uLastBand + 1);
        for (std::uint32_t uBand = uFirstBand; uBand <= uLastBand; ++uBand)
            m_vBands[uBand].push_back(uIndex);
        // One past the highest band in use, which limits the bands that Finish runs and clears.
        m_uUsedBands = std::max(m_uUsedBands, uLastBand + 1);
        return primitive;
    }

    bool CSoftwareRasterizer::IsInside(const CClipVertex& _v) const
    {
        for (int iPlane = 0; iPlane < s_iPlaneCount; ++iPlane)
        {
            // The negated comparison makes a NaN distance count as outside.
            if (!(PlaneDistance(iPlane, _v, m_fGuardX, m_fGuardY) >= 0.0f))
                return false;
        }
        return true;
    }

    // Viewport transform with y flipped, snapped to 1/256 pixel. Example: viewport x 0 and width
    // 800 with x / w = 0 give 400 px, or 102400. m_pSource points at _v and is read only while _v
    // still lives.
    CSoftwareRasterizer::CScreenVertex CSoftwareRasterizer::Project(const CClipVertex& _v) const
    {
        const double dInverseW = 1.0 / static_cast<double>(_v.m_fW);
        const double dX = m_State.m_iViewportX +
                          (1.0 + static_cast<double>(_v.m_fX) * dInverseW) * (m_State.m_iViewportWidth * 0.5);
        const double dY = m_State.m_iViewportY +
                          (1.0 - static_cast<double>(_v.m_fY) * dInverseW) * (m_State.m_iViewportHeight * 0.5);
        CScreenVertex screen;
        screen.m_iX = RoundToInt64(dX * 256.0);
        screen.m_iY = RoundToInt64(dY * 256.0);
        screen.m_pSource = &_v;
        return screen;
    }

    void CSoftwareRasterizer::DrawTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2,
                                           bool _bReversed)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        if (!IsFinite(_v0) || !IsFinite(_v1) || !IsFinite(_v2))
            return;
        // When all three vertices are inside every plane, the triangle skips clipping.
        if (IsInside(_v0) && IsInside(_v1) && IsInside(_v2))
        {
            SetUpTriangle(_v0, _v1, _v2, _bReversed);
            return;
        }

        // Sutherland-Hodgman against every plane, then a fan.
        CClipVertex aBuffers[2][s_iMaxClipVertices];
        int iCount = 3;
        aBuffers[0][0] = _v0;
        aBuffers[0][1] = _v1;
        aBuffers[0][2] = _v2;
        int iCurrent = 0;
        // Clipping stops early once fewer than 3 vertices remain, leaving no area.
        for (int iPlane = 0; iPlane < s_iPlaneCount && iCount >= 3; ++iPlane)
        {
            const CClipVertex* pIn = aBuffers[iCurrent];
            CClipVertex* pOut = aBuffers[1 - iCurrent];
            int iOutCount = 0;
            for (int i = 0; i < iCount; ++i)
            {
                const CClipVertex& a = pIn[i];
                // Index wraps around, so the last vertex pairs with the first and the polygon
                // stays closed.
                const CClipVertex& b = pIn[(i + 1) % iCount];
                const float fDA = PlaneDistance(iPlane, a, m_fGuardX, m_fGuardY);
                const float fDB = PlaneDistance(iPlane, b, m_fGuardX, m_fGuardY);
                // Inside vertices are kept; a sign change between a and b inserts the crossing.
                // Example: dA = 2 and dB = -6 give t = 2 / 8 = 0.25.
                if (fDA >= 0.0f && iOutCount < s_iMaxClipVertices)
                    pOut[iOutCount++] = a;
                if ((fDA >= 0.0f) != (fDB >= 0.0f) && iOutCount < s_iMaxClipVertices)
                    pOut[iOutCount++] = Interpolate(a, b, fDA / (fDA - fDB));
            }
            iCount = iOutCount;
            // Swaps buffers, so the next plane reads this plane's output.
            iCurrent = 1 - iCurrent;
        }
        const CClipVertex* pPolygon = aBuffers[iCurrent];
        // A fan from vertex 0 keeps the winding of the polygon, so _bReversed passes through
        // unchanged; n vertices give n - 2 triangles.
        for (int i = 1; i + 1 < iCount; ++i)
            SetUpTriangle(pPolygon[0], pPolygon[i], pPolygon[i + 1], _bReversed);
    }

    void CSoftwareRasterizer::SetUpTriangle(const CClipVertex& _v0, const CClipVertex& _v1, const CClipVertex& _v2,
                                            bool _bReversed)
    {
        CScreenVertex a = Project(_v0);
        CScreenVertex b = Project(_v1);
        CScreenVertex c = Project(_v2);
        // Cross product in 1/65536 px² units. Example: (0,0), (256,0), (0,256) give 65536, so
        // dArea becomes 1.
        std::int64_t iArea = (b.m_iX - a.m_iX) * (c.m_iY - a.m_iY) - (c.m_iX - a.m_iX) * (b.m_iY - a.m_iY);
        // Degenerate triangles are dropped here, which also keeps MakePlane from dividing by zero.
        if (iArea == 0)
            return;
        // Positive: clockwise on the screen (y grows downward).
        const std::int64_t iWinding = _bReversed ? -iArea : iArea;
        // CCW culls negative winding and CW culls positive; any other mode culls nothing. The test
        // runs before the swap below, so it sees the order the caller gave.
        if ((m_State.m_uCullMode == D3DCULL_CCW && iWinding < 0) || (m_State.m_uCullMode == D3DCULL_CW && iWinding > 0))
            return;
        // Swapping b and c makes the area positive, so every edge function is non-negative inside.
        if (iArea < 0)
        {
            std::swap(b, c);
            iArea = -iArea;
        }

        const std::int64_t iClipTop = m_State.m_iViewportY;
        const std::int64_t iClipBottom = static_cast<std::int64_t>(m_State.m_iViewportY) + m_State.m_iViewportHeight;
        const std::int64_t iMinY = std::min(a.m_iY, std::min(b.m_iY, c.m_iY));
        const std::int64_t iMaxY = std::max(a.m_iY, std::max(b.m_iY, c.m_iY));
        // Rows whose centre y lies in [minY, maxY]. Example: minY = 300 (1.17 px) and maxY = 768
        // give rows 2 through 3.
        const std::int64_t iFirstRow = std::max(iClipTop, CeilDiv(iMinY, 256));
        const std::int64_t iLastRow = std::min(iClipBottom - 1, FloorDiv(iMaxY, 256));
        if (iFirstRow > iLastRow)
            return;

        // Attribute planes, in pixels.
        const CClipVertex& s0 = *a.m_pSource;
        const CClipVertex& s1 = *b.m_pSource;
        const CClipVertex& s2 = *c.m_pSource;
        // Edge vectors in pixels, to match the pixel-unit x and y that DrawRows feeds the planes.
        const double dX10 = (b.m_iX - a.m_iX) / 256.0;
        const double dY10 = (b.m_iY - a.m_iY) / 256.0;
        const double dX20 = (c.m_iX - a.m_iX) / 256.0;
        const double dY20 = (c.m_iY - a.m_iY) / 256.0;
        const double dArea = static_cast<double>(iArea) / 65536.0;

        CPlane aColor[4];
        bool bConstantColor = true;
        for (int i = 0; i < 4; ++i)
        {
            aColor[i] = MakePlane(s0.m_afColor[i], s1.m_afColor[i], s2.m_afColor[i], dX10, dY10, dX20, dY20, dArea);
            // Exact equality across all four channels lets the span function skip colour stepping.
            bConstantColor = bConstantColor && s0.m_afColor[i] == s1.m_afColor[i] && s0.m_afColor[i] == s2.m_afColor[i];
        }
        int iTextureMode = SpanTexture_None;
        CPlane planeS = {0.0, 0.0, 0.0};
        CPlane planeT = {0.0, 0.0, 0.0};
        if (m_bUsesTexture)
        {
            // Coordinates become 1/256 texel. Example: u = 0.5 on a 64-texel texture gives 8192.
            const double dScaleS = 256.0 * m_State.m_uTextureWidth;
            const double dScaleT = 256.0 * m_State.m_uTextureHeight;
            planeS = MakePlane(s0.m_fU * dScaleS, s1.m_fU * dScaleS, s2.m_fU * dScaleS, dX10, dY10, dX20, dY20, dArea);
            planeT = MakePlane(s0.m_fV * dScaleT, s1.m_fV * dScaleT, s2.m_fV * dScaleT, dX10, dY10, dX20, dY20, dArea);
            // Texels per pixel along the screen axes, as the mipmap level
            // selection of the hardware measures it.
            const double dAlongX = std::hypot(planeS.m_dDX, planeT.m_dDX) / 256.0;
            const double dAlongY = std::hypot(planeS.m_dDY, planeT.m_dDY) / 256.0;
            // Example: 128 texels across 64 pixels gives dS/dx = 512 and dAlongX = 2, so the min
            // filter is used.
            const DWORD uFilter = std::max(dAlongX, dAlongY) > 1.0 ? m_State.m_uMinFilter : m_State.m_uMagFilter;
            // Only D3DTEXF_LINEAR selects linear sampling; any other filter samples the nearest
            // texel.
            iTextureMode = uFilter == D3DTEXF_LINEAR ? SpanTexture_Linear : SpanTexture_Point;
        }

        // The last row is inclusive here, so the exclusive bottom is one past it.
        CPrimitive& primitive = AddPrimitive(Primitive_Triangle, iFirstRow, iLastRow + 1);
        primitive.m_pShade = SelectSpanFunction(iTextureMode, m_State.m_eTextureFormat == D3DFMT_R8G8B8, m_iBlendMode,
                                                bConstantColor, m_bModulate, m_iLoops);
        CTriangleData& triangle = primitive.m_Triangle;
        const CEdge aEdges[3] = {MakeEdge(a.m_iX, a.m_iY, b.m_iX, b.m_iY), MakeEdge(b.m_iX, b.m_iY, c.m_iX, c.m_iY),
                                 MakeEdge(c.m_iX, c.m_iY, a.m_iX, a.m_iY)};
        for (int i = 0; i < 3; ++i)
        {
            const CEdge& edge = aEdges[i];
            triangle.m_aiEdgeDX[i] = edge.m_iDX;
            // With bias 1 a non-top-left edge needs E > 0, so a pixel centre lying exactly on an
            // edge shared by two triangles is drawn by only one of them.
            triangle.m_aiEdgeC[i] = edge.m_iDY * edge.m_iAX - edge.m_iBias - edge.m_iDX * edge.m_iAY;
            triangle.m_aiEdgeS[i] = -edge.m_iDY * 256;
        }
        triangle.m_dX0 = a.m_iX / 256.0;
        triangle.m_dY0 = a.m_iY / 256.0;
        // The same S, T, R, G, B, A order as the CTriangleData arrays.
        const CPlane aPlanes[6] = {planeS, planeT, aColor[0], aColor[1], aColor[2], aColor[3]};
        for (int i = 0; i < 6; ++i)
        {
            triangle.m_adBase[i] = aPlanes[i].m_dBase;
            triangle.m_adDX[i] = aPlanes[i].m_dDX;
            triangle.m_adDY[i] = aPlanes[i].m_dDY;
            triangle.m_afDelta[i] = static_cast<float>(aPlanes[i].m_dDX);
        }
    }

    void CSoftwareRasterizer::DrawLine(const CClipVertex& _v0, const CClipVertex& _v1)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        if (!IsFinite(_v0) || !IsFinite(_v1))
            return;
        // Parametric clip of the segment against the same seven planes, narrowing [t0, t1].
        float fT0 = 0.0f;
        float fT1 = 1.0f;
        for (int iPlane = 0; iPlane < s_iPlaneCount; ++iPlane)
        {
            const float fD0 = PlaneDistance(iPlane, _v0, m_fGuardX, m_fGuardY);
            const float fD1 = PlaneDistance(iPlane, _v1, m_fGuardX, m_fGuardY);
            // Both ends outside one plane leaves nothing.
            if (fD0 < 0.0f && fD1 < 0.0f)
                return;
            // An end outside a plane moves t0 up (entering) or t1 down (leaving) to the crossing.
            if (fD0 < 0.0f)
                fT0 = std::max(fT0, fD0 / (fD0 - fD1));
            else if (fD1 < 0.0f)
                fT1 = std::min(fT1, fD0 / (fD0 - fD1));
        }
        if (fT0 > fT1)
            return;
        // Ends are interpolated only when clipped, so unclipped ends keep their exact values.
        const CClipVertex start = fT0 > 0.0f ? Interpolate(_v0, _v1, fT0) : _v0;
        const CClipVertex end = fT1 < 1.0f ? Interpolate(_v0, _v1, fT1) : _v1;
        const CScreenVertex a = Project(start);
        const CScreenVertex b = Project(end);

        const double dX0 = a.m_iX / 256.0;
        const double dY0 = a.m_iY / 256.0;
        const double dDX = (b.m_iX - a.m_iX) / 256.0;
        const double dDY = (b.m_iY - a.m_iY) / 256.0;
        // A line that snaps to a single point draws nothing.
        if (dDX == 0.0 && dDY == 0.0)
            return;
        // Ties go to x, so a 45-degree line steps along columns.
        const bool bMajorX = std::fabs(dDX) >= std::fabs(dDY);
        // Along the major axis: the major coordinate of the start and end,
        // their fixed-point values, and the clip range.
        const std::int64_t iStartFixed = bMajorX ? a.m_iX : a.m_iY;
        const std::int64_t iEndFixed = bMajorX ? b.m_iX : b.m_iY;
        const std::int64_t iClipLow = bMajorX ? m_State.m_iViewportX : m_State.m_iViewportY;
        const std::int64_t iClipHigh =
            iClipLow + (bMajorX ? m_State.m_iViewportWidth : m_State.m_iViewportHeight) - 1;

        CLineData line;
        line.m_bMajorX = bMajorX;
        line.m_dStart = bMajorX ? dX0 : dY0;
        line.m_dMajorDelta = bMajorX ? dDX : dDY;
        line.m_dMinorStart = bMajorX ? dY0 : dX0;
        line.m_dMinorDelta = bMajorX ? dDY : dDX;
        // Forward walks cover centres in [start, end): 1.5 px to 4.0 px gives pixels 2 and 3.
        // Backward walks cover (end, start]: 4.0 px to 1.5 px gives 4, 3 and 2.
        if (iEndFixed > iStartFixed)
        {
            line.m_iFirst = std::max(iClipLow, CeilDiv(iStartFixed, 256));
            line.m_iLast = std::min(iClipHigh, CeilDiv(iEndFixed, 256) - 1);
            line.m_iStep = 1;
            if (line.m_iFirst > line.m_iLast)
                return;
        }
        else
        {
            line.m_iFirst = std::min(iClipHigh, FloorDiv(iStartFixed, 256));
            line.m_iLast = std::max(iClipLow, FloorDiv(iEndFixed, 256) + 1);
            line.m_iStep = -1;
            if (line.m_iFirst < line.m_iLast)
                return;
        }
        for (int i = 0; i < 4; ++i)
        {
            line.m_afStartColor[i] = start.m_afColor[i];
            line.m_afEndColor[i] = end.m_afColor[i];
        }
        line.m_fStartU = start.m_fU;
        line.m_fStartV = start.m_fV;
        line.m_fEndU = end.m_fU;
        line.m_fEndV = end.m_fV;

        // The rows the walk visits: the minor coordinate moves steadily, so
        // its ends bound it.
        std::int64_t iTop = std::min(line.m_iFirst, line.m_iLast);
        std::int64_t iBottom = std::max(line.m_iFirst, line.m_iLast) + 1;
        if (bMajorX)
        {
            // ceil(v - 0.5) rounds halves down, so 2.5 maps to 2. DrawRows uses the same
            // expression, so these bounds match the pixels it visits.
            auto minorAt = [&line](std::int64_t _iMajor) {
                const double dT = (static_cast<double>(_iMajor) - line.m_dStart) / line.m_dMajorDelta;
                return static_cast<std::int64_t>(std::ceil(line.m_dMinorStart + dT * line.m_dMinorDelta - 0.5));
            };
            const std::int64_t iFirstMinor = minorAt(line.m_iFirst);
            const std::int64_t iLastMinor = minorAt(line.m_iLast);
            // The minor rows are clamped to the viewport, and the line is dropped when none
            // remain.
            iTop = std::max<std::int64_t>(m_State.m_iViewportY, std::min(iFirstMinor, iLastMinor));
            iBottom = std::min<std::int64_t>(static_cast<std::int64_t>(m_State.m_iViewportY) + m_State.m_iViewportHeight,
                                             std::max(iFirstMinor, iLastMinor) + 1);
            if (iTop >= iBottom)
                return;
        }
        CPrimitive& primitive = AddPrimitive(Primitive_Line, iTop, iBottom);
        // Line pixels are shaded one at a time with constant colour, because DrawRows interpolates
        // colour itself.
        primitive.m_pShade = SelectPixelFunction();
        primitive.m_Line = line;
    }

    void CSoftwareRasterizer::DrawPoint(const CClipVertex& _v)
    {
        if (m_State.m_iViewportWidth <= 0 || m_State.m_iViewportHeight <= 0)
            return;
        // IsInside also applies the guard planes, so the projection below stays within a bounded
        // range.
        if (!IsFinite(_v) || !IsInside(_v))
            return;
        const CScreenVertex screen = Project(_v);
        // Nearest pixel centre, with halves going to the lower pixel. Example: 384 (1.5 px) gives
        // CeilDiv(256, 256) = 1.
        const std::int64_t iX = CeilDiv(screen.m_iX - 128, 256);
        const std::int64_t iY = CeilDiv(screen.m_iY - 128, 256);
        if (iX < m_State.m_iViewportX || iX >= m_State.m_iViewportX + m_State.m_iViewportWidth ||
            iY < m_State.m_iViewportY || iY >= m_State.m_iViewportY + m_State.m_iViewportHeight)
            return;
        // A point occupies one row, so it lands in exactly one band.
        CPrimitive& primitive = AddPrimitive(Primitive_Point, iY, iY + 1);
        primitive.m_pShade = SelectPixelFunction();
        CPointData& point = primitive.m_Point;
        point.m_iX = static_cast<std::int32_t>(iX);
        for (int i = 0; i < 4; ++i)
            point.m_afColor[i] = _v.m_afColor[i];
        point.m_fU = _v.m_fU;
        point.m_fV = _v.m_fV;
    }

    void CSoftwareRasterizer::Fill(std::uint8_t* _pTarget, std::uint32_t _uPitch, std::int32_t _iLeft,
                                   std::int32_t _iTop, std::int32_t _iRight, std::int32_t _iBottom,
                                   std::uint32_t _uValue)
    {
        // The rectangle is not clipped to the viewport; only empty rectangles are rejected.
        if (_iLeft >= _iRight || _iTop >= _iBottom)
            return;
        // A state of its own: the fill needs only the target.
        m_iDraw = -1;
        // The fill gets its own CDraw built from this target. The saved state is restored and
        // m_iDraw is reset again, so the next draw snapshots the real target rather than the
        // fill's.
        const CRasterState saved = m_State;
        m_State.m_pTarget = _pTarget;
        m_State.m_uTargetPitch = _uPitch;
        CPrimitive& primitive = AddPrimitive(Primitive_Fill, _iTop, _iBottom);
        primitive.m_Fill.m_iLeft = _iLeft;
        primitive.m_Fill.m_iRight = _iRight;
        primitive.m_Fill.m_uValue = _uValue;
        m_State = saved;
        m_iDraw = -1;
    }

    // Points and lines have no per-pixel footprint to measure, so the mag filter decides. Colour
    // is flagged constant because each pixel call carries zero deltas.
    SpanFunction CSoftwareRasterizer::SelectPixelFunction() const
    {
        int iTextureMode = SpanTexture_None;
        if (m_bUsesTexture)
            iTextureMode = m_State.m_uMagFilter == D3DTEXF_LINEAR ? SpanTexture_Linear : SpanTexture_Point;
        return SelectSpanFunction(iTextureMode, m_State.m_eTextureFormat == D3DFMT_R8G8B8, m_iBlendMode, true,
                                  m_bModulate, m_iLoops);
    }

    // A one-pixel span at 4 bytes per pixel, with texture coordinates scaled to 1/256 texel as for
    // triangles.
    void CSoftwareRasterizer::ShadePixel(const CPrimitive& _primitive, std::int64_t _iX, std::int64_t _iY,
                                         const float* _afColor, float _fU, float _fV) const
    {
        const CDraw& draw = m_vDraws[_primitive.m_uDraw];
        CSpan span;
        span.m_pTarget = draw.m_pTarget + static_cast<std::size_t>(_iY) * draw.m_uTargetPitch +
                         static_cast<std::size_t>(_iX) * 4;
        span.m_iCount = 1;
        span.m_fS = _fU * 256.0f * static_cast<float>(draw.m_uTextureWidth);
        span.m_fT = _fV * 256.0f * static_cast<float>(draw.m_uTextureHeight);
        span.m_fDS = 0.0f;
        span.m_fDT = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            span.m_afColor[i] = _afColor[i];
            span.m_afDColor[i] = 0.0f;
        }
        _primitive.m_pShade(draw.m_Context, span);
    }

    // Draws only rows [_iTop, _iBottom) of the primitive, so bands drawing the same primitive on
    // different threads write disjoint rows.
    void CSoftwareRasterizer::DrawRows(const CPrimitive& _primitive, std::int32_t _iTop, std::int32_t _iBottom) const
    {
        const CDraw& draw = m_vDraws[_primitive.m_uDraw];
        switch (_primitive.m_eKind)
        {
        case Primitive_Triangle:
        {
            const CTriangleData& triangle = _primitive.m_Triangle;
            // Each thread keeps its own, for the rows of one primitive at a
            // time.
            thread_local CSpanRows s_Rows;
            // Reset on each call, so nothing carries over from another primitive drawn on this
            // thread.
            s_Rows.Reset();
            CSpan span;
            span.m_pRows = &s_Rows;
            span.m_fDS = triangle.m_afDelta[0];
            span.m_fDT = triangle.m_afDelta[1];
            for (int i = 0; i < 4; ++i)
                span.m_afDColor[i] = triangle.m_afDelta[2 + i];
            // Each edge bounds the row on one side: at pixel column x it holds
            // K + S x >= 0, with K its value at column 0, stepped from row to
            // row. Edges with S > 0 give the leftmost column, -floor(K / S),
            // those with S < 0 the rightmost, floor(K / -S): both carried as
            // quotient and remainder, so the rows divide nothing. Those with
            // S = 0 (horizontal) hold over the whole row or none of it.
            CFloorStepper aBounds[3];
            std::int64_t aiK[3];
            std::int64_t aiStep[3];
            for (int iEdge = 0; iEdge < 3; ++iEdge)
            {
                // K starts as the edge function at column 0 of row _iTop and grows by DX times 256
                // per row.
                aiK[iEdge] = triangle.m_aiEdgeDX[iEdge] * (static_cast<std::int64_t>(_iTop) * 256) +
                             triangle.m_aiEdgeC[iEdge];
                aiStep[iEdge] = triangle.m_aiEdgeDX[iEdge] * 256;
                const std::int64_t iS = triangle.m_aiEdgeS[iEdge];
                if (iS != 0)
                    aBounds[iEdge].Start(aiK[iEdge], aiStep[iEdge], iS > 0 ? iS : -iS);
            }
            // Edges with positive S bound the row on the left and those with negative S on the
            // right; zero S marks a horizontal edge.
            const bool abLeft[3] = {triangle.m_aiEdgeS[0] > 0, triangle.m_aiEdgeS[1] > 0, triangle.m_aiEdgeS[2] > 0};
            const bool abRight[3] = {triangle.m_aiEdgeS[0] < 0, triangle.m_aiEdgeS[1] < 0, triangle.m_aiEdgeS[2] < 0};
            for (std::int64_t iRow = _iTop; iRow < _iBottom; ++iRow)
            {
                // Each row starts as the full viewport width and is narrowed by each edge.
                std::int64_t iLeft = draw.m_iViewportLeft;
                std::int64_t iRight = draw.m_iViewportRight - 1;
                bool bEmpty = false;
                for (int iEdge = 0; iEdge < 3; ++iEdge)
                {
                    if (abLeft[iEdge])
                        iLeft = std::max(iLeft, -aBounds[iEdge].Get());
                    else if (abRight[iEdge])
                        iRight = std::min(iRight, aBounds[iEdge].Get());
                    else if (aiK[iEdge] < 0)
                        bEmpty = true;
                    // Every edge steps on every row, rejected rows included, so K and the steppers
                    // stay on the current row.
                    aBounds[iEdge].Next();
                    aiK[iEdge] += aiStep[iEdge];
                }
                if (bEmpty || iLeft > iRight)
                    continue;

                span.m_pTarget = draw.m_pTarget + static_cast<std::size_t>(iRow) * draw.m_uTargetPitch +
                                 static_cast<std::size_t>(iLeft) * 4;
                // Both ends are inclusive, hence the + 1.
                span.m_iCount = static_cast<std::int32_t>(iRight - iLeft + 1);
                span.m_iX = static_cast<std::int32_t>(iLeft);
                // base + dDX (x - x0) + dDY (y - y0), each in the order and
                // the precision of the plain expression.
                const double dX = static_cast<double>(iLeft) - triangle.m_dX0;
                const double dY = static_cast<double>(iRow) - triangle.m_dY0;
#if defined(__SSE2__)
                // Each SSE pair evaluates two planes: (S,T), then (R,G), then (B,A). The
                // conversion leaves each pair in the low two float lanes.
                const __m128d x = _mm_set1_pd(dX);
                const __m128d y = _mm_set1_pd(dY);
                __m128 aValues[3];
                for (int i = 0; i < 3; ++i)
                {
                    const __m128d value = _mm_add_pd(
                        _mm_add_pd(_mm_load_pd(triangle.m_adBase + 2 * i),
                                   _mm_mul_pd(_mm_load_pd(triangle.m_adDX + 2 * i), x)),
                        _mm_mul_pd(_mm_load_pd(triangle.m_adDY + 2 * i), y));
                    aValues[i] = _mm_cvtpd_ps(value);
                }
                span.m_fS = _mm_cvtss_f32(aValues[0]);
                span.m_fT = _mm_cvtss_f32(_mm_shuffle_ps(aValues[0], aValues[0], _MM_SHUFFLE(1, 1, 1, 1)));
                // Joins R, G from the second pair and B, A from the third into the four colour
                // floats.
                _mm_storeu_ps(span.m_afColor, _mm_movelh_ps(aValues[1], aValues[2]));
#else
                float afValues[6];
                for (int i = 0; i < 6; ++i)
                    afValues[i] =
                        static_cast<float>(triangle.m_adBase[i] + triangle.m_adDX[i] * dX + triangle.m_adDY[i] * dY);
                span.m_fS = afValues[0];
                span.m_fT = afValues[1];
                for (int i = 0; i < 4; ++i)
                    span.m_afColor[i] = afValues[2 + i];
#endif
                // One call per row; the span function steps attributes along the row by the m_f*D*
                // deltas.
                _primitive.m_pShade(draw.m_Context, span);
            }
            break;
        }
        case Primitive_Line:
        {
            const CLineData& line = _primitive.m_Line;
            // Walks every major coordinate from first to last inclusive. The break on m_iLast
            // works for either step direction.
            for (std::int64_t iMajor = line.m_iFirst;; iMajor += line.m_iStep)
            {
                const double dT = (static_cast<double>(iMajor) - line.m_dStart) / line.m_dMajorDelta;
                const double dMinor = line.m_dMinorStart + dT * line.m_dMinorDelta;
                const std::int64_t iMinor = static_cast<std::int64_t>(std::ceil(dMinor - 0.5));
                const std::int64_t iX = line.m_bMajorX ? iMajor : iMinor;
                const std::int64_t iY = line.m_bMajorX ? iMinor : iMajor;
                // Only pixels inside the viewport columns and inside this band's rows are shaded,
                // so each band draws just its own part of the line.
                if (iX >= draw.m_iViewportLeft && iX < draw.m_iViewportRight && iY >= _iTop && iY < _iBottom)
                {
                    // Attributes are interpolated linearly in screen space with the same t that
                    // placed the pixel.
                    const float fT = static_cast<float>(dT);
                    float afColor[4];
                    for (int i = 0; i < 4; ++i)
                        afColor[i] = line.m_afStartColor[i] + (line.m_afEndColor[i] - line.m_afStartColor[i]) * fT;
                    const float fU = line.m_fStartU + (line.m_fEndU - line.m_fStartU) * fT;
                    const float fV = line.m_fStartV + (line.m_fEndV - line.m_fStartV) * fT;
                    ShadePixel(_primitive, iX, iY, afColor, fU, fV);
                }
                if (iMajor == line.m_iLast)
                    break;
            }
            break;
        }
        case Primitive_Point:
            // DrawBand clamps rows to the band, so a point is drawn only by the band holding its
            // row.
            if (_iTop < _iBottom)
                ShadePixel(_primitive, _primitive.m_Point.m_iX, _primitive.m_iTop, _primitive.m_Point.m_afColor,
                           _primitive.m_Point.m_fU, _primitive.m_Point.m_fV);
            break;
        case Primitive_Fill:
        {
            const CFillData& fill = _primitive.m_Fill;
            const std::size_t uWidth = static_cast<std::size_t>(fill.m_iRight - fill.m_iLeft);
            std::uint8_t* pFirst = draw.m_pTarget + static_cast<std::size_t>(_iTop) * draw.m_uTargetPitch +
                                   static_cast<std::size_t>(fill.m_iLeft) * 4;
            // Rows that follow each other in memory are one run.
            if (uWidth * 4 == draw.m_uTargetPitch)
                FillPixels(pFirst, uWidth * static_cast<std::size_t>(_iBottom - _iTop), fill.m_uValue, m_iLoops);
            else
                for (std::int32_t iRow = _iTop; iRow < _iBottom; ++iRow, pFirst += draw.m_uTargetPitch)
                    FillPixels(pFirst, uWidth, fill.m_uValue, m_iLoops);
            break;
        }
        }
    }

    void CSoftwareRasterizer::DrawBand(std::uint32_t _uBand) const
    {
        // Bands cover disjoint row ranges, and each list is in recording order, so overlapping
        // primitives in one band draw in the order they were added.
        const std::int64_t iBandTop = static_cast<std::int64_t>(_uBand) * m_uBandRows;
        const std::int64_t iBandBottom = iBandTop + m_uBandRows;
        for (std::uint32_t uIndex : m_vBands[_uBand])
        {
            const CPrimitive& primitive = m_vPrimitives[uIndex];
            DrawRows(primitive, static_cast<std::int32_t>(std::max<std::int64_t>(iBandTop, primitive.m_iTop)),
                     static_cast<std::int32_t>(std::min<std::int64_t>(iBandBottom, primitive.m_iBottom)));
        }
    }

    // Worker callback entry; it receives the rasterizer as an untyped pointer and a band number.
    void CSoftwareRasterizer::DrawBandJob(void* _pRasterizer, std::uint32_t _uBand)
    {
        static_cast<const CSoftwareRasterizer*>(_pRasterizer)->DrawBand(_uBand);
    }

    void CSoftwareRasterizer::Finish(bool _bInOrder)
    {
        if (!m_vPrimitives.empty())
        {
            // In-order mode draws each primitive whole on the calling thread; otherwise the
            // workers get one job per used band, 0 through m_uUsedBands - 1.
            if (_bInOrder)
                for (const CPrimitive& primitive : m_vPrimitives)
                    DrawRows(primitive, primitive.m_iTop, primitive.m_iBottom);
            else
                m_pWorkers->Run(m_uUsedBands, &DrawBandJob, this);
        }
        // Only used bands are cleared; their vectors stay for reuse by the next batch.
        for (std::uint32_t uBand = 0; uBand < m_uUsedBands; ++uBand)
            m_vBands[uBand].clear();
        m_uUsedBands = 0;
        m_vPrimitives.clear();
        m_vDraws.clear();
        // Resetting m_iDraw makes the next primitive take a new snapshot, which indexes the
        // now-empty m_vDraws from 0.
        m_iDraw = -1;
    }
}
