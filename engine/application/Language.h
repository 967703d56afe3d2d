#pragma once

#include "base/Assert.h"
#include "base/String.h"

namespace Engine
{
    namespace Language
    {
        enum Type
        {
            French = 0,
            English = 1,
            Spanish = 2,
            German = 3,
            Italian = 4,
            Dutch = 5,
            BrazilianPortuguese = 6,
            Swedish = 7,
            // No language, for example when none is forced.
            None = 8
        };
    }

    // The language's name ("French" ... "Swedish"). Any other value is
    // reported and ends the program.
    const Base::CString& LanguageToString(Language::Type _eLanguage);
    // The language of the exact (case-sensitive) name. Any other text is
    // reported, and the program goes on with Language::None; with
    // _pUnknown, such texts are counted there and reported only while it
    // tells them (the caller tells the rest).
    Language::Type LanguageFromString(const Base::CString& _strName, Base::CBoundedReport* _pUnknown = nullptr);
}
