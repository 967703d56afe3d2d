#include "engine/swf/SwfImporter.h"

#include "base/Assert.h"

namespace Engine
{
    // Reports and continues.
    void CSwfImporter::Import(CResourceHandle& _handle, CResourceImporterOptions& _options)
    {
        (void)_handle;
        Base::Verify(false, "0", "Cannot import " + _options.m_FileName.GetFullFileName() +
                                     ": SWF import is not part of this program yet");
    }

    CResourceImporter* CSwfImporterFactory::CreateImporter(const Base::CCRCString& _extension)
    {
        (void)_extension;
        return new CSwfImporter();
    }

    void CSwfImporterFactory::DestroyImporter(CResourceImporter* _pImporter)
    {
        delete _pImporter;
    }
}
