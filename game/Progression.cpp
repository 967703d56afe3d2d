/*
 * Turns a progression data resource into owned CProgressionStep objects and tracks which step is
 * current and whether the progression is over. SetData either builds the steps at once or
 * subscribes m_DataReadySubscriber to the resource's ready event. OnDataLoaded then unsubscribes
 * and rebuilds the steps through the CreateStep hook. Progress, SetCurrent, SetOver and
 * RefreshCurrent move the current index; the lock helpers only change the steps' flags. Step texts
 * go through the application's localizer.
 */
#include "game/Progression.h"

#include "engine/application/Application.h"
#include "engine/application/Localizer.h"

namespace Game
{
    namespace
    {
        // A reference is returned, so every fallback (empty identifier, no application, no
        // localizer) returns the function-static empty string rather than a temporary.
        const Base::CString& Localize(const Base::CString& _strIdentifier)
        {
            static const Base::CString s_strEmpty;
            if (_strIdentifier.IsEmpty())
                return s_strEmpty;
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            Engine::CLocalizer* pLocalizer = pApplication ? pApplication->GetLocalizer() : nullptr;
            return pLocalizer ? pLocalizer->LocalizeText(_strIdentifier) : s_strEmpty;
        }
    }

    const Base::CString& CProgressionStep::GetLocalizedName() const
    {
        // Without step data the call goes through the empty-identifier path; the reference
        // returned is to the static empty string, not to the temporary argument.
        return m_hData.IsValidHandle() ? Localize(m_hData->m_strNameIdentifier) : Localize(Base::CString());
    }

    const Base::CString& CProgressionStep::GetLocalizedDescription() const
    {
        return m_hData.IsValidHandle() ? Localize(m_hData->m_strDescriptionIdentifier) : Localize(Base::CString());
    }

    Engine::CTypedResourceHandle<Engine::CMaterial> CProgressionStep::GetPreview() const
    {
        return m_hData.IsValidHandle() ? m_hData->m_hPreview : Engine::CTypedResourceHandle<Engine::CMaterial>();
    }

    const Base::CFileName& CProgressionStep::GetLevelName() const
    {
        // A function-static empty file name, so the returned reference stays valid when there is
        // no step data.
        static const Base::CFileName s_None;
        return m_hData.IsValidHandle() ? m_hData->m_StepFileName : s_None;
    }

    CProgression::CProgression() : m_DataReadySubscriber(this, &CProgression::OnDataLoaded) {}

    CProgression::~CProgression()
    {
        // The subscription is dropped while the handle is still valid, so the resource no longer
        // holds a subscriber of this progression once it is gone.
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        ClearSteps();
        m_hData.Release();
    }

    void CProgression::SetData(const Engine::CTypedResourceHandle<CProgressionData>& _hData)
    {
        // Only the new resource can then trigger a rebuild. An invalid new handle returns below
        // and keeps the steps built from the old data.
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        m_hData = _hData;
        if (!m_hData.IsValidHandle())
            return;
        // Data that is already ready builds the steps synchronously, inside this call.
        if (m_hData->IsReady())
            OnDataLoaded();
        else
            m_hData->SubscribeReady(&m_DataReadySubscriber);
    }

    void CProgression::OnDataLoaded()
    {
        if (!m_hData.IsValidHandle())
            return;
        // This runs even when SetData called it directly without subscribing; either way the steps
        // are built once per SetData.
        m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        // Step pointers handed out earlier become dangling. The current index is not adjusted, so
        // with fewer steps GetCurrentStep can return null.
        ClearSteps();
        for (std::uint32_t i = 0; i < m_hData->GetStepCount(); ++i)
            m_Steps.push_back(CreateStep(m_hData->GetStep(i)));
    }

    CProgressionStep* CProgression::CreateStep(const Engine::CTypedResourceHandle<CProgressionStepData>& _hStepData)
    {
        // The step is owned by m_Steps and deleted in ClearSteps.
        return new CProgressionStep(_hStepData);
    }

    CProgressionStep* CProgression::GetStep(std::uint32_t _uIndex) const
    {
        return _uIndex < m_Steps.size() ? m_Steps[_uIndex] : nullptr;
    }

    void CProgression::Progress()
    {
        // The cast to size_t keeps the +1 from wrapping in 32 bits. With 3 steps, index 1 moves to
        // 2 and unlocks step 2; at index 2 only the over flag is set and the index stays 2. With
        // no steps it is over at once.
        if (static_cast<std::size_t>(m_uCurrent) + 1 < m_Steps.size())
        {
            ++m_uCurrent;
            m_Steps[m_uCurrent]->Unlock();
        }
        else
            m_bOver = true;
    }

    bool CProgression::SetCurrent(std::uint32_t _uIndex)
    {
        // No range check. Over is true only for exactly the last index: with 3 steps, 2 gives
        // true, while 0 or 5 give false and clear an earlier over.
        m_uCurrent = _uIndex;
        m_bOver = static_cast<std::size_t>(_uIndex) + 1 == m_Steps.size();
        return m_bOver;
    }

    void CProgression::SetOver()
    {
        m_bOver = true;
        // With 4 steps the index becomes 3.
        m_uCurrent = static_cast<std::uint32_t>(m_Steps.size()) - 1;
    }

    std::uint32_t CProgression::RefreshCurrent()
    {
        m_uCurrent = 0;
        // Searches backwards for the last unlocked step. Locks [open, open, locked] give index 1,
        // not over. With no steps the index is 0 and the progression is not over.
        for (std::size_t i = m_Steps.size(); i > 0; --i)
            if (!m_Steps[i - 1]->IsLocked())
            {
                m_uCurrent = static_cast<std::uint32_t>(i - 1);
                break;
            }
        m_bOver = !m_Steps.empty() && static_cast<std::size_t>(m_uCurrent) + 1 == m_Steps.size();
        return GetLevelInfoCount();
    }

    std::int32_t CProgression::GetLevelIndex(const Base::CFileName& _fileName) const
    {
        // Linear search; the first step with that level wins.
        for (std::size_t i = 0; i < m_Steps.size(); ++i)
            if (m_Steps[i]->GetLevelName() == _fileName)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    void CProgression::LockAll()
    {
        for (CProgressionStep* pStep : m_Steps)
            pStep->Lock();
    }

    void CProgression::UnlockFirst()
    {
        // The current index and the over flag are left as they are.
        if (!m_Steps.empty())
            m_Steps.front()->Unlock();
    }

    bool CProgression::AreAllLocked() const
    {
        for (const CProgressionStep* pStep : m_Steps)
            if (!pStep->IsLocked())
                return false;
        return true;
    }

    void CProgression::ClearSteps()
    {
        // The index and the over flag stay, so they may now point past the steps.
        for (CProgressionStep* pStep : m_Steps)
            delete pStep;
        m_Steps.clear();
    }
}
