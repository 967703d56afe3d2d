#pragma once

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/String.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"

namespace Engine
{
    // A key of an engine data file: its name, which savers write, and the
    // CRC of its name, by which loaders find it. Declared as a
    // function-local static, it is built on first use.
    class CAhsKey
    {
    public:
        explicit CAhsKey(const char* _szName) : m_strName(_szName), m_CRC(m_strName) {}

        const Base::CString& GetName() const { return m_strName; }
        const Base::CCRCString& GetCRC() const { return m_CRC; }

    private:
        Base::CString m_strName;
        Base::CCRCString m_CRC;
    };

    // Logs at level Error, under the resource manager's log system, a line
    // naming the resource (its requested full file name) and what is wrong
    // with its data: "<name>: <text>"; the text is kept for the error
    // blocks (KeepDataError). Within a CDataErrorBound of the resource, only
    // its first ten reports are made.
    void ReportDataError(const IResource& _resource, const Base::CString& _strText);

    // While it lives, the data errors reported on the resource
    // (ReportDataError) are made for the first ten only: the rest are
    // counted and told when it goes, in one report "<name>: errors in <n>
    // more places", so that a file whose every entry is at fault costs the
    // log in proportion to its faults' kinds, not to its length. The checks
    // that every entry may fail (Base::VerifyEntry) are bounded meanwhile as
    // well, by the Base::CEntryCheckBound it holds, their untold failures
    // told when it goes. Every load of a resource's data is made inside one.
    class CDataErrorBound
    {
    public:
        // A null resource bounds no data error, only the entry checks.
        explicit CDataErrorBound(const IResource* _pResource);
        ~CDataErrorBound();
        CDataErrorBound(const CDataErrorBound&) = delete;
        CDataErrorBound& operator=(const CDataErrorBound&) = delete;

        // The innermost bound of the resource, null when none lives.
        static CDataErrorBound* Find(const IResource& _resource);
        // Counts one report; true while it is among those made.
        bool Count() { return m_Reports.Count(); }

    private:
        const IResource* m_pResource;
        Base::CBoundedReport m_Reports;
        CDataErrorBound* m_pOuter;
        Base::CEntryCheckBound m_EntryChecks;
    };
    // Keeps a report of the resource's damaged data for the error blocks
    // (Base::KeepReport) under the context its file is loaded in, "loading"
    // and the file as the data folder resolves it, whatever runs when the
    // report is made; a resource without a file (made from a stream) under
    // the innermost context alive. For the readers that log their reports
    // in a form of their own.
    void KeepDataError(const IResource& _resource, const Base::CString& _strText);
    // "<name>: required key '<key>' is missing", as above.
    void ReportMissingKey(const IResource& _resource, const Base::CString& _strKey);

    // The resource of the handle as the loader's or saver's class. A handle
    // that is invalid, or whose resource is of another class, is reported
    // (not fatal) and gives null.
    template <class T>
    T* GetDataResource(const CResourceHandle& _handle)
    {
        T* pResource = CTypedResourceHandle<T>::CastUnchecked(_handle).Get();
        Base::Verify(pResource != nullptr, "pResource",
                     "A data file was read or written through a handle of another resource class");
        return pResource;
    }
}
