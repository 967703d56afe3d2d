#pragma once

#include "base/Uncopyable.h"
#include "engine/swf/Tag.h"

namespace Engine
{
    namespace Swf
    {
        // The tag factory: makes the tag class of a tag code.
        class CSwfTagManager : public Base::IUncopyable
        {
            BASE_DECLARE_TYPE(CSwfTagManager, Base::IUncopyable)
        public:
            // Made on the first call, destroyed at program exit.
            static CSwfTagManager& GetInstance();

            // A new tag built with the header; a code without a class of its
            // own gives a plain CTag. The caller owns the tag.
            CTag* CreateTag(const STagHeader& _header) const;

        private:
            CSwfTagManager() = default;
        };
    }
}
