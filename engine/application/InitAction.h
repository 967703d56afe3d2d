#pragma once

#include "base/Assert.h"
#include "base/State.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // The parameters of an init action: the log systems mask of the
    // application's "System" log, which the action logs with.
    class CInitActionParams : public Base::CStateParams
    {
        BASE_DECLARE_TYPE(CInitActionParams, Base::CStateParams)
    public:
        explicit CInitActionParams(std::uint32_t _uLogSystemsMask) : m_uLogSystemsMask(_uLogSystemsMask) {}
        ~CInitActionParams() override = default;

        std::uint32_t GetLogSystemsMask() const { return m_uLogSystemsMask; }

    private:
        std::uint32_t m_uLogSystemsMask;
    };

    template <class T>
    class CTypedInitActionParams;

    // The parameters of an init action that fills an application member: the
    // address of that member, where the action stores what it creates.
    template <class T>
    class CTypedInitActionParams<T*> : public CInitActionParams
    {
        BASE_DECLARE_TYPE(CTypedInitActionParams, CInitActionParams)
    public:
        CTypedInitActionParams(std::uint32_t _uLogSystemsMask, T** _ppTarget)
            : CInitActionParams(_uLogSystemsMask), m_ppTarget(_ppTarget)
        {
        }
        ~CTypedInitActionParams() override = default;

        T** GetTarget() const { return m_ppTarget; }

    private:
        T** m_ppTarget;
    };

    // One start-up step: a state of the initializer with an id, a priority and
    // the ids of the actions that must run before it. Its Update is the work:
    // it pops itself and returns true when done, or returns false without
    // popping to be performed again in the next frame.
    class CInitAction : public Base::CState
    {
        BASE_DECLARE_TYPE(CInitAction, Base::CState)
    public:
        using Dependencies = std::vector<std::int32_t>;

        CInitAction() = default;
        // Deletes the parameters when Detach has not.
        ~CInitAction() override;

        // Keeps the parameters; they must be init-action parameters, or the
        // program ends with a bad-cast report. The action owns them from here.
        void Init(Base::CStateParams* _pParams) override;
        // Deletes the parameters, then forgets the owner.
        void Detach() override;

        virtual std::int32_t GetPriority() const = 0;
        virtual const Dependencies& GetDependencies() const = 0;
        // The action's id, shared by the three layers (not the state id).
        virtual std::int32_t GetId() const = 0;

    protected:
        CInitActionParams* GetParams() const { return m_pParams; }
        // The log systems mask of the parameters; 0 without parameters.
        std::uint32_t GetLogSystemsMask() const;
        // Logs at the given level with the parameters' mask.
        void Log(const Base::CString& _strText, std::int32_t _iLevel = 0) const;
        // The target member of typed parameters. Parameters of another class
        // end the program with a bad-cast report.
        template <class T>
        T** GetTarget() const;
        // Pops this action from the initializer that runs it, then logs the
        // started line when there is one. The action may be deleted by the
        // pop when its initializer is not updating, so this is its last call.
        void Finish(const Base::CString& _strStartedLine = Base::CString());

    private:
        CInitActionParams* m_pParams = nullptr;
    };

    template <class T>
    T** CInitAction::GetTarget() const
    {
        CTypedInitActionParams<T*>* pParams = Base::DynamicCast<CTypedInitActionParams<T*>>(m_pParams, true);
        Base::VerifyFatal(pParams != nullptr, "!_bAssertIfNULL || (_bAssertIfNULL && p)",
                          "Bad cast, object type is not this one");
        return pParams->GetTarget();
    }
}
