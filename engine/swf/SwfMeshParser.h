#pragma once

#include "base/DataNode.h"
#include "base/HierarchicalName.h"
#include "engine/swf/SwfImageData.h"
#include "engine/swf/SwfParser.h"
#include "maths/Matrix.h"
#include "maths/Rect.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
    namespace Swf
    {
        // The trees of the clip hierarchy that the mesh parser builds: names,
        // and the 4 x 4 matrix that places each clip in its parent clip.
        using CNameNode = Base::CDataNode<Base::CHierarchicalName>;
        using CTransformationNode = Base::CDataNode<Maths::CMatrix>;

        // Reads a one-frame SWF file describing a character made of parts:
        // movie clips (the parts and their hierarchy) holding shapes filled
        // with bitmaps. Gives the shape placements with their rectangles and
        // the name paths of the clips holding them, the distinct bitmaps, and
        // the trees of the clips under a root named "Root".
        //
        // Refused, besides the refusals of every SWF file: more than one
        // frame, a clip placed twice, a clip whose name path is longer than
        // MaxNamePath, and (by FindPartImage) a shape filled with a bitmap
        // the file does not define, does not hold in full or holds
        // compressed.
        class CSwfMeshParser : public CSwfParser
        {
            BASE_DECLARE_TYPE(CSwfMeshParser, CSwfParser)
        public:
            // One placed shape or clip character.
            struct SPart
            {
                // Per placement: the shape's (0, 0, width, height); zeros for
                // a clip.
                std::vector<Maths::CRect<float>> m_Rects;
                // Per placement: where it puts the character's origin.
                std::vector<Maths::CMatrix> m_Matrices;
                // The last non-empty name a placement gave.
                Base::CString m_Name;
                // Per placement: the clip whose timeline holds it (-1: main).
                std::vector<std::int32_t> m_Parents;
            };

            // A placement: the character and the index of the placement in
            // the character's SPart vectors.
            struct SPlacement
            {
                std::int32_t m_CharacterID = 0;
                std::uint32_t m_Index = 0;
            };

            CSwfMeshParser();
            ~CSwfMeshParser() override = default;

            // The three shape lists are parallel: entry i of each describes
            // the same shape placement, in file order. Each appends.
            void GetShapePlacements(std::vector<SPlacement>& _vecPlacements) const;
            void GetShapeRects(std::vector<Maths::CRect<float>>& _vecRects) const;
            // The path of clip names from the outermost clip down to the one
            // holding the shape; empty on the main timeline.
            void GetShapeNames(std::vector<Base::CHierarchicalName>& _vecNames) const;
            // Appends the distinct bitmaps of the shape placements. Refuses
            // the file (and returns false, leaving _vecImages as it was) for
            // a bitmap that is not defined, is not a lossless bitmap with
            // alpha, or holds fewer than width x height x 4 bytes.
            bool FindPartImage(std::vector<CSwfImageData>& _vecImages);
            // Builds the clip trees below the two roots, which become "Root"
            // and the identity. The new nodes belong to the trees. A clip
            // never placed, or standing in one never placed, has no node.
            void BuildNodeTree(CNameNode& _rootName, CTransformationNode& _rootTransformation) const;

            const std::map<std::int32_t, SPart>& GetShapes() const { return m_Shapes; }
            const std::vector<SPlacement>& GetPlacements() const { return m_Placements; }

        protected:
            void OnHeader(const SFileHeader& _fileHeader) override;
            void OnTag(CTag* _pTag) override;
            // Refuses clips whose name paths are too long.
            void OnEnd() override;

        private:
            // Whether the character is a DefineShape.
            bool IsShape(std::int32_t _iCharacter) const;
            // The name path of clip _iSprite (its own name first, then its
            // ancestors'); empty for the main timeline.
            Base::CHierarchicalName GetClipPath(std::int32_t _iSprite) const;
            const Base::CString& GetPartName(std::int32_t _iCharacter) const;

            std::map<std::int32_t, SPart> m_Shapes;
            std::vector<SPlacement> m_Placements;
        };
    }
}
