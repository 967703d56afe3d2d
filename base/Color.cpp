/*
 * Holds colours as four floats and converts them to packed ARGB integers and to blank-separated
 * text. The named colours are function-local statics returned by reference. ScaleChannel is the
 * only path from float channels to integers, and it bounds the float-to-int cast so that NaN and
 * huge values give a defined result.
 */
#include "base/Color.h"

#include "base/Convert.h"

#include <cmath>
#include <vector>

namespace Base
{
    namespace
    {
        // A channel times 255, truncated toward zero. Values far outside the
        // 32-bit range saturate and NaN gives 0, so the conversion is defined.
        std::uint32_t ScaleChannel(float _fChannel)
        {
            const float fScaled = _fChannel * 255.0f;
            if (std::isnan(fScaled))
                return 0;
            // 2147483647.0f rounds to 2^31 as a float, so this catches every value the int32 cast
            // below could not hold.
            if (fScaled >= 2147483647.0f)
                return 0x7FFFFFFFu;
            if (fScaled <= -2147483648.0f)
                return 0x80000000u;
            // A negative channel wraps through int32: -0.5 scales to -127.5, truncates to -127,
            // and becomes 0xFFFFFF81.
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(fScaled));
        }
    }

    CColor& CColor::Set(float _fR, float _fG, float _fB, float _fA)
    {
        r = _fR;
        g = _fG;
        b = _fB;
        a = _fA;
        return *this;
    }

    const CColor& CColor::White()
    {
        static CColor s_color(1.0f, 1.0f, 1.0f, 1.0f);
        return s_color;
    }

    const CColor& CColor::Black()
    {
        static CColor s_color(0.0f, 0.0f, 0.0f, 1.0f);
        return s_color;
    }

    const CColor& CColor::Red()
    {
        static CColor s_color(1.0f, 0.0f, 0.0f, 1.0f);
        return s_color;
    }

    const CColor& CColor::Green()
    {
        static CColor s_color(0.0f, 1.0f, 0.0f, 1.0f);
        return s_color;
    }

    const CColor& CColor::Blue()
    {
        static CColor s_color(0.0f, 0.0f, 1.0f, 1.0f);
        return s_color;
    }

    std::uint32_t CColor::ToARGB() const
    {
        // Example: r 1, g 0.5, b 0, a 1 give 0xFF000000 + 0xFF0000 + 0x7F00 + 0 = 0xFFFF7F00.
        return (ScaleChannel(a) << 24) + (ScaleChannel(r) << 16) + (ScaleChannel(g) << 8) + ScaleChannel(b);
    }

    CColor& CColor::FromARGB(std::uint32_t _uARGB)
    {
        // Dividing by 255 does not undo ToARGB's truncation: a g of 0.5 packed to 127 reads back
        // as about 0.498.
        r = static_cast<float>((_uARGB >> 16) & 0xFFu) / 255.0f;
        g = static_cast<float>((_uARGB >> 8) & 0xFFu) / 255.0f;
        b = static_cast<float>(_uARGB & 0xFFu) / 255.0f;
        a = static_cast<float>((_uARGB >> 24) & 0xFFu) / 255.0f;
        return *this;
    }

    CColor& CColor::Modulate(CColor& _out, const CColor& _color) const
    {
        return _out.Set(r * _color.r, g * _color.g, b * _color.b, a * _color.a);
    }

    CString CColor::ToString(const CColor& _color)
    {
        return ConvertToString(_color.r) + " " + ConvertToString(_color.g) + " " + ConvertToString(_color.b) + " " +
               ConvertToString(_color.a);
    }

    CColor CColor::FromString(const CString& _strText)
    {
        std::vector<CString> vecPieces;
        _strText.Split(vecPieces, " ");
        float afChannels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t i = 0; i < 4 && i < vecPieces.size(); ++i)
            afChannels[i] = ConvertToFloat(vecPieces[i]);
        return CColor(afChannels[0], afChannels[1], afChannels[2], afChannels[3]);
    }
}
