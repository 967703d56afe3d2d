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
    }

    void ReportMissingKey(const IResource& _resource, const Base::CString& _strKey)
    {
        ReportDataError(_resource, "required key '" + _strKey + "' is missing");
    }
}
