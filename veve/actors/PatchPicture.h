#pragma once

#include "engine/animation/PatchData.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

namespace Engine
{
    class CPatch;
    class CRenderTarget;
}

namespace Orx
{
    // The one picture of a plain farm object (a product, a tool): a patch of
    // the data's patch, at the object's origin, owned; none when the data
    // names no patch.
    class CPatchPicture
    {
    public:
        explicit CPatchPicture(const Engine::CTypedResourceHandle<Engine::CPatchData>& _hPatch);
        ~CPatchPicture();
        CPatchPicture(const CPatchPicture&) = delete;
        CPatchPicture& operator=(const CPatchPicture&) = delete;

        // Null without a patch.
        Engine::CPatch* Get() const { return m_pPatch; }
        // The patch's bounds; the zero rectangle without one.
        Maths::CRect<float> GetBounds() const;
        // The centre of the bounds; the origin without a patch.
        Maths::C2DVector<float> GetCentre() const;
        // Nothing without a patch.
        void Render(Engine::CRenderTarget*& _pTarget) const;

    private:
        Engine::CPatch* m_pPatch = nullptr;
    };

    // The patch a data of a plain farm object names; empty without data.
    template <class TData>
    Engine::CTypedResourceHandle<Engine::CPatchData> PatchOf(const Engine::CTypedResourceHandle<TData>& _hData)
    {
        return _hData.IsValidHandle() ? _hData->m_hPatch : Engine::CTypedResourceHandle<Engine::CPatchData>();
    }
}
