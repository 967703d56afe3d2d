#pragma once

#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/application/Language.h"
#include "engine/application/LocalizedTexts.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>

namespace Engine
{
    // Answers the lookups of the GUI, the game and the scripts in the current
    // language, from the game's localized texts. A language forced on the
    // command line wins over the one the game asks for, as long as the
    // texts have it; a language the texts lack falls back to English.
    class CLocalizer : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CLocalizer, Base::IUncopyable)
    public:
        // No texts; French current, no language forced.
        CLocalizer();
        // Stops waiting for the texts and lets them go.
        ~CLocalizer() override;

        // Keeps the texts; once they are ready (at once when they already
        // are) the forced language applies and a current language they lack
        // becomes English. Texts set before stop being waited for.
        void SetTexts(const CTypedResourceHandle<CLocalizedTexts>& _hTexts);
        // Called when the texts are ready; see SetTexts. A forced language
        // the texts lack is logged ("Forced language is not supported").
        void OnTextsReady();

        // Makes the language current, English instead when the ready texts
        // lack it; does nothing while a forced language is in effect that the
        // ready texts have. A value outside the language table is reported
        // (not fatal) and changes nothing.
        void SetLanguage(Language::Type _eLanguage);
        // Forces the language and makes it current, unless ready texts lack
        // it. Language::None ends the forcing and keeps the current language;
        // another value outside the table is reported (not fatal) and
        // changes nothing.
        void ForceLanguage(Language::Type _eLanguage);

        // The text of the identifier (or index) in the current language; the
        // language's untranslated text without texts, and, reported (not
        // fatal), for an identifier the texts lack.
        const Base::CString& LocalizeText(const Base::CString& _strTextIdentifier) const;
        const Base::CString& LocalizeText(std::uint32_t _uIndex) const;
        // The localized file name of the identifier (or index). Without texts
        // it is reported and ends the program, as is an index the current
        // language lacks; an unknown identifier is reported (not fatal) and
        // gives the empty file name.
        const Base::CFileName& LocalizeResource(const Base::CString& _strResIdentifier) const;
        const Base::CFileName& LocalizeResource(std::uint32_t _uIndex) const;

        // The texts are set and ready.
        bool AreTextsAvailable() const;

        Language::Type GetLanguage() const { return m_eLanguage; }
        Language::Type GetForcedLanguage() const { return m_eForcedLanguage; }
        const CTypedResourceHandle<CLocalizedTexts>& GetTexts() const { return m_hTexts; }

    private:
        void Unsubscribe();

        Base::CEventMemberSubscriber<CLocalizer, void()> m_ReadySubscriber;
        CTypedResourceHandle<CLocalizedTexts> m_hTexts;
        Language::Type m_eLanguage = Language::French;
        Language::Type m_eForcedLanguage = Language::None;
        // The subscriber waits on the texts' ready event.
        bool m_bSubscribed = false;
    };
}
