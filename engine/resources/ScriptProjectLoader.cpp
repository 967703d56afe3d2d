/*
 * Fills a CScriptProject from AHS text. The first "Name" node renames the resource, and each child
 * of the first "Files" node is loaded through the resource manager and appended as a source-script
 * handle in listed order. CreateResource supplies the project that Load then fills.
 */
#include "engine/resources/ScriptProjectLoader.h"

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptProject.h"

namespace Engine
{
    // See the header for what is reported and what ends the program.
    void CScriptProjectLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        // The only check on this cast is the Get() test below; a handle that yields no project
        // returns before anything is parsed.
        const CTypedResourceHandle<CScriptProject> hProject =
            CTypedResourceHandle<CScriptProject>::CastUnchecked(_handle);
        if (!Base::Verify(hProject.Get() != nullptr, "hProject.IsValidHandle()",
                          "A script project was loaded through a handle that is not a project's"))
            return;

        // The keys are built once and reused by every later load.
        static const Base::CString s_strName("Name");
        static const Base::CCRCString s_NameKey(s_strName);
        static const Base::CString s_strFiles("Files");
        static const Base::CCRCString s_FilesKey(s_strFiles);

        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        CResourceManager& manager = GetLoaderResourceManager();
        // Copied before the rename, so every report names the project by its file name.
        const Base::CString strFileName = hProject->GetName();

        // FindDescendant searches the whole tree, so the first "Name" at any depth wins.
        if (const CAhsNode* pName = parser.GetRoot()->FindDescendant(s_NameKey))
            manager.RenameResource(hProject, pName->GetValue());
        else
            Base::Verify(false, "pNameNode",
                         strFileName + ": the script project has no 'Name'; it keeps its file name");

        const CAhsNode* pFiles = parser.GetRoot()->FindDescendant(s_FilesKey);
        // Without "Files" the project stays empty and nothing is reported.
        if (!pFiles)
            return;
        static const char s_szNoFile[] = "hScript.IsValidHandle()";
        Base::CBoundedReport noFile;
        for (const CAhsNode* pChild = pFiles->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            const CResourceHandle hLoaded = manager.LoadResource(pChild->GetValueAsFileName());
            if (!hLoaded.IsValidHandle())
            {
                // Count decides whether this failure is reported on its own; the ones it holds
                // back are summed up by ReportUntold after the loop.
                if (noFile.Count())
                    Base::Verify(false, s_szNoFile,
                                 strFileName + ": the script project entry '" + pChild->GetName() + " " +
                                     pChild->GetValue() + "' names no file; it is skipped");
                continue;
            }
            // The handle is retyped to a source script; a loaded resource of another class ends
            // the program here.
            hProject->AddScript(CTypedResourceHandle<CTypedScript<0>>(hLoaded));
        }
        noFile.ReportUntold(s_szNoFile, strFileName + ": entries that name no file are skipped");
    }

    void CScriptProjectLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CScriptProject>(_strName);
    }
}
