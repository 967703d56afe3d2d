#pragma once

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/GuiCommand.h"

#include <new>
#include <vector>

namespace GUI
{
    // A command that creates a window and makes it the context's current
    // window. Every creation command, whatever it creates, answers this one
    // identity.
    class CCreationCommand : public CGuiCommand
    {
        BASE_DECLARE_TYPE(CCreationCommand, CGuiCommand)
    public:
        explicit CCreationCommand(const Base::CCRCString& _keyword) : CGuiCommand(_keyword) {}
        ~CCreationCommand() override = default;

        const Base::CCRCString& GetTypeName() const { return m_TypeName; }
        const Base::CCRCString& GetInstanceName() const { return m_InstanceName; }
        // The type as the line writes it, for reports; empty when the
        // command was not read from a line.
        const Base::CString& GetTypeText() const { return m_strTypeText; }

    protected:
        Base::CCRCString m_TypeName;
        Base::CCRCString m_InstanceName;
        Base::CString m_strTypeText;
    };

    // Creates one unnamed widget of the class T at every execution: the
    // build attaches it and the instantiation names it.
    template <class T>
    class CTypedCreationCommand : public CCreationCommand
    {
    public:
        explicit CTypedCreationCommand(const Base::CCRCString& _keyword) : CCreationCommand(_keyword) {}
        ~CTypedCreationCommand() override = default;

        // The words after the keyword mean nothing here.
        void SetParams(const std::vector<Base::CString>&) override {}
        // Refused, reported (not fatal): there is no context to build into.
        bool Execute() override
        {
            Base::Verify(false, "0", "Creation command should not be passed to the interpreter directly");
            return false;
        }
        // The new widget becomes the current window (the previous one is only
        // forgotten); false when it could not be allocated.
        bool Execute(CGuiCommandContext& _context) override
        {
            T* pWindow = new (std::nothrow) T(Base::CCRCString::Null());
            _context.SetCurrentWindow(pWindow);
            return pWindow != nullptr;
        }
    };

    // The factory of one creation command class C.
    template <class C>
    class CCreationCommandFactory : public CGuiCommandFactory
    {
    public:
        explicit CCreationCommandFactory(const Base::CCRCString& _keyword) : CGuiCommandFactory(_keyword) {}
        ~CCreationCommandFactory() override = default;

        Base::CCommand* Create(const Base::CCRCString& _keyword) override { return new C(_keyword); }
        // Null is ignored.
        void Release(Base::CCommand* _pCommand) override { delete _pCommand; }
    };
}
