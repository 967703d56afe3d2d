#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/application/Language.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceLoader.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
    class CAhsNode;

    // One text of one language: the entry of a localized-text file.
    struct CLocalizedTextInfo
    {
        Language::Type m_Language = Language::None;
        Base::CString m_strIdentifier;
        Base::CString m_strText;
    };

    // One localized file name of one language.
    struct CLocalizedResourceInfo
    {
        Language::Type m_Language = Language::None;
        Base::CString m_strIdentifier;
        Base::CFileName m_FileName;
    };

    // The texts and localized file names of a set of identifiers in up to
    // eight languages. Every identifier has one index, shared by all
    // languages; a language's entry at that index is its text (or file name).
    // Identifiers are case-sensitive.
    class CLocalizedTexts : public IResource
    {
        BASE_DECLARE_TYPE(CLocalizedTexts, IResource)
    public:
        static constexpr std::uint32_t LanguageCount = Language::None;
        // What AddText and AddResource give for an entry they cannot store.
        static constexpr std::uint32_t InvalidIndex = 0xFFFFFFFFu;

        CLocalizedTexts() = default;
        ~CLocalizedTexts() override = default;

        // A new empty set, for the resource manager.
        static CLocalizedTexts* Create() { return new CLocalizedTexts(); }

        // Stores the text under its identifier's index and returns the index;
        // a new identifier takes the next free index. When the language has
        // fewer entries than the index, the identifier at the language's
        // count is reported as missing in it (not fatal; while a file is
        // read, for its first ten gaps, see Base::VerifyEntry) and the gap is
        // filled with the language's untranslated text. An entry of no known
        // language is not stored: InvalidIndex.
        std::uint32_t AddText(const CLocalizedTextInfo& _info);
        // The same for a localized file name; a gap is filled with empty
        // file names, and its report names the file.
        std::uint32_t AddResource(const CLocalizedResourceInfo& _info);

        // The language has at least one text.
        bool SupportsLanguage(Language::Type _eLanguage) const;

        // The text, or the language's untranslated text when the language
        // has none at that index.
        const Base::CString& GetText(Language::Type _eLanguage, std::uint32_t _uIndex) const;
        // An unknown identifier is reported (not fatal; while a file is read,
        // the first ten, see Base::VerifyEntry) and gives the language's
        // untranslated text.
        const Base::CString& GetText(Language::Type _eLanguage, const Base::CString& _strIdentifier) const;
        // The file name; a language without one at that index is reported
        // and ends the program.
        const Base::CFileName& GetResource(Language::Type _eLanguage, std::uint32_t _uIndex) const;
        // An unknown identifier is reported (not fatal, as GetText does) and
        // gives the empty file name.
        const Base::CFileName& GetResource(Language::Type _eLanguage, const Base::CString& _strIdentifier) const;

        // Appends, language by language, the entry of every language that
        // has one at the index; nothing for an index no identifier has.
        void GetTextEntries(std::uint32_t _uIndex, std::vector<CLocalizedTextInfo>& _entries) const;
        void GetResourceEntries(std::uint32_t _uIndex, std::vector<CLocalizedResourceInfo>& _entries) const;

        std::uint32_t GetTextCount(Language::Type _eLanguage) const;
        std::uint32_t GetResourceCount(Language::Type _eLanguage) const;

        // "Texte non traduit" (French), "Texto no traducido" (Spanish),
        // "Untranslated text" for every other language.
        static const Base::CString& GetUntranslatedText(Language::Type _eLanguage);

    private:
        std::vector<Base::CString> m_Texts[LanguageCount];
        std::vector<Base::CFileName> m_FileNames[LanguageCount];
        std::map<Base::CString, std::uint32_t> m_StringIdentifiers;
        std::map<Base::CString, std::uint32_t> m_FileNameIdentifiers;
        // The identifier of each index, a key of the map above: the report
        // of a gap and the entries of an index name it without a search.
        std::vector<const Base::CString*> m_StringIdentifierAt;
        std::vector<const Base::CString*> m_FileNameIdentifierAt;
    };

    // Loads "ahslocalizedtexts" files: under the root, one node per language
    // (its value the language's name) holding "LocalizedText" and
    // "LocalizedResource" entries, each with an "Identifier" and a "Value".
    class CAhsLocalizedTextLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsLocalizedTextLoader, CResourceLoader)
    public:
        CAhsLocalizedTextLoader() = default;
        ~CAhsLocalizedTextLoader() override = default;

        // Never fails: malformed text gives the entries that could be read;
        // a language node of an unknown name is reported and its entries
        // skipped; a "LocalizedResource" whose value is not a valid file name
        // is reported and skipped.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The localized texts of that name in the application's resource
        // manager, created empty when they are not listed yet.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;

        // Appends the entries below _pNode, language node by language node,
        // in file order; resources only when _pResources is given. Reports
        // as Load does; a null node appends nothing.
        static void ParseLanguages(const CAhsNode* _pNode, std::vector<CLocalizedTextInfo>& _texts,
                                   std::vector<CLocalizedResourceInfo>* _pResources);
    };

    // Writes the entries below _pNode in the loader's form: one "Language"
    // node per language, in order of first appearance (texts first), each
    // holding its texts and then its localized file names in list order.
    // Entries of no known language are left out. A null node writes nothing.
    void SaveLocalizedEntries(CAhsNode* _pNode, const std::vector<CLocalizedTextInfo>& _texts,
                              const std::vector<CLocalizedResourceInfo>& _resources);
    // The same writer under the name the game's savers use.
    inline void WriteLocalizedTextBlock(CAhsNode* _pNode, const std::vector<CLocalizedTextInfo>& _texts,
                                        const std::vector<CLocalizedResourceInfo>& _resources)
    {
        SaveLocalizedEntries(_pNode, _texts, _resources);
    }
}
