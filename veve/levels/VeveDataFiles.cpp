/*
 * Helpers the farm's data loaders share to turn a data node's value into a file name, request that
 * file, and name a loaded resource's file back; bad values are reported against the data they came
 * from.
 */
#include "veve/levels/VeveDataFiles.h"

#include "base/Assert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "game/GameDataSupport.h"

namespace Orx
{
    Base::CFileName ReadFileName(const Engine::IResource& _data, const Engine::CAhsNode& _node)
    {
        const Base::CString& strValue = _node.GetValue();
        // An empty value means no file and is not reported.
        if (strValue.IsEmpty())
            return Base::CFileName();
        if (!Base::CFileName::IsValidText(strValue))
        {
            Engine::ReportDataError(_data, "value of " + Base::ReportedName(_node.GetName(), Base::ReportedNameStart, "'") +
                                               " is not a valid file name: " + Base::ReportedPath(strValue));
            return Base::CFileName();
        }
        return Base::CFileName(strValue);
    }

    Engine::CResourceHandle RequestFile(const Engine::IResource& _data, const Engine::CAhsNode& _node)
    {
        // Both the empty and the reported-invalid value reach RequestDataFile as the empty name.
        return Game::RequestDataFile(_data, _node.GetName(), ReadFileName(_data, _node));
    }

    Base::CString FullFileNameOf(const Engine::CResourceHandle& _handle)
    {
        return _handle.IsValidHandle() ? _handle.GetResource()->GetFileName().GetFullFileName() : Base::CString();
    }
}
