#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "gui/core/ComponentFactory.h"

#include <set>

namespace GUI
{
    // The resource a creation-instruction file becomes: it registers the
    // file's templates with the GUI manager's component factory and
    // withdraws them by name when it is destroyed. A style holds a handle to
    // one so that the set stays loaded while the style is used.
    class CComponentCreationInstructionSet : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CComponentCreationInstructionSet, Engine::IResource)
    public:
        CComponentCreationInstructionSet() = default;
        // RemoveAllTypes.
        ~CComponentCreationInstructionSet() override;

        // The resource factory: an empty set.
        static CComponentCreationInstructionSet* Create() { return new CComponentCreationInstructionSet(); }

        // Registers a copy of the tree under the name, replacing any type of
        // that name whoever registered it, and records the name; the set's
        // name is the file the factory's reports name. The commands
        // belong to the factory from now on; the nodes stay the caller's.
        // Without a GUI manager the commands are deleted and nothing is
        // recorded.
        // _strTypeText: the name as the file writes it, for reports.
        void AddType(const Base::CCRCString& _name, const CCommandNode& _root,
                     const Base::CString& _strTypeText = Base::CString());
        // Withdraws the type of the name and forgets the name.
        void RemoveType(const Base::CCRCString& _name);
        // Withdraws every recorded name: a type that another set or the
        // built-in types registered under one of them goes too.
        void RemoveAllTypes();

        const std::set<Base::CCRCString>& GetTypes() const { return m_Types; }

    private:
        std::set<Base::CCRCString> m_Types;
    };
}
