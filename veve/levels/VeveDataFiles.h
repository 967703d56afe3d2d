#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"

namespace Engine
{
    class CAhsNode;
}

namespace Orx
{
    // What the farm's data loaders share for the files their data names.

    // The node's value as a file name. An empty value gives the empty name;
    // a value that is not a valid file name is reported with the data's
    // name and the key, and gives the empty name too.
    Base::CFileName ReadFileName(const Engine::IResource& _data, const Engine::CAhsNode& _node);

    // Requests the file the node names. An empty or invalid value (reported
    // as for ReadFileName) or a file of a type without loader (reported)
    // gives an invalid handle.
    Engine::CResourceHandle RequestFile(const Engine::IResource& _data, const Engine::CAhsNode& _node);

    // The full file name of the resource for a saver; empty for an invalid
    // handle.
    Base::CString FullFileNameOf(const Engine::CResourceHandle& _handle);
}
