#pragma once

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/Command.h"
#include "base/CommandFactory.h"
#include "base/TypeInfo.h"

namespace GUI
{
    class CWindow;

    // What the commands of one template share while it is built: the window
    // the last creation command made (null before any, or when it made none)
    // and the name asked for the instance.
    class CGuiCommandContext
    {
        BASE_DECLARE_ROOT_TYPE(CGuiCommandContext)
    public:
        CGuiCommandContext() = default;
        virtual ~CGuiCommandContext() = default;

        CWindow* GetCurrentWindow() const { return m_pCurrentWindow; }
        // The previous window is only forgotten, never released.
        void SetCurrentWindow(CWindow* _pWindow) { m_pCurrentWindow = _pWindow; }
        const Base::CCRCString& GetName() const { return m_Name; }
        void SetName(const Base::CCRCString& _name) { m_Name = _name; }

    private:
        CWindow* m_pCurrentWindow = nullptr;
        Base::CCRCString m_Name;
    };

    // A command of a GUI template. It does its work only inside a template
    // build, on a context; an interpreter running it on its own is refused.
    class CGuiCommand : public Base::CCommand
    {
        BASE_DECLARE_TYPE(CGuiCommand, Base::CCommand)
    public:
        explicit CGuiCommand(const Base::CCRCString& _keyword) : Base::CCommand(_keyword) {}
        ~CGuiCommand() override = default;

        void OnExecuted() override {}
        void Undo() override {}
        using Base::CCommand::Execute;
        // Returns whether the command did its work.
        virtual bool Execute(CGuiCommandContext& _context) = 0;
    };

    class CGuiCommandFactory : public Base::CCommandFactory
    {
        BASE_DECLARE_TYPE(CGuiCommandFactory, Base::CCommandFactory)
    public:
        explicit CGuiCommandFactory(const Base::CCRCString& _keyword) : Base::CCommandFactory(_keyword) {}
        ~CGuiCommandFactory() override = default;
    };

    // The checked cast of a template build: an object of another class is
    // reported ("Bad cast, object type is not this one") and gives null, and
    // the build goes on without it. Null gives null unreported.
    template <class T, class TFrom>
    T* CheckedCast(TFrom* _pObject)
    {
        T* pResult = Base::DynamicCast<T>(_pObject);
        if (_pObject && !pResult)
            Base::Verify(false, "!_bAssertIfNULL || (_bAssertIfNULL && p)", "Bad cast, object type is not this one");
        return pResult;
    }
}
