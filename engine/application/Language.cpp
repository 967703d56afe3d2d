/*
 * Converts between the Language enum and its names through one table ordered like the enum, so a
 * value indexes its own name directly.
 */
#include "engine/application/Language.h"

#include "base/Assert.h"

namespace Engine
{
    namespace
    {
        const Base::CString* GetLanguageNames()
        {
            // Kept inside a function so the table is built on first use, whatever the order of
            // static initialisation.
            static const Base::CString s_Names[] = {"French", "English", "Spanish", "German",
                                                    "Italian", "Dutch", "BrazilianPortuguese", "Swedish"};
            return s_Names;
        }
    }

    const Base::CString& LanguageToString(Language::Type _eLanguage)
    {
        if (_eLanguage >= Language::French && _eLanguage < Language::None)
            return GetLanguageNames()[_eLanguage];
        Base::VerifyFatal(false, "0", "One Enum of language type is not handle in string conversion");
        return Base::CString::Empty();
    }

    Language::Type LanguageFromString(const Base::CString& _strName, Base::CBoundedReport* _pUnknown)
    {
        // Linear, exact comparison over the eight names; no match falls through to the report and
        // None.
        for (int i = Language::French; i < Language::None; ++i)
        {
            if (GetLanguageNames()[i] == _strName)
                return static_cast<Language::Type>(i);
        }
        if (!_pUnknown || _pUnknown->Count())
            Base::Verify(false, "0", _strName + " language is unkown");
        return Language::None;
    }
}
