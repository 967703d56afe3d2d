#pragma once

#include "base/Color.h"
#include "base/HierarchicalName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "maths/Matrix.h"

namespace Engine
{
    // What an animation drives: something named that takes a local
    // transformation and a colour, and that finds the named animables below
    // it.
    class IAnimable
    {
        BASE_DECLARE_ROOT_TYPE(IAnimable)
    public:
        IAnimable() = default;
        virtual ~IAnimable() = default;

        // The full "/"-separated name.
        virtual const Base::CHierarchicalName& GetName() const = 0;
        // A descendant whose full name is exactly the text; null when none.
        virtual IAnimable* FindAnimable(const Base::CString& _strName) = 0;
        virtual void SetTransform(const Maths::CMatrix& _mTransform) = 0;
        virtual void SetColor(const Base::CColor& _color) = 0;
    };
}
