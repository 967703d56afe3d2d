/*
 * Loads a script resource by reading the given number of bytes from the stream and keeping them
 * unchanged as the script's text.
 */
#include "engine/resources/ScriptLoader.h"

#include "base/Assert.h"
#include "base/StreamReader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"

namespace Engine
{
    // Reports a handle that is not a script's and loads nothing.
    void CScriptLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        const CTypedResourceHandle<CScript> hScript = CTypedResourceHandle<CScript>::CastUnchecked(_handle);
        if (!Base::Verify(hScript.Get() != nullptr, "hScript.IsValidHandle()",
                          "A script was loaded through a handle that is not a script's"))
            return;
        // SetText replaces any earlier text, so a reload keeps only the last read.
        hScript->SetText(_reader.Read(_uSize));
    }
}
