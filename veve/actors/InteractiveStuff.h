#pragma once

#include "base/TypeInfo.h"
#include "maths/Vector2D.h"

namespace Orx
{
    class CMarvin;

    // Everything Marvin can be ordered to. He finds it under a click (a game
    // object that also derives from this), asks where to stand, walks there
    // and hands over: SetAsTarget, then Interact. The object's GetType and
    // IsTypeOf answer for the whole object, so that the target can be cast
    // back to its class. Objects are destroyed through their game-object
    // base, never through this.
    class IInteractiveStuff
    {
        BASE_DECLARE_ROOT_TYPE(IInteractiveStuff)
    public:
        // Makes this object Marvin's target (CMarvin::SetTarget).
        virtual void SetAsTarget(CMarvin& _marvin) = 0;
        // Chooses Marvin's next state, once per arrival, right after
        // SetAsTarget; a useful answer counts a useful delivery, an Idle one
        // resets the count.
        virtual void Interact(CMarvin& _marvin) = 0;
        // The world point Marvin walks to for a click at _vClicked; returns
        // _vPoint.
        virtual Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                             const Maths::C2DVector<float>& _vClicked) const = 0;

    protected:
        IInteractiveStuff() = default;
        ~IInteractiveStuff() = default;
        IInteractiveStuff(const IInteractiveStuff&) = default;
        IInteractiveStuff& operator=(const IInteractiveStuff&) = default;
    };

    // What Marvin can also hand products to (Drop) and take products from
    // (Grab). An object that supports neither does nothing, or reports with
    // the expression "0" and goes on.
    class IHasGrabAndDrop : public IInteractiveStuff
    {
        BASE_DECLARE_TYPE(IHasGrabAndDrop, IInteractiveStuff)
    public:
        // Takes what Marvin brings from his cargo (GetProduct,
        // RemoveProduct), or nothing.
        virtual void Drop(CMarvin& _marvin) = 0;
        // Gives Marvin a product (AddProduct); Interact tested his room.
        virtual void Grab(CMarvin& _marvin) = 0;

    protected:
        IHasGrabAndDrop() = default;
        ~IHasGrabAndDrop() = default;
        IHasGrabAndDrop(const IHasGrabAndDrop&) = default;
        IHasGrabAndDrop& operator=(const IHasGrabAndDrop&) = default;
    };
}
