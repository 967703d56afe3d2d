#pragma once

#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

namespace Base
{
    class CStreamWriter;
}

namespace Engine
{
    class CResourceHandle;
    class CResourceInfo;

    // The base of every saver. Save writes the resource's data into memory;
    // WriteResourceFile puts the resource file header in front of it.
    class CResourceSaver : public Base::IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(CResourceSaver)
    public:
        CResourceSaver() = default;
        ~CResourceSaver() override = default;

        // Writes the resource's data and returns true. False when the data
        // cannot be written in the type's format (a tree deeper than its
        // reader reads), after the saver reported why (not fatal); what it
        // wrote is then not used.
        virtual bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) = 0;

        // Writes the file at _path: the header when the record's type has
        // one, then the data Save wrote; _crc receives the data CRC. The file
        // is replaced whole or not at all. A file that cannot be written, its
        // data included, is reported (its name and the reason) and ends the
        // program, the old file left as it was.
        void WriteResourceFile(Base::CCRC32& _crc, const CResourceHandle& _handle, const Base::CFileName& _path,
                               const CResourceInfo& _info);
        // The same for files whose loss must not end the program: returns
        // false, with _strError naming the file and the reason, and logs
        // nothing but the saver's own report; _crc is then the null CRC and
        // the old file is left as it was.
        bool TryWriteResourceFile(Base::CCRC32& _crc, const CResourceHandle& _handle, const Base::CFileName& _path,
                                  const CResourceInfo& _info, Base::CString& _strError);
    };
}
