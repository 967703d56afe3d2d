/*
 * Stores localized texts and file names per language, and reads and writes them as AHS nodes. Each
 * identifier maps to one index shared by all languages, given out by IndexOf. Each language keeps
 * its own vector indexed by it, with gaps filled so an entry always sits at its index. The loader
 * first parses a file into entry lists with ParseLanguages, then feeds them to AddText and
 * AddResource; SaveLocalizedEntries writes such lists back in the same node layout. The identifier
 * maps and the vectors naming each index grow together, and only IndexOf grows them.
 */
#include "engine/application/LocalizedTexts.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>

namespace Engine
{
    namespace
    {
        // Valid languages run from French to Swedish; None and any out-of-range value cast to the
        // enum are not.
        bool IsKnownLanguage(Language::Type _eLanguage)
        {
            return _eLanguage >= Language::French && _eLanguage < Language::None;
        }

        // The language's name, or its number for a value outside the table
        // (which LanguageToString would end the program for).
        Base::CString NameOf(Language::Type _eLanguage)
        {
            return IsKnownLanguage(_eLanguage) ? LanguageToString(_eLanguage)
                                               : Base::ConvertToString(static_cast<std::int32_t>(_eLanguage));
        }

        // The identifier that holds the index; null when none does.
        const Base::CString* IdentifierAt(const std::vector<const Base::CString*>& _identifierAt, std::uint32_t _uIndex)
        {
            // An index past the vector has no identifier yet, so null is returned instead of
            // reading out of range.
            return _uIndex < _identifierAt.size() ? _identifierAt[_uIndex] : nullptr;
        }

        // The index of the identifier, given a new one (the next free index)
        // when it has none yet; _identifierAt learns the new one's key.
        std::uint32_t IndexOf(std::map<Base::CString, std::uint32_t>& _identifiers,
                              std::vector<const Base::CString*>& _identifierAt, const Base::CString& _strIdentifier)
        {
            // Indices are handed out in order, so the map's size is unused.
            // Taking the language's own count instead would give an
            // identifier first met in a language with fewer entries the
            // index of another identifier, and every language would answer
            // it with that other identifier's text.
            const auto inserted =
                _identifiers.try_emplace(_strIdentifier, static_cast<std::uint32_t>(_identifiers.size()));
            // Only a new key is recorded; a std::map node keeps its address while the map lives,
            // so the stored key pointer stays valid across later inserts.
            if (inserted.second)
                _identifierAt.push_back(&inserted.first->first);
            // With "A" at 0 and "B" at 1, a new "C" gets 2, and any later call for "B" gives 1
            // again.
            return inserted.first->second;
        }

        const Base::CString s_strLanguage = "Language";
        const Base::CString s_strLocalizedText = "LocalizedText";
        const Base::CString s_strLocalizedResource = "LocalizedResource";
        const Base::CString s_strIdentifier = "Identifier";
        const Base::CString s_strValue = "Value";

        // The value of the first node of that name below the entry; empty
        // when there is none.
        Base::CString ValueBelow(const CAhsNode* _pEntry, const Base::CString& _strName)
        {
            // A missing Identifier or Value node leaves an empty string in the entry rather than
            // skipping it.
            const CAhsNode* pNode = _pEntry->FindDescendant(_strName);
            return pNode ? pNode->GetValue() : Base::CString();
        }
    }

    // Returns InvalidIndex, storing nothing, for an entry of no known language.
    std::uint32_t CLocalizedTexts::AddText(const CLocalizedTextInfo& _info)
    {
        if (!IsKnownLanguage(_info.m_Language))
            return InvalidIndex;
        // Indexing the per-language array is in range because unknown languages returned above.
        std::vector<Base::CString>& texts = m_Texts[_info.m_Language];
        const std::uint32_t uIndex = IndexOf(m_StringIdentifiers, m_StringIdentifierAt, _info.m_strIdentifier);
        const std::uint32_t uCount = static_cast<std::uint32_t>(texts.size());
        // Example: German has no texts and "B" (index 1) arrives; the count 0 is below 1, so "A",
        // the identifier at index 0, is reported missing in German.
        if (uCount < uIndex)
        {
            // Static, so one check object is shared by every call of AddText.
            static const Base::CEntryCheck s_Missing{"0", "Identifiers seem to be missing"};
            Base::VerifyEntry(false, s_Missing,
                              "Identifier " + *m_StringIdentifierAt[uCount] + " seems to be missing in " +
                                  LanguageToString(_info.m_Language));
            // German then gets "Untranslated text" at 0, and "B" is appended at 1 below.
            texts.resize(uIndex, GetUntranslatedText(_info.m_Language));
        }
        // After any fill, the index is either the next slot or an existing one. An existing one is
        // a gap filled earlier or an identifier repeated in the same language, and is overwritten.
        if (uIndex == texts.size())
            texts.push_back(_info.m_strText);
        else
            texts[uIndex] = _info.m_strText;
        return uIndex;
    }

    // Returns InvalidIndex, storing nothing, for an entry of no known language.
    std::uint32_t CLocalizedTexts::AddResource(const CLocalizedResourceInfo& _info)
    {
        if (!IsKnownLanguage(_info.m_Language))
            return InvalidIndex;
        std::vector<Base::CFileName>& fileNames = m_FileNames[_info.m_Language];
        const std::uint32_t uIndex = IndexOf(m_FileNameIdentifiers, m_FileNameIdentifierAt, _info.m_strIdentifier);
        const std::uint32_t uCount = static_cast<std::uint32_t>(fileNames.size());
        if (uCount < uIndex)
        {
            static const Base::CEntryCheck s_Gap{"oIter == m_FileNameIdentifiers.End() || oIter->second.Get() <= "
                                                 "m_FileNames[_info.m_Language].GetSize()",
                                                 "Files found for another resource in another language"};
            Base::VerifyEntry(false, s_Gap,
                              _info.m_FileName.GetFileNameNoExt() + "." +
                                  _info.m_FileName.GetExtension().GetString() +
                                  " found for another resource in another language");
            // Empty file names fill the gap, unlike texts, which get the untranslated text.
            fileNames.resize(uIndex);
        }
        if (uIndex == fileNames.size())
            fileNames.push_back(_info.m_FileName);
        else
            fileNames[uIndex] = _info.m_FileName;
        return uIndex;
    }

    bool CLocalizedTexts::SupportsLanguage(Language::Type _eLanguage) const
    {
        // A language counts as supported once any text was stored in it, even if most of its
        // entries are gap filler.
        return IsKnownLanguage(_eLanguage) && !m_Texts[_eLanguage].empty();
    }

    const Base::CString& CLocalizedTexts::GetText(Language::Type _eLanguage, std::uint32_t _uIndex) const
    {
        // A language shorter than the index falls back instead of failing, as does an unknown
        // language.
        if (!IsKnownLanguage(_eLanguage) || _uIndex >= m_Texts[_eLanguage].size())
            return GetUntranslatedText(_eLanguage);
        return m_Texts[_eLanguage][_uIndex];
    }

    // Reports an unknown identifier (not fatal) and gives the untranslated text.
    const Base::CString& CLocalizedTexts::GetText(Language::Type _eLanguage, const Base::CString& _strIdentifier) const
    {
        const auto oIter = m_StringIdentifiers.find(_strIdentifier);
        if (oIter == m_StringIdentifiers.end())
        {
            // A world file may ask for one in each of its texts.
            static const Base::CEntryCheck s_Unknown{"oIter != m_StringIdentifiers.End()",
                                                     "String identifiers not found"};
            Base::VerifyEntry(false, s_Unknown, "String identifier '" + _strIdentifier + "' not found");
            return GetUntranslatedText(_eLanguage);
        }
        // Delegating means a known identifier missing from this language still yields the
        // untranslated text.
        return GetText(_eLanguage, oIter->second);
    }

    // Ends the program when the language has no file name at the index.
    const Base::CFileName& CLocalizedTexts::GetResource(Language::Type _eLanguage, std::uint32_t _uIndex) const
    {
        if (!IsKnownLanguage(_eLanguage) || _uIndex >= m_FileNames[_eLanguage].size())
        {
            // NameOf is used so an unknown language's number appears in this message, instead of
            // LanguageToString ending the program with its own report.
            Base::VerifyFatal(false, "0", "Localized Resource not found in " + NameOf(_eLanguage));
            return Base::CFileName::Empty();
        }
        return m_FileNames[_eLanguage][_uIndex];
    }

    // Reports an unknown identifier (not fatal) and gives the empty file name.
    const Base::CFileName& CLocalizedTexts::GetResource(Language::Type _eLanguage,
                                                        const Base::CString& _strIdentifier) const
    {
        const auto oIter = m_FileNameIdentifiers.find(_strIdentifier);
        if (oIter == m_FileNameIdentifiers.end())
        {
            static const Base::CEntryCheck s_Unknown{"oIter != m_FileNameIdentifiers.End()",
                                                     "String identifiers not found"};
            Base::VerifyEntry(false, s_Unknown, "String identifier '" + _strIdentifier + "' not found");
            return Base::CFileName::Empty();
        }
        // An identifier known only in other languages passes the lookup and then ends the program
        // in the index overload.
        return GetResource(_eLanguage, oIter->second);
    }

    void CLocalizedTexts::GetTextEntries(std::uint32_t _uIndex, std::vector<CLocalizedTextInfo>& _entries) const
    {
        const Base::CString* pIdentifier = IdentifierAt(m_StringIdentifierAt, _uIndex);
        if (!pIdentifier)
            return;
        const Base::CString& strIdentifier = *pIdentifier;
        // Languages are visited in enum order, French first; a language whose vector stops short
        // of the index adds nothing.
        for (std::uint32_t uLanguage = 0; uLanguage < LanguageCount; ++uLanguage)
        {
            if (_uIndex < m_Texts[uLanguage].size())
                _entries.push_back(
                    CLocalizedTextInfo{static_cast<Language::Type>(uLanguage), strIdentifier, m_Texts[uLanguage][_uIndex]});
        }
    }

    void CLocalizedTexts::GetResourceEntries(std::uint32_t _uIndex, std::vector<CLocalizedResourceInfo>& _entries) const
    {
        const Base::CString* pIdentifier = IdentifierAt(m_FileNameIdentifierAt, _uIndex);
        if (!pIdentifier)
            return;
        const Base::CString& strIdentifier = *pIdentifier;
        for (std::uint32_t uLanguage = 0; uLanguage < LanguageCount; ++uLanguage)
        {
            if (_uIndex < m_FileNames[uLanguage].size())
                _entries.push_back(CLocalizedResourceInfo{static_cast<Language::Type>(uLanguage), strIdentifier,
                                                          m_FileNames[uLanguage][_uIndex]});
        }
    }

    std::uint32_t CLocalizedTexts::GetTextCount(Language::Type _eLanguage) const
    {
        // Gap filler is counted, so this is the highest index stored in the language plus one.
        return IsKnownLanguage(_eLanguage) ? static_cast<std::uint32_t>(m_Texts[_eLanguage].size()) : 0;
    }

    std::uint32_t CLocalizedTexts::GetResourceCount(Language::Type _eLanguage) const
    {
        return IsKnownLanguage(_eLanguage) ? static_cast<std::uint32_t>(m_FileNames[_eLanguage].size()) : 0;
    }

    const Base::CString& CLocalizedTexts::GetUntranslatedText(Language::Type _eLanguage)
    {
        static const Base::CString s_Untranslated[] = {"Texte non traduit", "Untranslated text", "Texto no traducido"};
        // Only French, English and Spanish have a table entry; every other language, None
        // included, gets the English text.
        if (_eLanguage >= Language::French && _eLanguage <= Language::Spanish)
            return s_Untranslated[_eLanguage];
        return s_Untranslated[Language::English];
    }

    // Never fails; see the header.
    void CAhsLocalizedTextLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader,
                                       std::uint32_t _uSize)
    {
        // The handle is cast without a type check; a null resource leaves nothing to fill, and the
        // load silently does nothing.
        CTypedResourceHandle<CLocalizedTexts> hTexts = CTypedResourceHandle<CLocalizedTexts>::CastUnchecked(_handle);
        if (!hTexts.Get())
            return;

        std::vector<CLocalizedTextInfo> texts;
        std::vector<CLocalizedResourceInfo> resources;
        {
            // The parser and its node tree live only in this block; the entry lists carry the
            // values out before anything is stored.
            CAhsParser parser;
            parser.Parse(_reader, _uSize);
            ParseLanguages(parser.GetRoot(), texts, &resources);
        }
        // Texts are added only after all parsing, in file order, so gap reports follow the order
        // of the language nodes in the file.
        for (const CLocalizedTextInfo& info : texts)
            hTexts->AddText(info);
        for (const CLocalizedResourceInfo& info : resources)
            hTexts->AddResource(info);
    }

    // Ends the program when the application has no resource manager.
    void CAhsLocalizedTextLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CLocalizedTexts>(_strName);
    }

    // An unknown language name is reported (not fatal; past the first ten,
    // in one report at the end) and its entries are skipped; a localized
    // file name that is not a valid name ends the program.
    void CAhsLocalizedTextLoader::ParseLanguages(const CAhsNode* _pNode, std::vector<CLocalizedTextInfo>& _texts,
                                                 std::vector<CLocalizedResourceInfo>* _pResources)
    {
        if (!_pNode)
            return;
        // Entry nodes are matched by name CRC rather than by text, with both keys built once per
        // call.
        const Base::CCRCString textKey(s_strLocalizedText);
        const Base::CCRCString resourceKey(s_strLocalizedResource);
        Base::CBoundedReport unknownLanguages;
        for (const CAhsNode* pLanguage = _pNode->GetFirstChild(); pLanguage; pLanguage = pLanguage->GetNextSibling())
        {
            // Unknown names come back as None, and the whole language node is skipped with all its
            // entries.
            const Language::Type eLanguage = LanguageFromString(pLanguage->GetValue(), &unknownLanguages);
            if (!IsKnownLanguage(eLanguage))
                continue;
            for (const CAhsNode* pEntry = pLanguage->GetFirstChild(); pEntry; pEntry = pEntry->GetNextSibling())
            {
                if (pEntry->GetNameCRC() == textKey)
                {
                    _texts.push_back(
                        CLocalizedTextInfo{eLanguage, ValueBelow(pEntry, s_strIdentifier), ValueBelow(pEntry, s_strValue)});
                }
                else if (_pResources && pEntry->GetNameCRC() == resourceKey)
                {
                    // An absent or empty Value gives the empty file name instead of converting
                    // empty text.
                    const CAhsNode* pValue = pEntry->FindDescendant(s_strValue);
                    const Base::CFileName fileName =
                        pValue && !pValue->GetValue().IsEmpty() ? pValue->GetValueAsFileName() : Base::CFileName();
                    _pResources->push_back(CLocalizedResourceInfo{eLanguage, ValueBelow(pEntry, s_strIdentifier), fileName});
                }
            }
        }
        // Runs once after every language node, so it sees all the unknown names counted in the
        // loop.
        unknownLanguages.ReportUntold("0", "Languages unknown");
    }

    void SaveLocalizedEntries(CAhsNode* _pNode, const std::vector<CLocalizedTextInfo>& _texts,
                              const std::vector<CLocalizedResourceInfo>& _resources)
    {
        if (!_pNode)
            return;
        std::vector<Language::Type> languages;
        // Keeps order of first appearance and drops duplicates and unknown languages; the list
        // holds at most eight, so the linear find stays short.
        auto collect = [&languages](Language::Type _eLanguage) {
            if (IsKnownLanguage(_eLanguage) &&
                std::find(languages.begin(), languages.end(), _eLanguage) == languages.end())
                languages.push_back(_eLanguage);
        };
        for (const CLocalizedTextInfo& info : _texts)
            collect(info.m_Language);
        for (const CLocalizedResourceInfo& info : _resources)
            collect(info.m_Language);

        // Each language rescans both lists, so entries are grouped by language while keeping their
        // relative order.
        for (const Language::Type eLanguage : languages)
        {
            CAhsNode* pLanguage = _pNode->AddChild(s_strLanguage);
            // Only known languages reached the list, so LanguageToString cannot end the program
            // here.
            pLanguage->SetValue(LanguageToString(eLanguage));
            for (const CLocalizedTextInfo& info : _texts)
            {
                if (info.m_Language != eLanguage)
                    continue;
                CAhsNode* pEntry = pLanguage->AddChild(s_strLocalizedText);
                pEntry->AddChild(s_strIdentifier)->SetValue(info.m_strIdentifier);
                pEntry->AddChild(s_strValue)->SetValue(info.m_strText);
            }
            for (const CLocalizedResourceInfo& info : _resources)
            {
                if (info.m_Language != eLanguage)
                    continue;
                CAhsNode* pEntry = pLanguage->AddChild(s_strLocalizedResource);
                pEntry->AddChild(s_strIdentifier)->SetValue(info.m_strIdentifier);
                pEntry->AddChild(s_strValue)->SetValue(info.m_FileName);
            }
        }
    }
}
