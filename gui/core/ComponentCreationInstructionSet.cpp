/*
 * Ties a creation-instruction resource to the GUI manager's component factory: AddType forwards
 * each template and records its name, while RemoveType, RemoveAllTypes and the destructor withdraw
 * recorded names. The factory is looked up afresh on every call, so without a GUI manager the
 * factory side is skipped.
 */
#include "gui/core/ComponentCreationInstructionSet.h"

#include "gui/core/GuiManager.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"

namespace GUI
{
    namespace
    {
        CComponentFactory* Factory()
        {
            CGuiManager* pManager = GetGuiManager();
            // Null when there is no GUI manager; each caller checks it.
            return pManager ? pManager->GetComponentFactory() : nullptr;
        }
    }

    CComponentCreationInstructionSet::~CComponentCreationInstructionSet()
    {
        RemoveAllTypes();
    }

    void CComponentCreationInstructionSet::AddType(const Base::CCRCString& _name, const CCommandNode& _root,
                                                   const Base::CString& _strTypeText)
    {
        CComponentFactory* pFactory = Factory();
        if (!pFactory)
        {
            // Nobody would own the commands otherwise.
            CCommandNode copy;
            // Working on a copy leaves the caller's nodes untouched; DestroyAllChildren then frees
            // only the copy's nodes.
            _root.CopyTo(copy, true);
            CComponentFactory::ReleaseCommands(copy);
            copy.DestroyAllChildren();
            return;
        }
        // Reports name the file as it lies on disk.
        const Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        const Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        // Without a resource manager or a valid file name, the set's name is used, and the last
        // argument passes false.
        const Base::CString strFile =
            pManager && GetFileName().IsValid() ? pManager->ResolveDataPath(GetFileName()).GetFullFileName() : GetName();
        pFactory->AddType(_name, _root, strFile, _strTypeText, pManager && GetFileName().IsValid());
        // A repeated name keeps a single entry in the set.
        m_Types.insert(_name);
    }

    void CComponentCreationInstructionSet::RemoveType(const Base::CCRCString& _name)
    {
        if (CComponentFactory* pFactory = Factory())
            pFactory->RemoveType(_name);
        m_Types.erase(_name);
    }

    void CComponentCreationInstructionSet::RemoveAllTypes()
    {
        if (CComponentFactory* pFactory = Factory())
        {
            for (const Base::CCRCString& name : m_Types)
                pFactory->RemoveType(name);
        }
        // Cleared in every case; without a factory the names are only forgotten, not withdrawn.
        m_Types.clear();
    }
}
