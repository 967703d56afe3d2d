#pragma once

#include "base/TypeInfo.h"
#include "engine/animation/Skeleton.h"
#include "engine/resources/Resource.h"

#include <memory>

namespace Engine
{
    // The resource that holds a skeleton, which composite controllers,
    // skins, effects and cut-scenes copy and animate. The skeleton is made
    // with the data (a single root joint "ROOT") and lives as long as it.
    class CCompositeControllerData : public IResource
    {
        BASE_DECLARE_TYPE(CCompositeControllerData, IResource)
    public:
        CCompositeControllerData();
        ~CCompositeControllerData() override;

        // The resource factory.
        static CCompositeControllerData* Create();

        CSkeleton* GetSkeleton() const { return m_pSkeleton.get(); }
        CSkeleton* GetSkeletonFromData() const { return m_pSkeleton.get(); }

    private:
        std::unique_ptr<CSkeleton> m_pSkeleton;
    };
}
