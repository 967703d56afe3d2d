#pragma once

#include "engine/swf/SwfType.h"
#include "engine/swf/Tag.h"

namespace Engine
{
    namespace Swf
    {
        // FrameLabel: the label of the frame being built. The named-anchor
        // byte of later versions is not read.
        class CFrameLabelTag : public CTag
        {
            BASE_DECLARE_TYPE(CFrameLabelTag, CTag)
        public:
            explicit CFrameLabelTag(const STagHeader& _header) : CTag(_header) {}
            void Read(CSwfStreamReader& _reader) override;

            const CSwfString& GetLabel() const { return m_Label; }

            CSwfString m_Label;
        };
    }
}
