#pragma once

#include "base/Color.h"
#include "base/String.h"
#include "base/TypeInfo.h"

namespace Base
{
    // An affine change of a colour: multiply, then add, then clamp to 0..1.
    // The default object is the identity.
    class CColorTransformation
    {
        BASE_DECLARE_ROOT_TYPE(CColorTransformation)
    public:
        CColorTransformation();
        CColorTransformation(const CColorTransformation& _other);
        CColorTransformation& operator=(const CColorTransformation& _other) = default;
        virtual ~CColorTransformation() = default;

        void SetAdd(const CColor& _color) { m_colAdd = _color; }
        void SetMultiply(const CColor& _color) { m_colMultiply = _color; }

        // Per channel: multiply * colour + add, then a value of 1 or more
        // becomes 1 and a value of 0 or less becomes 0. _out may be _color.
        CColor& Apply(CColor& _out, const CColor& _color) const;

        // "add;multiply", each colour as CColor::ToString gives it.
        static CString ToString(const CColorTransformation& _transformation);
        // Starts from the identity and reads the add colour from the piece
        // before the first ";" and the multiply colour from the piece after
        // it; further pieces are ignored and a missing piece keeps the
        // identity's colour. Never fails.
        static CColorTransformation FromString(const CString& _strText);

    private:
        CColor m_colAdd;
        CColor m_colMultiply;
    };
}
