/*
 * Resolves texts and file names in the current language through a handle to localized texts.
 * SetTexts applies the language rules at once when the texts are ready; otherwise it subscribes
 * m_ReadySubscriber so that OnTextsReady applies them later. SetLanguage and ForceLanguage check
 * support only when the texts are ready, so a choice made before that is rechecked in
 * OnTextsReady. Every change of texts, and the destructor, goes through Unsubscribe first, which
 * keeps the subscribed flag and the handle in step.
 */
#include "engine/application/Localizer.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Logger.h"

namespace Engine
{
    namespace
    {
        // True for the values from French up to, but not including, None; None itself is not a
        // language.
        bool IsKnownLanguage(Language::Type _eLanguage)
        {
            return _eLanguage >= Language::French && _eLanguage < Language::None;
        }
    }

    CLocalizer::CLocalizer() : m_ReadySubscriber(this, &CLocalizer::OnTextsReady)
    {
    }

    CLocalizer::~CLocalizer()
    {
        // Must come before Release, because Unsubscribe only reaches the texts through a valid
        // handle.
        Unsubscribe();
        m_hTexts.Release();
    }

    void CLocalizer::Unsubscribe()
    {
        // Without a valid handle there is nothing to unsubscribe from, but the flag is cleared
        // either way, so a second call does nothing.
        if (m_bSubscribed && m_hTexts.IsValidHandle())
            m_hTexts->UnsubscribeReady(&m_ReadySubscriber);
        m_bSubscribed = false;
    }

    void CLocalizer::SetTexts(const CTypedResourceHandle<CLocalizedTexts>& _hTexts)
    {
        // Drops the wait on the previous texts before the handle is replaced; once it is replaced,
        // they can no longer be reached to unsubscribe.
        Unsubscribe();
        m_hTexts = _hTexts;
        if (!m_hTexts.IsValidHandle())
            return;
        // Ready texts get the language rules at once, without a subscription.
        if (m_hTexts->IsReady())
        {
            OnTextsReady();
            return;
        }
        m_hTexts->SubscribeReady(&m_ReadySubscriber);
        m_bSubscribed = true;
    }

    void CLocalizer::OnTextsReady()
    {
        // The wait ends here, whether the call came from the event or from SetTexts.
        Unsubscribe();
        if (!m_hTexts.IsValidHandle())
            return;
        // Example: with French current and a forced language the texts lack, this only logs; if
        // the texts also lack French, the check below makes English current.
        if (m_eForcedLanguage < Language::None)
        {
            if (m_hTexts->SupportsLanguage(m_eForcedLanguage))
                m_eLanguage = m_eForcedLanguage;
            else
                Base::CLogger::GetInstance().Log("Forced language is not supported", 0, 0);
        }
        // Also catches a current language set before the texts were ready, which SetLanguage could
        // not check then.
        if (!m_hTexts->SupportsLanguage(m_eLanguage))
            m_eLanguage = Language::English;
    }

    // Reports a value outside the language table (not fatal) and keeps the
    // current language.
    void CLocalizer::SetLanguage(Language::Type _eLanguage)
    {
        if (!Base::Verify(IsKnownLanguage(_eLanguage), "_language >= 0 && _language < Language::None",
                          "Cannot set the language " + Base::ConvertToString(static_cast<std::int32_t>(_eLanguage)) +
                              ": it is none of the game's languages"))
            return;
        const bool bReady = AreTextsAvailable();
        // A forced language wins only when the ready texts have it; a forced language they lack
        // lets the request through. Before the texts are ready, neither check applies and the
        // language is stored as given.
        if (m_eForcedLanguage < Language::None && bReady && m_hTexts->SupportsLanguage(m_eForcedLanguage))
            return;
        if (bReady && !m_hTexts->SupportsLanguage(_eLanguage))
            _eLanguage = Language::English;
        m_eLanguage = _eLanguage;
    }

    // Reports a value outside the language table other than Language::None
    // (not fatal) and changes nothing.
    void CLocalizer::ForceLanguage(Language::Type _eLanguage)
    {
        if (_eLanguage == Language::None)
        {
            m_eForcedLanguage = Language::None;
            return;
        }
        if (!Base::Verify(IsKnownLanguage(_eLanguage), "_language >= 0 && _language < Language::None",
                          "Cannot force the language " +
                              Base::ConvertToString(static_cast<std::int32_t>(_eLanguage)) +
                              ": it is none of the game's languages"))
            return;
        // Stored even when the ready texts lack it; in that case the current language stays as it
        // was.
        m_eForcedLanguage = _eLanguage;
        if (AreTextsAvailable() && !m_hTexts->SupportsLanguage(_eLanguage))
            return;
        m_eLanguage = _eLanguage;
    }

    // Reports an identifier the texts lack (not fatal).
    const Base::CString& CLocalizer::LocalizeText(const Base::CString& _strTextIdentifier) const
    {
        if (!m_hTexts.IsValidHandle())
            return CLocalizedTexts::GetUntranslatedText(m_eLanguage);
        return m_hTexts->GetText(m_eLanguage, _strTextIdentifier);
    }

    const Base::CString& CLocalizer::LocalizeText(std::uint32_t _uIndex) const
    {
        if (!m_hTexts.IsValidHandle())
            return CLocalizedTexts::GetUntranslatedText(m_eLanguage);
        return m_hTexts->GetText(m_eLanguage, _uIndex);
    }

    // Ends the program without texts; reports an unknown identifier (not
    // fatal) and gives the empty file name.
    const Base::CFileName& CLocalizer::LocalizeResource(const Base::CString& _strResIdentifier) const
    {
        if (!m_hTexts.IsValidHandle())
        {
            Base::VerifyFatal(false, "0",
                              "No Text data in Localizer, unable to localize resource called " + _strResIdentifier);
            return Base::CFileName::Empty();
        }
        return m_hTexts->GetResource(m_eLanguage, _strResIdentifier);
    }

    // Ends the program without texts, or when the current language has no
    // file name at the index.
    const Base::CFileName& CLocalizer::LocalizeResource(std::uint32_t _uIndex) const
    {
        if (!m_hTexts.IsValidHandle())
        {
            Base::VerifyFatal(false, "0", "No Text data in Localizer, unable to localize resource");
            return Base::CFileName::Empty();
        }
        return m_hTexts->GetResource(m_eLanguage, _uIndex);
    }

    bool CLocalizer::AreTextsAvailable() const
    {
        // A set handle alone is not enough: texts still loading count as unavailable.
        return m_hTexts.IsValidHandle() && m_hTexts->IsReady();
    }
}
