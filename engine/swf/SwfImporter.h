#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceImporter.h"

namespace Engine
{
    // Turns SWF files into skins, animations, meshes and packed textures.
    // The import itself comes with the SWF importer; until then an import
    // is reported and gives no resource.
    class CSwfImporter : public CResourceImporter
    {
        BASE_DECLARE_TYPE(CSwfImporter, CResourceImporter)
    public:
        CSwfImporter() = default;
        ~CSwfImporter() override = default;

        // Reports that SWF files cannot be imported yet; _handle is left as it was.
        void Import(CResourceHandle& _handle, CResourceImporterOptions& _options) override;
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
