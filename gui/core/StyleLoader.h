#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    class CAhsNode;
}

namespace GUI
{
    class CStyle;
    class CStyleClass;

    // The loader of style files ("ahskviss"): the creation-instruction set,
    // the fonts renamed to the names the style gives them, and the classes
    // with their state variants. Resources are named by resource name, or
    // else by file name, and must be of the class the key expects: another
    // class ends the program ("Invalid handle implicit cast").
    class CStyleLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CStyleLoader, Engine::CResourceLoader)
    public:
        CStyleLoader() = default;
        ~CStyleLoader() override = default;

        // A handle that is not of a CStyle is reported and nothing is read. A
        // file without "CreationInstructionSet" or "Classes" is reported with
        // its name and loads without that part; a "Fonts" entry without two
        // words is reported and skipped, and an unknown "Orientation" is
        // reported and gives LeftToRight. Each of these is told for ten
        // entries of the file, then how many more; a long entry is given by
        // its start (Base::ReportedPath).
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CStyle of the name, created when absent.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;

    private:
        // Reads the look keys among the node's direct children into the class.
        static void ReadKeys(const Engine::CAhsNode& _node, CStyleClass& _class);
    };
}
