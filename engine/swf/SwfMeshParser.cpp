/*
 * Records every placement of a shape or clip character in a one-frame SWF file. m_Shapes keeps,
 * per character, the matrices, rectangles and holding clips of its placements, and m_Placements
 * keeps them in file order. OnTag fills both as tags arrive, using the character tags and current
 * clip kept by the base parser. OnEnd then refuses clips nested too deep or named too long.
 * Afterwards the shape getters, FindPartImage and BuildNodeTree read this state, walking
 * m_SpriteParents for the clip hierarchy.
 */
#include "engine/swf/SwfMeshParser.h"

#include "base/Convert.h"
#include "engine/swf/CharacterTag.h"
#include "engine/swf/DefineBitsLossLess2Tag.h"
#include "engine/swf/DefineShapeTag.h"
#include "engine/swf/PlaceObject2Tag.h"
#include "engine/swf/Tag.h"

#include <utility>

namespace Engine
{
    namespace Swf
    {
        namespace
        {
            // The pixel format code of 4-byte alpha, red, green, blue pixels.
            constexpr std::int32_t ImageFormatARGB = 3;

            Base::CString ToText(std::uint64_t _uValue)
            {
                return Base::ConvertToString(static_cast<unsigned long long>(_uValue));
            }
        }

        CSwfMeshParser::CSwfMeshParser()
        {
            // Every parent chain ends at the main timeline, which stays the
            // current timeline after its End tag.
            m_SpriteParents[-1] = -1;
        }

        // Refuses a file of other than one frame.
        void CSwfMeshParser::OnHeader(const SFileHeader& _fileHeader)
        {
            CSwfParser::OnHeader(_fileHeader);
            if (_fileHeader.m_FrameCount != 1)
                Refuse("_fileHeader.m_FrameCount == 1", "You try to parse a swf with more than one frame as a mesh. "
                                                        "Meshes file should have only one frame.");
        }

        // Refuses a clip placed a second time.
        void CSwfMeshParser::OnTag(CTag* _pTag)
        {
            // Only PlaceObject2 tags that RegisterTag accepts go further; every other tag is left
            // to the base parser.
            if (!RegisterTag(_pTag) || _pTag->GetCode() != TagCode::PlaceObject2)
                return;
            const CPlaceObject2Tag* pPlace = Base::DynamicCast<CPlaceObject2Tag>(_pTag, true);
            // A placement without a character only changes what a depth already shows, so it
            // records nothing.
            if (!pPlace->HasCharacter())
                return;
            const std::int32_t iCharacter = pPlace->GetCharacterID();
            const auto itCharacter = m_Characters.find(iCharacter);
            // An id with no defined character, or with a null entry, is skipped without a refusal.
            if (itCharacter == m_Characters.end() || !itCharacter->second)
                return;
            const CCharacterTag* pCharacter = itCharacter->second;

            SPart* pPart = nullptr;
            // A shape can be placed any number of times. Each placement appends one entry to each
            // of the three vectors, and m_Placements keeps the matching index.
            if (pCharacter->GetCode() == TagCode::DefineShape)
            {
                const CSwfRect& bounds = Base::DynamicCast<CDefineShapeTag>(pCharacter, true)->GetShapeBounds();
                pPart = &m_Shapes[iCharacter];
                Maths::CMatrix matrix;
                // The matrix starts at the bounds' minimum corner, so the rect (0, 0, width,
                // height) covers the drawn area: bounds from (-5, -3) to (15, 7) give a
                // translation of (-5, -3) and the rect (0, 0, 20, 10).
                matrix.SetTranslation(Maths::C3DVector(bounds.m_XMin, bounds.m_YMin, 0.0f));
                pPart->m_Matrices.push_back(matrix);
                pPart->m_Rects.emplace_back(0.0f, 0.0f, bounds.m_XMax - bounds.m_XMin, bounds.m_YMax - bounds.m_YMin);
                pPart->m_Parents.push_back(m_CurrentSprite);
            }
            else if (pCharacter->GetCode() == TagCode::DefineSprite)
            {
                // Unlike a shape, a clip is recorded once: the refusal returns before anything is
                // added, so each clip keeps exactly one matrix.
                if (m_Shapes.find(iCharacter) != m_Shapes.end())
                {
                    Refuse("m_Shapes.Find(pPlaceObjTag->GetCharacterID()) == m_Shapes.End()",
                           "Same clip is present multiple times in your skin: it's illegal!");
                    return;
                }
                pPart = &m_Shapes[iCharacter];
                Maths::CMatrix matrix;
                matrix.SetIdentity();
                pPart->m_Matrices.push_back(matrix);
                // A clip has no size of its own, so its rect stays empty and its matrix starts at
                // the identity.
                pPart->m_Rects.emplace_back(0.0f, 0.0f, 0.0f, 0.0f);
                pPart->m_Parents.push_back(m_CurrentSprite);
            }
            else
                return;

            // Rotation and skew are not used, and the translation is not
            // scaled.
            const std::uint32_t uIndex = static_cast<std::uint32_t>(pPart->m_Matrices.size() - 1);
            Maths::CMatrix& matrix = pPart->m_Matrices[uIndex];
            // Both starting matrices hold only a translation, so this adds the placement's offset:
            // the bounds above placed at (100, 50) end at (95, 47).
            matrix.Translate(Maths::C3DVector(pPlace->m_Matrix.m_TranslateX, pPlace->m_Matrix.m_TranslateY, 0.0f));
            matrix.m0 *= pPlace->m_Matrix.m_ScaleX;
            matrix.m5 *= pPlace->m_Matrix.m_ScaleY;
            // The index lets the getters find this placement's rect, matrix and holding clip
            // later.
            m_Placements.push_back({iCharacter, uIndex});
            // An unnamed placement keeps the name an earlier one gave; among named placements, the
            // last one wins.
            if (!pPlace->GetName().IsEmpty())
                pPart->m_Name = pPlace->GetName();
        }

        void CSwfMeshParser::OnEnd()
        {
            for (const auto& entry : m_SpriteParents)
            {
                if (entry.first == -1)
                    continue;
                std::vector<std::int32_t> vecAncestors;
                // A failed ancestor walk is reported as nesting deeper than MaxNesting.
                if (!CollectAncestors(entry.first, vecAncestors))
                {
                    Refuse("uNesting <= 256", "clip " + Base::ConvertToString(entry.first) + " stands more than " +
                                                  ToText(MaxNesting) + " clips deep");
                    // The first refusal ends the checks, so at most one clip is reported.
                    return;
                }
                const Base::CHierarchicalName path = GetClipPath(entry.first);
                // The length counted is that of the whole joined path, the ancestors' names
                // included.
                if (path.GetString().size() > MaxNamePath)
                {
                    Refuse("strName.GetLength() <= 1024", "the name path of clip " +
                                                              Base::ConvertToString(entry.first) + " is longer than " +
                                                              ToText(MaxNamePath) + " characters");
                    return;
                }
            }
        }

        bool CSwfMeshParser::IsShape(std::int32_t _iCharacter) const
        {
            const auto it = m_Characters.find(_iCharacter);
            return it != m_Characters.end() && it->second && it->second->GetCode() == TagCode::DefineShape;
        }

        const Base::CString& CSwfMeshParser::GetPartName(std::int32_t _iCharacter) const
        {
            const auto it = m_Shapes.find(_iCharacter);
            return it != m_Shapes.end() ? it->second.m_Name : Base::CString::Empty();
        }

        Base::CHierarchicalName CSwfMeshParser::GetClipPath(std::int32_t _iSprite) const
        {
            Base::CHierarchicalName name;
            // The main timeline has no name, so shapes placed directly on it get an empty path.
            if (_iSprite == -1)
                return name;
            name.PrependPath(GetPartName(_iSprite));
            std::vector<std::int32_t> vecAncestors;
            // Each name is prepended, so the clip's own name ends up last and each later ancestor
            // lands before the names already added. The walk's result is not checked here, because
            // OnEnd checks it before asking for each path.
            CollectAncestors(_iSprite, vecAncestors);
            for (std::int32_t iAncestor : vecAncestors)
            {
                name.PrependPath(GetPartName(iAncestor));
                // Stopping once past MaxNamePath bounds the work and still leaves a path long
                // enough for OnEnd to refuse.
                if (name.GetString().size() > MaxNamePath)
                    break;
            }
            return name;
        }

        void CSwfMeshParser::GetShapePlacements(std::vector<SPlacement>& _vecPlacements) const
        {
            // All three getters walk m_Placements with the same IsShape filter, which keeps their
            // outputs index-aligned.
            for (const SPlacement& placement : m_Placements)
                if (IsShape(placement.m_CharacterID))
                    _vecPlacements.push_back(placement);
        }

        void CSwfMeshParser::GetShapeRects(std::vector<Maths::CRect<float>>& _vecRects) const
        {
            // OnTag made an m_Shapes entry and a vector slot for every placement it recorded, so
            // at() and m_Index stay in range.
            for (const SPlacement& placement : m_Placements)
                if (IsShape(placement.m_CharacterID))
                    _vecRects.push_back(m_Shapes.at(placement.m_CharacterID).m_Rects[placement.m_Index]);
        }

        void CSwfMeshParser::GetShapeNames(std::vector<Base::CHierarchicalName>& _vecNames) const
        {
            // The path is that of the clip holding this placement, not the shape's own name.
            for (const SPlacement& placement : m_Placements)
                if (IsShape(placement.m_CharacterID))
                    _vecNames.push_back(GetClipPath(m_Shapes.at(placement.m_CharacterID).m_Parents[placement.m_Index]));
        }

        // Refuses a missing, compressed or short bitmap; _vecImages is then
        // left as it was.
        bool CSwfMeshParser::FindPartImage(std::vector<CSwfImageData>& _vecImages)
        {
            // Kept so that fail can cut off every image this call appended.
            const std::size_t uOldSize = _vecImages.size();
            // Positions whose m_RefCount this call raised, one entry per raise, so that fail can
            // undo them.
            std::vector<std::size_t> vecCounted;
            // The first image of each bitmap.
            std::map<std::int32_t, std::size_t> imageOfBitmap;
            // Images already in the vector are reused, so a bitmap shared across calls is still
            // listed once; for duplicate ids the first one wins.
            for (std::size_t i = 0; i < _vecImages.size(); ++i)
                imageOfBitmap.emplace(_vecImages[i].m_BitmapID, i);
            const auto fail = [&]()
            {
                // Every raise is undone before the resize, which returns the earlier images to
                // their old counts.
                for (std::size_t uIndex : vecCounted)
                    --_vecImages[uIndex].m_RefCount;
                _vecImages.resize(uOldSize);
                return false;
            };

            for (const SPlacement& placement : m_Placements)
            {
                if (!IsShape(placement.m_CharacterID))
                    continue;
                const CDefineShapeTag* pShape =
                    Base::DynamicCast<CDefineShapeTag>(m_Characters.at(placement.m_CharacterID), true);
                const CFillStyle& fill = pShape->GetFill();
                if (!fill.HasBitmap())
                    continue;

                const auto itBitmap = m_Characters.find(fill.GetBitmapID());
                if (itBitmap == m_Characters.end() || !itBitmap->second)
                {
                    Refuse("pTag", "A clip makes a reference to an unexported image. Check if all images have the "
                                   "right format.");
                    return fail();
                }
                // Any other bitmap tag is refused, whether its data is compressed or lacks alpha.
                if (itBitmap->second->GetCode() != TagCode::DefineBitsLossless2)
                {
                    const SPart& part = m_Shapes.at(placement.m_CharacterID);
                    // The name given is that of the clip holding the shape's first placement; it
                    // is empty on the main timeline.
                    Refuse("0", "The image used in part named '" + GetPartName(part.m_Parents.front()) +
                                    "' is either compressed (choose lossless) or without alpha (use images with alpha "
                                    "channels).");
                    return fail();
                }
                const CDefineBitsLossLess2Tag* pBitmap =
                    Base::DynamicCast<CDefineBitsLossLess2Tag>(itBitmap->second, true);

                const auto itImage = imageOfBitmap.find(fill.GetBitmapID());
                // A bitmap already listed gains one reference per placement: a shape filled with
                // bitmap 5 and placed three times gives one image with m_RefCount 3.
                if (itImage != imageOfBitmap.end())
                {
                    ++_vecImages[itImage->second].m_RefCount;
                    vecCounted.push_back(itImage->second);
                    continue;
                }

                // The skin builder reads width x height pixels from the buffer.
                const std::uint64_t uNeeded = static_cast<std::uint64_t>(pBitmap->GetWidth()) * pBitmap->GetHeight() * 4u;
                // 64-bit arithmetic keeps a large width times height from wrapping: 100 x 50
                // pixels need 20000 bytes, and a longer buffer is accepted.
                if (pBitmap->GetPixels().GetSize() < uNeeded)
                {
                    Refuse("m_Pixels.GetSize() >= uWidth * uHeight * 4",
                           "the bitmap " + ToText(fill.GetBitmapID()) + " of " + ToText(pBitmap->GetWidth()) + " x " +
                               ToText(pBitmap->GetHeight()) + " pixels holds " + ToText(pBitmap->GetPixels().GetSize()) +
                               " bytes of pixels, fewer than the " + ToText(uNeeded) + " it needs");
                    return fail();
                }
                CSwfImageData image;
                image.m_Pixels = pBitmap->GetPixels();
                image.m_Width = pBitmap->GetWidth();
                image.m_Height = pBitmap->GetHeight();
                image.m_Format = ImageFormatARGB;
                image.m_ShapeID = placement.m_CharacterID;
                image.m_BitmapID = fill.GetBitmapID();
                image.m_RefCount = 1;
                // The image is registered with the index it is about to take, so later placements
                // in this call share it.
                imageOfBitmap.emplace(image.m_BitmapID, _vecImages.size());
                _vecImages.push_back(std::move(image));
            }
            return true;
        }

        void CSwfMeshParser::BuildNodeTree(CNameNode& _rootName, CTransformationNode& _rootTransformation) const
        {
            std::map<std::int32_t, CNameNode*> nameNodes;
            std::map<std::int32_t, CTransformationNode*> transformationNodes;
            nameNodes[-1] = &_rootName;
            transformationNodes[-1] = &_rootTransformation;

            // Only clips on the stage: placed, in clips that are placed.
            std::vector<std::pair<std::int32_t, std::int32_t>> vecClips;
            for (const auto& entry : m_SpriteParents)
            {
                if (entry.first == -1 || m_Shapes.find(entry.first) == m_Shapes.end())
                    continue;
                std::vector<std::int32_t> vecAncestors;
                // A clip whose ancestor walk fails is left out of the trees rather than refused
                // here.
                if (!CollectAncestors(entry.first, vecAncestors))
                    continue;
                // A clip inside a clip that was never placed is off stage and gets no node, even
                // when it was placed itself.
                bool bOnStage = true;
                for (std::int32_t iAncestor : vecAncestors)
                    bOnStage = bOnStage && m_Shapes.find(iAncestor) != m_Shapes.end();
                if (!bOnStage)
                    continue;
                vecClips.push_back(entry);

                CNameNode* pName = new CNameNode();
                pName->GetData() = GetClipPath(entry.first);
                nameNodes[entry.first] = pName;
                CTransformationNode* pTransformation = new CTransformationNode();
                // A clip has one placement, since a second one is refused, so the front matrix is
                // its only one.
                pTransformation->GetData() = m_Shapes.at(entry.first).m_Matrices.front();
                transformationNodes[entry.first] = pTransformation;
            }

            // Added in front in ascending order: children end up in
            // descending order of id.
            for (const auto& clip : vecClips)
            {
                // Linking waits until every node exists, so a child met before its parent still
                // finds it. A parent with no node hangs the clip under the root.
                const bool bParent = nameNodes.find(clip.second) != nameNodes.end();
                const std::int32_t iParent = bParent ? clip.second : -1;
                nameNodes[iParent]->AddChildOnFront(nameNodes[clip.first]);
                transformationNodes[iParent]->AddChildOnFront(transformationNodes[clip.first]);
            }

            _rootName.GetData() = Base::CHierarchicalName(Base::CString("Root"));
            _rootTransformation.GetData().SetIdentity();
        }
    }
}
