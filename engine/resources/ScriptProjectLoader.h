#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

#include <cstdint>

namespace Engine
{
    // Reads a script project ("kvsproj"): AHS text whose first "Name" entry
    // (anywhere in the tree) names the project, and whose first "Files"
    // entry lists one source script file per child, by the child's value.
    // The listed files are requested from the resource manager; they become
    // ready through its queue like any other file.
    class CScriptProjectLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CScriptProjectLoader, CResourceLoader)
    public:
        CScriptProjectLoader() = default;
        ~CScriptProjectLoader() override = default;

        // Renames the project after its "Name" and appends its scripts in
        // file order. A project without "Name" keeps its file name, and a
        // child whose value names no file is skipped, both reported (not
        // fatal; such children past the first ten in one report at the
        // end). A child naming a file that is not a script source, and a
        // value that is not a valid file name, end the program.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The project of the name, created when absent; a resource of
        // another class under the name ends the program.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
