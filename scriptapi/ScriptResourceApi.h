#pragma once

#include "base/FileName.h"
#include "engine/animation/Animation.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"

namespace Engine
{
    // The resource of the file from the application's resource manager (a
    // deferred load by default: the resource may still be loading), as a
    // material or an animation handle. A name that is not valid, or no
    // application with a resource manager, gives the null handle; a file of
    // another resource class ends the program with the handle cast's report.
    CTypedResourceHandle<CMaterial> LoadMaterial(const Base::CFileName& _fileName);
    CTypedResourceHandle<CAnimation> LoadAnimation(const Base::CFileName& _fileName);
}
