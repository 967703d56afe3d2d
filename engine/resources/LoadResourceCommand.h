#pragma once

#include "base/Command.h"
#include "base/CommandFactory.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"

#include <vector>

namespace Engine
{
    class CResourceManager;

    // "LoadResource <file>": loads the file through the resource manager and
    // keeps it loaded until the command is undone.
    class CLoadResourceCommand : public Base::CCommand
    {
        BASE_DECLARE_TYPE(CLoadResourceCommand, Base::CCommand)
    public:
        CLoadResourceCommand(const Base::CCRCString& _name, CResourceManager* _pResourceManager)
            : Base::CCommand(_name), m_pResourceManager(_pResourceManager)
        {
        }
        // Releases the kept resource.
        ~CLoadResourceCommand() override = default;

        // The first word is the file; further words are ignored. Without a
        // word the program ends, as it does for an invalid file name.
        void SetParams(const std::vector<Base::CString>& _vecParams) override;
        void OnExecuted() override {}
        // Requests the file (queued under deferred loading) and keeps the
        // handle in place of the one kept before; true when it is valid.
        bool Execute() override;
        // Releases the kept handle through the resource manager.
        void Undo() override;

        const Base::CFileName& GetFileName() const { return m_FileName; }
        const CResourceHandle& GetHandle() const { return m_Handle; }

    private:
        Base::CFileName m_FileName;
        CResourceHandle m_Handle;
        CResourceManager* m_pResourceManager;
    };

    // Makes the "LoadResource" commands of one resource manager.
    class CLoadResourceCommandFactory : public Base::CCommandFactory
    {
        BASE_DECLARE_TYPE(CLoadResourceCommandFactory, Base::CCommandFactory)
    public:
        CLoadResourceCommandFactory(const Base::CCRCString& _name, CResourceManager* _pResourceManager)
            : Base::CCommandFactory(_name), m_pResourceManager(_pResourceManager)
        {
        }
        ~CLoadResourceCommandFactory() override = default;

        Base::CCommand* Create(const Base::CCRCString& _name) override;
        // Null is ignored.
        void Release(Base::CCommand* _pCommand) override;

    private:
        CResourceManager* m_pResourceManager;
    };
}
