#pragma once

#include "base/HierarchicalName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animation.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceImporter.h"
#include "engine/swf/SwfImporterOptions.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Engine
{
    namespace Swf
    {
        class CSwfMeshParser;
    }

    // Turns SWF files into skins (a packed texture and a material written to
    // disk, the skin data and its collision data kept as resources),
    // animations and composite-controller skeletons, as the class of the
    // options asks.
    //
    // A file that cannot be imported (missing, refused by the SWF reader,
    // images that do not pack into one texture, a texture or material that
    // cannot be written, a nested import that fails) is reported with the
    // file's name and gives an empty handle: no resource the import made
    // stays listed, and the program goes on. Options of no SWF kind end the
    // program, as they can only come from a faulty caller.
    class CSwfImporter : public CResourceImporter
    {
        BASE_DECLARE_TYPE(CSwfImporter, CResourceImporter)
    public:
        // A corner of a part's quad.
        struct SPartVertex
        {
            Maths::C3DVector m_vPosition;
            std::uint32_t m_uColor = 0xFFFFFFFFu;
            Maths::C2DVector<float> m_vUV;
        };

        // Parts beyond this cannot be reached by 16-bit indices.
        static constexpr std::uint32_t MaxPartCount = 16384;
        // The largest packed texture, in pixels a side.
        static constexpr std::uint32_t MaxBinSize = 1024;

        CSwfImporter() = default;
        ~CSwfImporter() override = default;

        // Dispatches on the class of the options.
        void Import(CResourceHandle& _handle, CResourceImporterOptions& _options) override;

        CTypedResourceHandle<CSkinData> ImportSkin(CSwfSkinImporterOptions& _options);
        // Changes m_SkinOptions: the source file of the last nested skin
        // import, and its collision data.
        CTypedResourceHandle<CAnimation> ImportAnimation(CSwfAnimationImporterOptions& _options);
        CTypedResourceHandle<CCompositeControllerData> ImportCompositeControllerData(
            CSwfCompositeControllerImporterOptions& _options);

        // The quads of the parts that are not special (4 vertices, 6 indices
        // each, appended), and the number of triangles. With
        // _bRetrieveSubMaterials (textured options only) the images are
        // packed, the texture and the material written, and the texture
        // coordinates set; without, every coordinate is (0, 0). 0 when the
        // file cannot be imported.
        std::uint32_t BuildTexturedParts(std::vector<SPartVertex>& _vecVertices, std::vector<std::uint16_t>& _vecIndices,
                                         CSwfImporterOptions& _options, bool _bRetrieveSubMaterials);

        // The material the options' import writes, loaded through the
        // resource manager.
        static CTypedResourceHandle<CMaterial> GetMaterial(const CSwfTexturedImporterOptions& _options);
        // "Pivot", "COL_BOX", "DUMMY_": a part whose name contains one
        // anywhere makes no quad.
        static const std::vector<Base::CString>& GetNamePrefixes();
        static bool IsSpecialName(const Base::CString& _strName);
        // Whether a dummy's name marks its skin dynamic: "DYNAMIC_" first
        // found right after the first "DUMMY_".
        static bool IsDynamicDummyName(const Base::CString& _strName);

    private:
        // What one skin file gives before anything is written.
        struct SBuiltParts;
        // The files met during one outermost import and what their imports
        // gave, so that a file names itself (or a file naming it) without
        // being imported again.
        struct SSession;
        class CSessionScope;

        // False (after reporting why) when the file cannot be read.
        bool ParseMesh(Swf::CSwfMeshParser& _parser, const CResourceImporterOptions& _options) const;
        // Everything of the quads and the packed texture that needs no file
        // written; false (after reporting why) when the file cannot be
        // imported.
        bool BuildParts(Swf::CSwfMeshParser& _parser, const CResourceImporterOptions& _options,
                        const CSwfTexturedImporterOptions* _pTextured, SBuiltParts& _built) const;
        // Checks that the texture and the material can be written and read
        // back; false (after reporting why) when not.
        bool CheckOutputs(const CSwfTexturedImporterOptions& _options) const;
        // Writes the texture and the material; false (after reporting why)
        // when the texture is not written.
        bool WriteTextureAndMaterial(const CSwfTexturedImporterOptions& _options, const SBuiltParts& _built) const;
        // The nested import of a label naming an SWF file; an empty handle
        // when it fails.
        CResourceHandle ImportNested(CResourceImporterOptions& _options);

        SSession* m_pSession = nullptr;
    };

    // Makes the SWF importer; registered under "swf".
    class CSwfImporterFactory : public CResourceImporterFactory
    {
        BASE_DECLARE_TYPE(CSwfImporterFactory, CResourceImporterFactory)
    public:
        explicit CSwfImporterFactory(const Base::CCRCString& _extension) : CResourceImporterFactory(_extension) {}
        ~CSwfImporterFactory() override = default;

        CResourceImporter* CreateImporter(const Base::CCRCString& _extension) override;
        void DestroyImporter(CResourceImporter* _pImporter) override;
    };
}
