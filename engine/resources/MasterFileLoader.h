#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"

#include <cstdint>

namespace Engine
{
    // Reads a master file ("kvsmasterfile"): a KVS tree whose 'CRCS' chunk
    // holds, per listed file, the CRC of its full name and the CRC of its
    // data (two unsigned 32-bit values), and whose optional 'NMES' chunk holds
    // the listed names, each ending with a zero byte.
    class CKvsMasterFileLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CKvsMasterFileLoader, CResourceLoader)
    public:
        CKvsMasterFileLoader() = default;
        ~CKvsMasterFileLoader() override = default;

        // Never fails: a missing or damaged 'CRCS' chunk leaves the master
        // file empty (every file then passes the check), a missing or damaged
        // 'NMES' chunk, or one holding a name that is not a valid file name,
        // leaves the name list empty. A last 'CRCS' entry cut short is
        // dropped. The size is not used: the tree says where it ends.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The master file of that name in the application's resource
        // manager, created empty when it is not listed yet.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // Writes a master file as the loader reads it; 'NMES' only when every
    // entry has its name.
    class CKvsMasterFileSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CKvsMasterFileSaver, CResourceSaver)
    public:
        CKvsMasterFileSaver() = default;
        ~CKvsMasterFileSaver() override = default;

        // An invalid handle, or one of another class, writes an empty tree.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
