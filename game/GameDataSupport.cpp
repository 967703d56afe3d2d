/*
 * Helpers the data loaders use to turn a node's value into a referenced file. The value is read as
 * a file name, and an invalid name throws through FailDataLoad. The resource manager is asked for
 * the file only when a loader exists for its type. The handle can then be checked against the
 * class the data expects. An unknown type or a wrong class is reported without throwing and gives
 * an invalid handle or false, so the caller leaves that field empty and keeps loading.
 */
#include "game/GameDataSupport.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Game
{
    void FailDataLoad(const Engine::IResource& _data, const char* _szExpression, const Base::CString& _strText)
    {
        // The data's name comes first in the message, e.g. data "a" with text "b" gives "a: b".
        throw Base::CException(_szExpression, _data.GetName() + ": " + _strText);
    }

    Base::CFileName ReadFileNameValue(const Engine::IResource& _data, const Engine::CAhsNode& _node)
    {
        const Base::CString& strValue = _node.GetValue();
        // An empty value means the key names nothing, which is not an error.
        if (strValue.IsEmpty())
            return Base::CFileName();
        if (!Base::CFileName::IsValidText(strValue))
            FailDataLoad(_data, "Base::CFileName::IsValidText(strValue)",
                         "value of " + Base::ReportedName(_node.GetName(), Base::ReportedNameStart, "'") +
                             " is not a valid file name: " + Base::ReportedPath(strValue));
        return Base::CFileName(strValue);
    }

    Engine::CResourceHandle RequestDataFile(const Engine::IResource& _data, const Engine::CAhsNode& _node)
    {
        // The node's own name is the entry named in any report.
        return RequestDataFile(_data, _node.GetName(), ReadFileNameValue(_data, _node));
    }

    Engine::CResourceHandle RequestDataFile(const Engine::IResource& _data, const Base::CString& _strEntry,
                                            const Base::CFileName& _fileName)
    {
        // Catches the empty name that ReadFileNameValue returns, so an empty value never reaches
        // the manager.
        if (!_fileName.IsValid())
            return Engine::CResourceHandle();
        Engine::CResourceManager& manager = Engine::GetLoaderResourceManager();
        // Checked before LoadResource so that an unknown extension is reported with the data's
        // name.
        if (!manager.HasLoader(_fileName))
        {
            Engine::ReportDataError(_data, "value of " + Base::ReportedName(_strEntry, Base::ReportedNameStart, "'") +
                                               " names a file of no known type: " +
                                               Base::ReportedPath(_fileName.GetFullFileName()));
            return Engine::CResourceHandle();
        }
        return manager.LoadResource(_fileName);
    }

    bool CheckDataFileClass(const Engine::CResourceHandle& _handle, Base::CTypeID _type,
                            const Engine::IResource& _data, const Base::CString& _strEntry)
    {
        // Only a valid handle of another type fails; an invalid handle passes, so an absent file
        // is not reported a second time as a wrong class.
        if (!_handle.IsValidHandle() || _handle.GetResource()->IsTypeOf(_type))
            return true;
        // Built once; it holds the expression text and message that the entry check reports.
        static const Base::CEntryCheck s_OtherClass{
            "!_handle.IsValidHandle() || (*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
            "Invalid handle implicit cast"};
        Base::VerifyEntry(false, s_OtherClass, "Invalid handle implicit cast");
        Engine::ReportDataError(_data, Base::ReportedName(_strEntry, Base::ReportedNameStart, "'") +
                                           " names a file of another class: " +
                                           Base::ReportedPath(_handle.GetResource()->GetFileName().GetFullFileName()));
        return false;
    }
}
