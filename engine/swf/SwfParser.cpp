/*
 * Reads an uncompressed SWF stream. ParseTags reads the header, then loops over tag headers. It
 * builds each tag through the tag manager's factory, reads it within a limit set at its body's
 * end, and hands it to the derived parser's OnTag. Refuse is the one exit for bad input: it keeps
 * the first message and sets a flag that ParseTags checks after each callback, so a derived class
 * refuses by calling it. RegisterTag is protected and is not called by ParseTags itself; it keeps
 * the character, sprite-parent and depth maps, with m_CurrentSprite as shared state that
 * DefineSprite pushes and End pops.
 */
#include "engine/swf/SwfParser.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/PosixPath.h"
#include "engine/swf/CharacterTag.h"
#include "engine/swf/PlaceObject2Tag.h"
#include "engine/swf/SwfStreamReader.h"
#include "engine/swf/SwfTagManager.h"
#include "engine/swf/Tag.h"

#include <algorithm>
#include <memory>

namespace Engine
{
    namespace Swf
    {
        namespace
        {
            // Every number in the refusal messages goes through the long long conversion; unsigned
            // 32-bit offsets fit in int64_t unchanged.
            Base::CString ToText(std::int64_t _value)
            {
                return Base::ConvertToString(static_cast<long long>(_value));
            }
        }

        CSwfParser::CSwfParser() = default;

        // m_Characters holds the same raw pointers as m_Tags, so those entries dangle once this
        // loop has run.
        CSwfParser::~CSwfParser()
        {
            for (CTag* pTag : m_Tags)
                delete pTag;
            m_Tags.clear();
        }

        // Gives the pure virtual a body that ignores the header, which a derived class may call
        // explicitly.
        void CSwfParser::OnHeader(const SFileHeader& _fileHeader)
        {
            (void)_fileHeader;
        }

        bool CSwfParser::Refuse(const char* _szExpression, const Base::CString& _strMessage)
        {
            // Only the first refusal is logged and kept; later calls just return false, so
            // m_strError names the first reason.
            if (m_bRefused)
                return false;
            m_bRefused = true;
            m_strError = Base::ToOsPath(m_strFileName) + ": " + _strMessage;
            // The false condition makes Verify report _szExpression with the message as the logged
            // refusal.
            Base::Verify(false, _szExpression, m_strError);
            return false;
        }

        // Refuses a compressed file and one shorter than its stated length.
        bool CSwfParser::ReadHeader(CSwfStreamReader& _reader)
        {
            // Zero-initialised, and ReadBytes zero-fills short reads, so data that ends early
            // leaves zeros, which do not match 'C'.
            std::uint8_t signature[3] = {0, 0, 0};
            _reader >> signature[0] >> signature[1] >> signature[2];
            for (int i = 0; i < 3; ++i)
                m_FileHeader.m_Signature[i] = static_cast<char>(signature[i]);
            m_FileHeader.m_Signature[3] = 0;
            // Only the first byte is tested: 'C' marks a compressed body, and any other value goes
            // on as uncompressed.
            if (signature[0] == 'C')
                return Refuse("0", "Trying to read a compressed SWF, only uncompressed can be read");

            _reader >> m_FileHeader.m_Version >> m_FileHeader.m_FileLength >> m_FileHeader.m_FrameSize;
            std::uint8_t uRateLow = 0;
            std::int8_t iRateHigh = 0;
            _reader >> uRateLow >> iRateHigh;
            // The frame rate is 8.8 fixed point stored low byte first: low 0x00 and high 24 give
            // 24.0, and low 0x80 and high 12 give 12.5. The high byte is signed, so 0xFF reads as
            // -1.
            m_FileHeader.m_FrameRate = static_cast<float>(uRateLow) / 256.0f + static_cast<float>(iRateHigh);
            _reader >> m_FileHeader.m_FrameCount;

            // Shorter data is refused; longer data is accepted, and the tag loop stops at
            // m_FileLength, leaving the surplus unread.
            if (_reader.GetDataSize() < m_FileHeader.m_FileLength)
                return Refuse("_reader.GetDataSize() >= m_FileHeader.m_FileLength",
                              "the header gives a length of " + ToText(m_FileHeader.m_FileLength) +
                                  " bytes but the file holds only " + ToText(_reader.GetDataSize()));
            return true;
        }

        bool CSwfParser::ParseTags(CSwfStreamReader& _reader)
        {
            // Stored first so that a refusal from the header already carries the name.
            m_strFileName = _reader.GetName();
            // Every tag may be at fault.
            const Base::CEntryCheckBound entryChecks(" of " + Base::ToOsPath(m_strFileName));
            // Drops any limit a previous use left on the reader, so the header is read against the
            // whole data.
            _reader.ClearLimit();
            if (!ReadHeader(_reader))
                return false;
            OnHeader(m_FileHeader);
            // OnHeader returns nothing, so a derived class rejects the header by calling Refuse,
            // which shows up in this flag.
            if (m_bRefused)
                return false;

            const CSwfTagManager& factory = CSwfTagManager::GetInstance();
            // The loop ends at the header's length, not on an End tag, because clips carry their
            // own End tags inside the file.
            while (_reader.GetPosition() < m_FileHeader.m_FileLength)
            {
                const std::uint32_t uTagStart = _reader.GetPosition();
                STagHeader header;
                header.Read(_reader);
                // m_Length is signed; a negative value is refused before it can enter the 64-bit
                // sum below.
                if (header.m_Length < 0)
                    return Refuse("header.m_Length >= 0", "the tag of code " + ToText(header.m_Code) + " at byte " +
                                                              ToText(uTagStart) + " has a negative length (" +
                                                              ToText(header.m_Length) + ")");
                // A 64-bit sum cannot wrap: position 100 plus length 0x7FFFFFFF gives 2147483747,
                // which the data-size check then refuses.
                const std::uint64_t uBodyEnd = static_cast<std::uint64_t>(_reader.GetPosition()) +
                                               static_cast<std::uint64_t>(header.m_Length);
                if (uBodyEnd > _reader.GetDataSize())
                    return Refuse("uBodyEnd <= uDataSize", "the tag of code " + ToText(header.m_Code) + " at byte " +
                                                               ToText(uTagStart) + " is " + ToText(header.m_Length) +
                                                               " bytes long, past the end of the file (" +
                                                               ToText(_reader.GetDataSize()) + " bytes)");

                // The unique_ptr frees the tag if anything throws before ownership moves to
                // m_Tags.
                std::unique_ptr<CTag> pTag(factory.CreateTag(header));
                // Every tag is read within its body; only a sprite's body goes
                // on with the clip's own tags, which the loop reads next.
                _reader.SetLimit(uBodyEnd);
                // Reads past uBodyEnd yield zeros from the reader, so a tag asking for more than
                // its body cannot consume the next tag's bytes.
                pTag->Read(_reader);
                // Unread trailing bytes are skipped, e.g. 10 left of a 30-byte body, so the next
                // header starts at uBodyEnd.
                if (header.m_Code != TagCode::DefineSprite && _reader.GetPosition() < uBodyEnd)
                    _reader.Skip(static_cast<std::uint32_t>(uBodyEnd - _reader.GetPosition()));
                // Lifted before OnTag, so the callback and the next header read against the whole
                // data; this also drops any held bit byte.
                _reader.ClearLimit();

                CTag* pRead = pTag.get();
                // Ownership moves before OnTag, so the destructor frees the tag even when the
                // callback refuses.
                m_Tags.push_back(pTag.release());
                OnTag(pRead);
                if (m_bRefused)
                    return false;
                // Only a reader that no longer moves could stay in place.
                if (_reader.GetPosition() <= uTagStart)
                    break;
            }
            // Reached when the loop ends by position or by a reader that did not move; a refusal
            // returns before this.
            OnEnd();
            return !m_bRefused;
        }

        bool CSwfParser::CollectAncestors(std::int32_t _iSprite, std::vector<std::int32_t>& _vecAncestors) const
        {
            // Only the entries this call appends are searched for repeats, so the vector may
            // already hold other ids.
            const std::size_t uFirst = _vecAncestors.size();
            std::int32_t iCurrent = _iSprite;
            for (;;)
            {
                const auto it = m_SpriteParents.find(iCurrent);
                // The walk stops at a clip with no entry or with parent -1; that parent is not
                // appended.
                if (it == m_SpriteParents.end() || it->second == -1)
                    return true;
                iCurrent = it->second;
                // Meeting the start clip or an appended clip again means a loop, and without this
                // the walk would never end.
                if (iCurrent == _iSprite ||
                    std::find(_vecAncestors.begin() + static_cast<std::ptrdiff_t>(uFirst), _vecAncestors.end(),
                              iCurrent) != _vecAncestors.end())
                    return false;
                _vecAncestors.push_back(iCurrent);
                // Keeps the walk bounded: after MaxNesting appended ancestors it returns false
                // even when there is no loop.
                if (_vecAncestors.size() - uFirst >= MaxNesting)
                    return false;
            }
        }

        bool CSwfParser::CheckNesting(std::int32_t _iSprite, std::int32_t _iParent)
        {
            // -1 is the main timeline, which needs no check.
            if (_iParent == -1)
                return true;
            std::vector<std::int32_t> vecAncestors;
            // The walk starts at the parent, so the parent itself is not in vecAncestors and is
            // compared separately below.
            const bool bChainOk = CollectAncestors(_iParent, vecAncestors);
            // E.g. with parents {5:7, 7:-1}, placing clip 7 in clip 5 finds 7 among 5's ancestors
            // and is refused.
            if (_iParent == _iSprite ||
                std::find(vecAncestors.begin(), vecAncestors.end(), _iSprite) != vecAncestors.end())
                return Refuse("!IsAncestor(_iSprite, _iParent)", "clip " + ToText(_iSprite) +
                                                                     " would stand inside itself (placed in clip " +
                                                                     ToText(_iParent) + ")");
            // The clip, its parent and the parent's ancestors.
            if (!bChainOk || vecAncestors.size() + 2 > MaxNesting)
                return Refuse("uNesting <= 256", "clip " + ToText(_iSprite) + " stands more than " +
                                                     ToText(static_cast<std::int64_t>(MaxNesting)) +
                                                     " clips deep");
            return true;
        }

        // Refuses DefineBitsLossless and clips placed inside themselves or too
        // deep.
        bool CSwfParser::RegisterTag(CTag* _pTag)
        {
            // Codes not listed leave the maps alone and are accepted.
            switch (_pTag->GetCode())
            {
                case TagCode::End:
                {
                    // End closes the current clip and makes its recorded parent current.
                    const auto it = m_SpriteParents.find(m_CurrentSprite);
                    m_CurrentSprite = it != m_SpriteParents.end() ? it->second : 0;
                    break;
                }
                case TagCode::DefineShape:
                case TagCode::DefineBitsJPEG3:
                case TagCode::DefineBitsLossless2:
                {
                    CCharacterTag* pCharacter = Base::DynamicCast<CCharacterTag>(_pTag, true);
                    // A later definition with the same id replaces the pointer; both tags stay in
                    // m_Tags.
                    m_Characters[pCharacter->GetCharacterID()] = pCharacter;
                    break;
                }
                case TagCode::DefineSprite:
                {
                    CCharacterTag* pSprite = Base::DynamicCast<CCharacterTag>(_pTag, true);
                    const std::int32_t iSprite = pSprite->GetCharacterID();
                    // Checked before any map is written, so a refused sprite leaves the maps
                    // unchanged.
                    if (!CheckNesting(iSprite, m_CurrentSprite))
                        return false;
                    m_SpriteParents[iSprite] = m_CurrentSprite;
                    // Tags up to this sprite's End now count as inside it.
                    m_CurrentSprite = iSprite;
                    m_Characters[iSprite] = pSprite;
                    break;
                }
                case TagCode::DefineBitsLossless:
                    return Refuse("0", "You used textures with no alpha");
                case TagCode::PlaceObject2:
                {
                    const CPlaceObject2Tag* pPlace = Base::DynamicCast<CPlaceObject2Tag>(_pTag, true);
                    if (!pPlace->HasCharacter())
                        break;
                    const std::int32_t iCharacter = pPlace->GetCharacterID();
                    // Recorded before the lookup, so a character placed before its definition
                    // still gets its depth entry.
                    m_DepthCharacters[pPlace->m_Depth] = pPlace->GetCharacterID();
                    const auto it = m_Characters.find(iCharacter);
                    // Only placing a defined sprite touches the parent map; shapes, bitmaps and
                    // unknown ids stop here.
                    if (it == m_Characters.end() || !it->second || it->second->GetCode() != TagCode::DefineSprite)
                        break;
                    if (!CheckNesting(iCharacter, m_CurrentSprite))
                        return false;
                    // Overwrites the parent set at definition time with the clip being read now.
                    m_SpriteParents[iCharacter] = m_CurrentSprite;
                    break;
                }
                default:
                    break;
            }
            return true;
        }
    }
}
