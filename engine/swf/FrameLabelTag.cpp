/*
 * Reads a FrameLabel tag's body as one string, the label.
 */
#include "engine/swf/FrameLabelTag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CFrameLabelTag::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_Label;
        }
    }
}
