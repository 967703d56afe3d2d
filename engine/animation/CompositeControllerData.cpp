/*
 * Each data object makes its own skeleton when constructed; the resource factory returns a new
 * one.
 */
#include "engine/animation/CompositeControllerData.h"

namespace Engine
{
    CCompositeControllerData::CCompositeControllerData() : m_pSkeleton(new CSkeleton()) {}

    CCompositeControllerData::~CCompositeControllerData() = default;

    CCompositeControllerData* CCompositeControllerData::Create()
    {
        return new CCompositeControllerData();
    }
}
