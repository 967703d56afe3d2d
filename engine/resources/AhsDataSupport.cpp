/*
 * Keeps a stack of CDataErrorBound objects through one static pointer and each bound's m_pOuter.
 * ReportDataError logs a resource's error unless the innermost bound of that resource has used up
 * its count. Every logged error is also kept for the error blocks through KeepDataError.
 */
#include "engine/resources/AhsDataSupport.h"

#include "base/Logger.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    namespace
    {
        CDataErrorBound*& InnermostBound()
        {
            // Shared by all bounds. Bounds must end in the reverse order they began, since each
            // destructor restores the pointer it saw.
            static CDataErrorBound* s_pBound = nullptr;
            return s_pBound;
        }

        void LogDataError(const IResource& _resource, const Base::CString& _strText)
        {
            Base::CLogger::GetInstance().Log(_resource.GetName() + ": " + _strText, 2,
                                             GetLoaderResourceManager().GetLogSystemsMask());
            KeepDataError(_resource, _strText);
        }
    }

    void ReportDataError(const IResource& _resource, const Base::CString& _strText)
    {
        CDataErrorBound* pBound = CDataErrorBound::Find(_resource);
        // With no bound every report is logged; with one, Count decides and also tallies the
        // reports left untold.
        if (!pBound || pBound->Count())
            LogDataError(_resource, _strText);
    }

    CDataErrorBound::CDataErrorBound(const IResource* _pResource)
        : m_pResource(_pResource), m_pOuter(InnermostBound())
    {
        InnermostBound() = this;
    }

    CDataErrorBound::~CDataErrorBound()
    {
        // Restores the outer bound first, so the stack is right before the summary line is logged.
        InnermostBound() = m_pOuter;
        if (m_Reports.GetUntold() > 0)
            LogDataError(*m_pResource, m_Reports.MorePlaces("errors"));
    }

    CDataErrorBound* CDataErrorBound::Find(const IResource& _resource)
    {
        CDataErrorBound* pBound = InnermostBound();
        // Walks outward, so a report on a resource counts against its own innermost bound even
        // when a bound of another resource is nested inside it.
        while (pBound && pBound->m_pResource != &_resource)
            pBound = pBound->m_pOuter;
        return pBound;
    }

    void KeepDataError(const IResource& _resource, const Base::CString& _strText)
    {
        const Base::CFileName& fileName = _resource.GetFileName();
        // The text of the load's own context (CResourceLoader::LoadFile), so
        // that the checks' reports on the file and the loader's share a line.
        Base::KeepReport(fileName.IsValid()
                             ? LoadingText(GetLoaderResourceManager().ResolveDataPath(fileName).GetFullFileName())
                             : Base::CString(),
                         _strText);
    }

    void ReportMissingKey(const IResource& _resource, const Base::CString& _strKey)
    {
        ReportDataError(_resource, "required key '" + _strKey + "' is missing");
    }
}
