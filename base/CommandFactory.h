#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"

namespace Base
{
    class CCommand;

    // Creates and releases the commands of one name. Registered with the
    // command interpreter's registry, which then owns it.
    class CCommandFactory
    {
        BASE_DECLARE_ROOT_TYPE(CCommandFactory)
    public:
        explicit CCommandFactory(const CCRCString& _name) : m_Name(_name) {}
        virtual ~CCommandFactory() = default;
        CCommandFactory(const CCommandFactory&) = delete;
        CCommandFactory& operator=(const CCommandFactory&) = delete;

        // A new command carrying the name.
        virtual CCommand* Create(const CCRCString& _name) = 0;
        // Destroys a command this factory created.
        virtual void Release(CCommand* _pCommand) = 0;

        const CCRCString& GetName() const { return m_Name; }

    private:
        CCRCString m_Name;
    };
}
