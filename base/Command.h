#pragma once

#include "base/CRCString.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <vector>

namespace Base
{
    // A command made from a line of text by the factory registered under its
    // name: the first word names it, the words after it are its parameters.
    // It is executed once and released through its factory.
    class CCommand
    {
        BASE_DECLARE_ROOT_TYPE(CCommand)
    public:
        explicit CCommand(const CCRCString& _name) : m_Name(_name) {}
        CCommand(const CCommand&) = delete;
        CCommand& operator=(const CCommand&) = delete;

        // The words that followed the name, possibly none; empty words stand
        // for adjacent blanks.
        virtual void SetParams(const std::vector<CString>& _vecParams) = 0;
        // Called right after Execute, whether it succeeded or not.
        virtual void OnExecuted() = 0;
        virtual bool Execute() = 0;
        virtual void Undo() = 0;
        virtual ~CCommand() = default;

        const CCRCString& GetName() const { return m_Name; }

    private:
        CCRCString m_Name;
    };
}
