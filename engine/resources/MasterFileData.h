#pragma once

#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <vector>

namespace Engine
{
    // The CRC of the data of every shipped data file, keyed by the CRC of
    // the file's full name (case-sensitive). The resource manager refuses a
    // listed file whose data differs.
    class CMasterFileData : public IResource
    {
        BASE_DECLARE_TYPE(CMasterFileData, IResource)
    public:
        CMasterFileData() = default;
        ~CMasterFileData() override = default;

        // A new empty master file.
        static CMasterFileData* Create() { return new CMasterFileData(); }

        // The data CRC listed for the file (the first entry of its name), or
        // the null CRC when it is not listed.
        Base::CCRC32 GetDataCRC(const Base::CFileName& _fileName) const;
        // Replaces the CRC of the file's first entry, or appends an entry;
        // the list of names is not touched.
        void Set(const Base::CFileName& _fileName, const Base::CCRC32& _dataCRC);
        // Appends an entry without looking for one.
        void Add(const Base::CFileName& _fileName, const Base::CCRC32& _dataCRC);

        std::vector<Base::CCRC32>& GetNameCRCs() { return m_NameCRCs; }
        std::vector<Base::CFileName>& GetFileNames() { return m_FileNames; }
        std::vector<Base::CCRC32>& GetDataCRCs() { return m_DataCRCs; }

    private:
        // The index of the file's first entry, or the list size.
        std::size_t Find(const Base::CCRC32& _key) const;

        std::vector<Base::CCRC32> m_NameCRCs;
        std::vector<Base::CFileName> m_FileNames;
        std::vector<Base::CCRC32> m_DataCRCs;
    };
}
