/*
 * Maps a tag header's code to the class that parses that tag's body, through one shared factory
 * object. CreateTag allocates the tag with new and copies the header into it. The caller owns the
 * result and reads the body through its virtual Read.
 */
#include "engine/swf/SwfTagManager.h"

#include "engine/swf/DefineBitsJPEG3.h"
#include "engine/swf/DefineBitsLossLess2Tag.h"
#include "engine/swf/DefineShapeTag.h"
#include "engine/swf/DefineSpriteTag.h"
#include "engine/swf/FrameLabelTag.h"
#include "engine/swf/PlaceObject2Tag.h"
#include "engine/swf/SymbolClassTag.h"

namespace Engine
{
    namespace Swf
    {
        CSwfTagManager& CSwfTagManager::GetInstance()
        {
            // A function-local static is built on first use, and its initialisation is thread-safe
            // under C++11.
            static CSwfTagManager s_Instance;
            return s_Instance;
        }

        CTag* CSwfTagManager::CreateTag(const STagHeader& _header) const
        {
            switch (_header.m_Code)
            {
                case TagCode::DefineShape:
                    return new CDefineShapeTag(_header);
                case TagCode::DefineSprite:
                    return new CDefineSpriteTag(_header);
                case TagCode::PlaceObject2:
                    return new CPlaceObject2Tag(_header);
                case TagCode::DefineBitsLossless2:
                    return new CDefineBitsLossLess2Tag(_header);
                case TagCode::SymbolClass:
                    return new CSymbolClassTag(_header);
                case TagCode::DefineBitsJPEG3:
                    return new CDefineBitsJPEG3(_header);
                case TagCode::FrameLabel:
                    return new CFrameLabelTag(_header);
                // Codes without a class, End and ShowFrame among them, become a plain CTag whose
                // Read skips Length bytes.
                default:
                    return new CTag(_header);
            }
        }
    }
}
