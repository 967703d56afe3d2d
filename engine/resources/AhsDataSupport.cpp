#include "engine/resources/AhsDataSupport.h"

#include "base/Logger.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    void ReportDataError(const IResource& _resource, const Base::CString& _strText)
    {
        Base::CLogger::GetInstance().Log(_resource.GetName() + ": " + _strText, 2,
                                         GetLoaderResourceManager().GetLogSystemsMask());
        KeepDataError(_resource, _strText);
    }

    void KeepDataError(const IResource& _resource, const Base::CString& _strText)
    {
        const Base::CFileName& fileName = _resource.GetFileName();
        // The text of the load's own context (CResourceLoader::LoadFile), so
        // that the checks' reports on the file and the loader's share a line.
        Base::KeepReport(fileName.IsValid()
                             ? "loading " + GetLoaderResourceManager().ResolveDataPath(fileName).GetFullFileName()
                             : Base::CString(),
                         _strText);
    }

    void ReportMissingKey(const IResource& _resource, const Base::CString& _strKey)
    {
        ReportDataError(_resource, "required key '" + _strKey + "' is missing");
    }
}
