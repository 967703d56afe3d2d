#pragma once

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/Command.h"
#include "base/CommandFactory.h"
#include "base/TypeInfo.h"
#include "gui/core/BuildReports.h"

#include <cstddef>
#include <cstdint>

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

        // The reports of the instantiation running the commands, null
        // outside one: see IsFirstReport.
        void SetBuildReports(CBuildReports* _pReports) { m_pReports = _pReports; }
        // Whether a command that failed the check written _szExpression (a
        // literal) reports it: inside an instantiation only the first time
        // its line fails it (CBuildReports::IsFirst), always outside one.
        bool IsFirstReport(const char* _szExpression) const
        {
            return !m_pReports || m_pReports->IsFirst(_szExpression);
        }

    private:
        CWindow* m_pCurrentWindow = nullptr;
        Base::CCRCString m_Name;
        CBuildReports* m_pReports = nullptr;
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

        // The bytes of text (a text or a name) the command gives a window
        // each time it runs; 0 for a command that gives none.
        virtual std::size_t GetTextBytes() const { return 0; }

        // The line of the file the command was read from, as an editor
        // counts it; 0 when unknown.
        std::uint32_t GetLine() const { return m_uLine; }
        void SetLine(std::uint32_t _uLine) { m_uLine = _uLine; }

    private:
        std::uint32_t m_uLine = 0;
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
    // The same for the context's current window, a window of another class
    // reported as the context allows (see CGuiCommandContext::IsFirstReport).
    template <class T>
    T* CheckedCast(CGuiCommandContext& _context)
    {
        CWindow* pWindow = _context.GetCurrentWindow();
        T* pResult = Base::DynamicCast<T>(pWindow);
        static const char s_szExpression[] = "!_bAssertIfNULL || (_bAssertIfNULL && p)";
        if (pWindow && !pResult && _context.IsFirstReport(s_szExpression))
            Base::Verify(false, s_szExpression, "Bad cast, object type is not this one");
        return pResult;
    }
}
