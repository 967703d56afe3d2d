#pragma once

#include "base/DirName.h"
#include "base/Extension.h"
#include "base/TypeInfo.h"
#include "engine/animation/2DCollisionData.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceImporter.h"

#include <cstdint>

namespace Engine
{
    // Marks an import as one of an SWF file. On its own it names no kind of
    // import: the importer refuses it.
    class CSwfImporterOptions : public CResourceImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfImporterOptions, CResourceImporterOptions)
    public:
        CSwfImporterOptions() = default;
        CSwfImporterOptions(const CSwfImporterOptions&) = default;
        CSwfImporterOptions& operator=(const CSwfImporterOptions&) = default;
        ~CSwfImporterOptions() override = default;
    };

    // An import that packs the images of the parts into one texture, saved
    // as m_TextureDir + the source's base name + "." + m_TextureExtension,
    // with a material using it saved the same way. No folder or extension
    // has a built-in value.
    class CSwfTexturedImporterOptions : public CSwfImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfTexturedImporterOptions, CSwfImporterOptions)
    public:
        CSwfTexturedImporterOptions() = default;
        CSwfTexturedImporterOptions(const CSwfTexturedImporterOptions&) = default;
        CSwfTexturedImporterOptions& operator=(const CSwfTexturedImporterOptions&) = default;
        ~CSwfTexturedImporterOptions() override = default;

        Base::CDirName m_MaterialDir;
        // Chooses the saver of the material.
        Base::CExtension m_MaterialExtension;
        Base::CDirName m_TextureDir;
        // The texture is read back through the loader of this extension.
        Base::CExtension m_TextureExtension;
        // The initial bin width and height of the packing; the other two
        // travel with the record unread.
        std::int32_t m_PackingParameters[4] = {64, 64, 0, 0};
    };

    // A skin import. The collision rectangles go to the collision data
    // named m_CollisionDir + the source's base name + "." +
    // m_CollisionExtension, whose handle the import leaves in
    // m_CollisionData.
    class CSwfSkinImporterOptions : public CSwfTexturedImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfSkinImporterOptions, CSwfTexturedImporterOptions)
    public:
        CSwfSkinImporterOptions() = default;
        CSwfSkinImporterOptions(const CSwfSkinImporterOptions&) = default;
        CSwfSkinImporterOptions& operator=(const CSwfSkinImporterOptions&) = default;
        ~CSwfSkinImporterOptions() override = default;

        CTypedResourceHandle<C2DCollisionData> m_CollisionData;
        Base::CDirName m_CollisionDir;
        Base::CExtension m_CollisionExtension;
    };

    // An animation import. A frame label of an Import message naming an SWF
    // file imports that skin with m_SkinOptions, the file's extension
    // replaced by m_SkinExtension; one of a SetAnimation message imports
    // that animation with a copy of these options, the extension replaced
    // by m_AnimationExtension.
    class CSwfAnimationImporterOptions : public CSwfImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfAnimationImporterOptions, CSwfImporterOptions)
    public:
        CSwfAnimationImporterOptions() = default;
        CSwfAnimationImporterOptions(const CSwfAnimationImporterOptions&) = default;
        CSwfAnimationImporterOptions& operator=(const CSwfAnimationImporterOptions&) = default;
        ~CSwfAnimationImporterOptions() override = default;

        // Carried along; the import does not read it.
        Base::CDirName m_AnimationDir;
        Base::CExtension m_AnimationExtension;
        Base::CExtension m_SkinExtension;
        CSwfSkinImporterOptions m_SkinOptions;
    };

    // A composite-controller import: the clip tree of a one-frame file as a
    // skeleton, nothing else.
    class CSwfCompositeControllerImporterOptions : public CSwfImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfCompositeControllerImporterOptions, CSwfImporterOptions)
    public:
        CSwfCompositeControllerImporterOptions() = default;
        CSwfCompositeControllerImporterOptions(const CSwfCompositeControllerImporterOptions&) = default;
        CSwfCompositeControllerImporterOptions& operator=(const CSwfCompositeControllerImporterOptions&) = default;
        ~CSwfCompositeControllerImporterOptions() override = default;
    };

    // The tags of mesh and model imports, which the SWF importer refuses.
    class CSwfMeshImporterOptions : public CSwfImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfMeshImporterOptions, CSwfImporterOptions)
    public:
        CSwfMeshImporterOptions() = default;
        ~CSwfMeshImporterOptions() override = default;
    };

    class CSwfModelImporterOptions : public CSwfImporterOptions
    {
        BASE_DECLARE_TYPE(CSwfModelImporterOptions, CSwfImporterOptions)
    public:
        CSwfModelImporterOptions() = default;
        ~CSwfModelImporterOptions() override = default;
    };
}
